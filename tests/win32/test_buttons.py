"""The Windows executable under Wine, driven as a person would: the hover and pressed looks
of the buttons, the About box, and the close button's way out."""
import time
import unittest

from wine_harness import (TITLE, WineDesktop, WinePlayer, skin, wait_look, wait_transport,
                          wait_until)

PLAY = (241, 15)
ABOUT = (283, 47)
CLOSE = (295, 4)


class ButtonsTest(unittest.TestCase):
    def test_hover_press_about_box_and_close(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            window = wait_transport(d)
            x0, y0, _, _ = d.geometry(window)

            # Hover: the PlayButton turns pale under the pointer, and back when it leaves.
            d.move(x0 + PLAY[0] + 30, y0 + PLAY[1] + 15)
            wait_look(d, window, *PLAY, skin(6))
            d.move(x0 + 150, y0 + 40)
            wait_look(d, window, *PLAY, skin(7))

            # Pressed: the AboutButton sinks at once; the box opens only on the release.
            d.press(x0 + ABOUT[0] + 10, y0 + ABOUT[1] + 10)
            wait_look(d, window, *ABOUT, skin(19))
            self.assertEqual(d.find_windows("About " + TITLE), [])
            d.release()
            box = d.wait_window("About " + TITLE, 30)
            texts = wait_until(lambda: d.window_texts("About " + TITLE), 30, what="the box's texts")
            self.assertIn("Minnow Player v1.00.01 by Minnow Works", texts)
            self.assertIn("OK", [t.replace("&", "") for t in texts])
            d.xdotool("windowactivate", "--sync", box, check=False)
            d.key("Return")
            wait_until(lambda: not d.find_windows("About " + TITLE), 30, what="the box to close")
            wait_look(d, window, *ABOUT, skin(17))

            # The close button ends the program with 0.
            d.click(x0 + CLOSE[0] + 4, y0 + CLOSE[1] + 4)
            self.assertEqual(player.wait_exit(30), 0)
            self.assertEqual(d.find_windows(TITLE), [])

    def test_dragging_the_background_moves_the_window_and_alt_f4_ends_with_0(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            window = wait_transport(d)
            x0, y0, _, _ = d.geometry(window)
            # The title strip left of the banner is plain background.
            d.press(x0 + 20, y0 + 8)
            for step in range(1, 11):
                d.move(x0 + 20 + 10 * step, y0 + 8 + 6 * step)
                time.sleep(0.03)
            d.release()
            wait_until(lambda: d.geometry(window)[:2] == (x0 + 100, y0 + 60), 15,
                       what="the window at its new place")
            # Pressing a control and dragging (within it: a release over another key would
            # click that one) moves nothing.
            d.press(x0 + 100 + PLAY[0] + 10, y0 + 60 + PLAY[1] + 5)
            d.move(x0 + 100 + PLAY[0] + 55, y0 + 60 + PLAY[1] + 25)
            d.release()
            time.sleep(0.5)
            self.assertEqual(d.geometry(window)[:2], (x0 + 100, y0 + 60))

            # A close request from the window manager ends the program with 0 as well; the
            # keys count once the window is active.
            d.xdotool("windowactivate", "--sync", window, check=False)
            wait_until(lambda: d.active_window() == window, 15, what="the window active")
            d.key("alt+F4")
            self.assertEqual(player.wait_exit(30), 0)

    def test_alt_enter_without_a_medium_comes_back_at_the_bottom(self):
        with WineDesktop() as d, WinePlayer(d) as player:
            window = wait_transport(d)
            d.xdotool("windowactivate", "--sync", window, check=False)
            wait_until(lambda: d.active_window() == window, 15, what="the window active")
            # Alt+Enter, the window's accelerator, asks for full screen; with no medium the
            # video window stays hidden, so the player comes back at once, whole, at the
            # bottom of the screen (there is no taskbar here).
            d.key("alt+Return")
            wait_until(lambda: d.geometry(window) == (486, 1024 - 86, 308, 86), 15,
                       what="the window at the bottom")
            self.assertTrue(player.running())
            x0, y0, _, _ = d.geometry(window)
            d.click(x0 + CLOSE[0] + 4, y0 + CLOSE[1] + 4)
            self.assertEqual(player.wait_exit(30), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
