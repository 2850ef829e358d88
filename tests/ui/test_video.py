"""The video window: its place and painted frame, sizing by the bottom strip, full screen
and back, the desktop panel around full screen, and the close button."""
import os
import subprocess
import time
import unittest

from PIL import Image, ImageChops

from harness import SCREEN, Desktop, Player, make_media, wait_transport, wait_until
from test_playback import open_file

FRAME_DUMP = os.environ.get("MINNOW_FRAME_DUMP", os.path.join(os.path.dirname(__file__),
                                                               "../../build/tests/ui/frame_dump"))


def video_window(d):
    """The player's visible window that is not the transport window, or None."""
    out = d.xdotool("search", "--onlyvisible", "--class", "minnow", check=False)
    for w in (int(x) for x in out.split()) if out else []:
        name = d.xdotool("getwindowname", w, check=False)
        if name != "Minnow Player":
            return w
    return None


class VideoWindowTest(unittest.TestCase):
    def test_frame_sizing_full_screen_and_close(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=20)
            with Player(d) as p:
                transport = wait_transport(d)
                open_file(d, transport, clip)
                video = wait_until(lambda: video_window(d), 10, what="the video window")
                centred = ((SCREEN[0] - 328) // 2, (SCREEN[1] - 259) // 2, 328, 259)
                wait_until(lambda: d.geometry(video) == centred, 5, what="the centred window")
                time.sleep(0.5)

                # The frame on screen is the softened painting (the title and the picture aside).
                expected_path = os.path.join(d.tmp, "frame.ppm")
                subprocess.run([FRAME_DUMP, "328", "259", "clip.avi", "[0:00:20]", expected_path],
                               check=True, capture_output=True)
                expected = Image.open(expected_path).convert("RGB")
                x, y, w, h = centred
                shot = d.screenshot().crop((x, y, x + w, y + h))
                frame = [(px, py) for py in range(h) for px in range(w)
                         if px < 4 or px >= w - 4 or py >= h - 4 or (py < 15 and (px < 60 or px >= w - 60))]
                close_button = lambda px, py: w - 13 <= px <= w - 5 and 4 <= py <= 12
                differing = [(px, py) for px, py in frame if not close_button(px, py)
                             and shot.getpixel((px, py)) != expected.getpixel((px, py))]
                self.assertEqual(differing[:10], [], f"{len(differing)} frame pixels differ")

                # Sizing from the bottom strip down to 50 x 40 stops at 90 x 60, same corner.
                d.press(x + w // 2, y + h - 2)  # the bottom frame, below the picture
                time.sleep(0.2)
                for step in range(1, 11):
                    d.move(x + w // 2 - (w - 50) * step // 10, y + h - 2 - (h - 40) * step // 10)
                    time.sleep(0.03)
                d.release()
                wait_until(lambda: d.geometry(video) == (x, y, 90, 60), 5, what="the 90 x 60 window")

                # Alt+Enter: full screen, the transport window out of sight.
                d.xdotool("windowactivate", "--sync", video, check=False)
                d.key("alt+Return")
                wait_until(lambda: d.geometry(video) == (0, 0, *SCREEN), 5, what="full screen")
                tx, ty, tw, th = d.geometry(transport)
                self.assertTrue(tx >= SCREEN[0] or ty >= SCREEN[1] or not d.find_windows("Minnow Player"),
                                (tx, ty, tw, th))
                d.key("alt+Return")
                wait_until(lambda: d.geometry(video) == centred, 5, what="the window back")

                # A quick double click on the title strip covers the screen (no full-screen
                # mode); Alt+Enter enters it and a second one gives the native size back.
                d.click(x + 100, y + 7, repeat=2, hold=0.02)
                wait_until(lambda: d.geometry(video) == (0, 0, *SCREEN), 5, what="the covered screen")
                d.xdotool("windowactivate", "--sync", video, check=False)
                d.key("alt+Return")
                time.sleep(0.5)
                d.key("alt+Return")
                wait_until(lambda: d.geometry(video) == centred, 5, what="the native size")

                # The close button: pressed, dragged off and released elsewhere, nothing
                # happens; released back on it, the window goes, the medium too.
                button = (x + w - 9, y + 8)
                d.press(*button)
                for step in range(1, 6):
                    d.move(button[0] - 8 * step, button[1] + 6 * step)
                    time.sleep(0.03)
                d.release()
                time.sleep(0.5)
                self.assertEqual(video_window(d), video)
                d.press(*button)
                d.move(button[0] - 40, button[1] + 30)
                time.sleep(0.1)
                d.move(*button)
                time.sleep(0.1)
                d.release()
                wait_until(lambda: video_window(d) is None, 5, what="the hidden video window")

                # A plain click closes it too.
                open_file(d, transport, clip)
                video = wait_until(lambda: video_window(d), 10, what="the video window again")
                wait_until(lambda: d.geometry(video) == centred, 5, what="the centred window")
                time.sleep(0.3)
                d.click(*button)
                wait_until(lambda: video_window(d) is None, 5, what="the hidden video window")
                self.assertTrue(p.running())

    def test_pictures_keep_moving_while_a_box_is_up(self):
        """No pass of the main loop runs while the About box is open; the pictures go on."""
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=30)
            with Player(d) as p:
                transport = wait_transport(d)
                open_file(d, transport, clip)
                video = wait_until(lambda: video_window(d), 10, what="the video window")
                centred = ((SCREEN[0] - 328) // 2, (SCREEN[1] - 259) // 2, 328, 259)
                wait_until(lambda: d.geometry(video) == centred, 5, what="the centred window")
                x, y, w, h = centred
                picture = lambda: d.screenshot().crop((x + 4, y + 15, x + w - 4, y + h - 4))
                first = picture()
                wait_until(lambda: ImageChops.difference(first, picture()).getbbox(), 5,
                           what="moving pictures before the box")

                tx, ty, _, _ = d.geometry(transport)
                d.click(tx + 293, ty + 57)  # the About key
                box = d.wait_window("About Minnow Player")
                d.xdotool("windowmove", box, "0", "0", check=False)  # off the picture
                wait_until(lambda: d.geometry(box)[0] < x - d.geometry(box)[2], 5,
                           what="the box off the picture")
                time.sleep(0.3)
                # Three different pictures in a row while the box stays up.
                shown = [picture()]

                def changed():
                    now = picture()
                    if ImageChops.difference(shown[-1], now).getbbox():
                        shown.append(now)
                    return len(shown) >= 3

                wait_until(changed, 5, what="new pictures while the box is up")
                self.assertTrue(d.find_windows("About Minnow Player"))
                d.key("Return")
                wait_until(lambda: not d.find_windows("About Minnow Player"), 5, what="the box to close")
                self.assertTrue(p.running())


    def test_another_window_in_front_leaves_full_screen(self):
        """The foreground check sees the window manager's active window change."""
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=30)
            with Player(d) as p:
                transport = wait_transport(d)
                open_file(d, transport, clip)
                video = wait_until(lambda: video_window(d), 10, what="the video window")
                centred = ((SCREEN[0] - 328) // 2, (SCREEN[1] - 259) // 2, 328, 259)
                wait_until(lambda: d.geometry(video) == centred, 5, what="the centred window")
                for attempt in range(2):  # twice: the second change must be seen as well
                    d.xdotool("windowactivate", "--sync", video, check=False)
                    d.key("alt+Return")
                    wait_until(lambda: d.geometry(video) == (0, 0, *SCREEN), 5, what="full screen")
                    time.sleep(0.5)
                    other = subprocess.Popen(["xmessage", f"in front {attempt}"],
                                             env=d.env)
                    try:
                        shown = wait_until(lambda: d.find_windows("xmessage"), 5, what="the other window")
                        d.xdotool("windowactivate", "--sync", shown[0], check=False)
                        wait_until(lambda: d.geometry(video) == centred, 5, what="the window back")
                    finally:
                        other.terminate()
                        other.wait(5)
                self.assertTrue(p.running())

    def test_the_panel_is_hidden_in_full_screen_and_back_on_every_way_out_of_it(self):
        from test_ways_out import make_panel, panel_mapped
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=60)
            panel = make_panel(d)

            def enter():
                transport = wait_transport(d)
                open_file(d, transport, clip)
                video = wait_until(lambda: video_window(d), 10, what="the video window")
                time.sleep(0.5)
                full_screen(video)
                return video

            def full_screen(video):
                d.xdotool("windowactivate", "--sync", video, check=False)
                d.key("alt+Return")
                wait_until(lambda: d.geometry(video) == (0, 0, *SCREEN), 5, what="full screen")
                wait_until(lambda: not panel_mapped(d, panel), 5, what="the panel hidden")

            with Player(d) as p:
                video = enter()
                d.key("alt+Return")  # left by the shortcut
                wait_until(lambda: panel_mapped(d, panel), 5, what="the panel back after Alt+Enter")
                full_screen(video)
                # Left because another program came to the front.
                other = subprocess.Popen(["xlogo", "-title", "another program", "-geometry",
                                          "200x100+100+100"], env=d.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                d.procs.append(other)
                d.xdotool("windowactivate", d.wait_window("another program"), check=False)
                wait_until(lambda: panel_mapped(d, panel), 5, what="the panel back after another window")
                p.kill()
            # A close request (Alt+F4) ends the player in full screen: the panel comes back.
            with Player(d) as p:
                enter()
                d.key("alt+F4")
                self.assertEqual(p.wait_exit(10), 0)
                wait_until(lambda: panel_mapped(d, panel), 5, what="the panel back after Alt+F4")


if __name__ == "__main__":
    unittest.main(verbosity=2)
