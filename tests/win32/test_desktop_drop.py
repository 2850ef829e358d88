"""Files dropped on the Windows executable's window under Wine (through XDND, as a Linux file
manager drops them; Wine hands them to the program as WM_DROPFILES): a folder is taken for
nothing, a drop while the About box is up is refused, and a file reaches the engine, whose
stand-in refuses every medium: the error box, then the end with 0."""
import os
import subprocess
import unittest
import urllib.parse

from wine_harness import TITLE, WineDesktop, WinePlayer, wait_transport, wait_until

ABOUT = (283, 47)
XDND_SOURCE = os.path.join(os.path.dirname(__file__), "../ui/xdnd_drop.c")


def build_drop_tool(folder):
    """The UI tests' XDND drag source, compiled for this machine."""
    tool = os.path.join(folder, "xdnd_drop")
    subprocess.run(["cc", "-O1", "-o", tool, XDND_SOURCE, "-lX11"], check=True)
    return tool


def drop(d, tool, window, path, at=(150, 30)):
    x, y, _, _ = d.geometry(window)
    r = subprocess.run([tool, str(window), str(x + at[0]), str(y + at[1]),
                        "file://" + urllib.parse.quote(path)], env=d.env, capture_output=True,
                       text=True, timeout=30)
    if r.returncode not in (0, 2):
        raise AssertionError(f"xdnd_drop failed: {r.stderr}")
    return r.stdout.strip()


def stays_absent(d, title, seconds=2.0):
    """True when no window of that title shows up for a while (the main loop's passes)."""
    try:
        wait_until(lambda: d.find_windows(title), seconds, step=0.1, what=title, exact=True)
    except AssertionError:
        return True
    return False


class DropTest(unittest.TestCase):
    def test_folder_modal_box_and_file(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            tool = build_drop_tool(d.tmp)
            window = wait_transport(d)
            x0, y0, _, _ = d.geometry(window)
            notes = os.path.join(d.tmp, "notes.txt")
            with open(notes, "w") as f:
                f.write("not a movie\n")

            # A folder is no medium: nothing happens.
            drop(d, tool, window, d.tmp)
            self.assertTrue(stays_absent(d, "Movie can't be opened"))
            self.assertTrue(player.running())

            # While the About box is up, a drop is refused: closing the box opens nothing.
            d.click(x0 + ABOUT[0] + 10, y0 + ABOUT[1] + 10)
            box = d.wait_window("About " + TITLE, 30)
            drop(d, tool, window, notes)
            d.xdotool("windowactivate", "--sync", box, check=False)
            d.key("Return")
            wait_until(lambda: not d.find_windows("About " + TITLE), 30, what="the box to close")
            self.assertTrue(stays_absent(d, "Movie can't be opened"))

            # A file: the engine refuses it, the box says so, and the program ends with 0.
            drop(d, tool, window, notes)
            box = d.wait_window("Movie can't be opened", 30)
            d.xdotool("windowactivate", "--sync", box, check=False)
            d.key("Return")
            self.assertEqual(player.wait_exit(30), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
