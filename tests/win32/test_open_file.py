"""The open-file dialog of the Windows executable under Wine: cancelled, it leaves the player
as it was; a file the engine refuses gets the error box, and the program ends with 0."""
import os
import unittest

from wine_harness import TITLE, WineDesktop, WinePlayer, skin, wait_look, wait_transport, wait_until

OPEN = (241, 47)


def open_dialog(d, x0, y0):
    d.click(x0 + OPEN[0] + 10, y0 + OPEN[1] + 10)
    dialog = d.wait_window("Open", 30)
    texts = wait_until(lambda: d.window_texts("Open"), 30, what="the dialog's texts")
    return dialog, texts


class OpenFileTest(unittest.TestCase):
    def test_cancel_then_a_file_the_engine_refuses(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            window = wait_transport(d)
            x0, y0, _, _ = d.geometry(window)

            # The dialog opens on the filter list's second entry, every file.
            dialog, texts = open_dialog(d, x0, y0)
            self.assertIn("All Files", texts)
            d.xdotool("windowactivate", "--sync", dialog, check=False)
            d.key("Escape")
            wait_until(lambda: not d.find_windows("Open"), 30, what="the dialog to close")
            wait_look(d, window, *OPEN, skin(14))
            self.assertTrue(player.running())

            # A file that is no medium: the error box, then the end, with 0.
            path = os.path.join(d.tmp, "notes.txt")
            with open(path, "w") as f:
                f.write("not a movie\n")
            dialog, _ = open_dialog(d, x0, y0)
            d.xdotool("windowactivate", "--sync", dialog, check=False)
            d.type("Z:" + path.replace("/", "\\"))
            d.key("Return")
            box = d.wait_window("Movie can't be opened", 30)
            texts = wait_until(lambda: d.window_texts("Movie can't be opened"), 30, what="the box's texts")
            self.assertIn("Format not supported or file not found", texts)
            d.xdotool("windowactivate", "--sync", box, check=False)
            d.key("Return")
            self.assertEqual(player.wait_exit(30), 0)
            self.assertEqual(d.find_windows(TITLE), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
