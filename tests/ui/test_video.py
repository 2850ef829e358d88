"""The video window: its place and painted frame, sizing by the bottom strip, full screen
and back, the desktop panel around full screen, and the close button."""
import ctypes
import os
import subprocess
import time
import unittest

from PIL import Image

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


class TestWindow:
    """A window of the test's own on its own X connection: a panel (an EWMH dock along the
    bottom of the screen) or a plain window that can take the foreground."""

    def __init__(self, d, dock):
        self.xlib = xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
        xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        xlib.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.d = d
        self.connection = xlib.XOpenDisplay(d.display.encode())
        root = xlib.XDefaultRootWindow(self.connection)
        x, y, w, h = (0, SCREEN[1] - 30, SCREEN[0], 30) if dock else (100, 100, 200, 100)
        self.id = xlib.XCreateSimpleWindow(self.connection, root, x, y, w, h, 0, 0, 0x336699)
        name = b"test panel" if dock else b"another program"
        xlib.XStoreName(self.connection, self.id, name)
        if dock:
            atom = (ctypes.c_ulong * 1)(xlib.XInternAtom(self.connection, b"_NET_WM_WINDOW_TYPE_DOCK", 0))
            xlib.XChangeProperty(self.connection, self.id,
                                 xlib.XInternAtom(self.connection, b"_NET_WM_WINDOW_TYPE", 0),
                                 4, 32, 0, atom, 1)  # XA_ATOM, PropModeReplace
        xlib.XMapWindow(self.connection, self.id)
        xlib.XFlush(self.connection)
        wait_until(self.mapped, 5, what=f"{name.decode()} mapped")

    def mapped(self):
        out = subprocess.run(["xwininfo", "-id", str(self.id)], env=self.d.env, capture_output=True,
                             text=True).stdout
        return "IsViewable" in out

    def close(self):
        self.xlib.XCloseDisplay(self.connection)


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

    def test_the_panel_is_hidden_in_full_screen_and_back_on_every_way_out_of_it(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=60)
            panel = TestWindow(d, dock=True)
            other = None

            def enter(p):
                transport = wait_transport(d)
                open_file(d, transport, clip)
                video = wait_until(lambda: video_window(d), 10, what="the video window")
                time.sleep(0.5)
                d.xdotool("windowactivate", "--sync", video, check=False)
                d.key("alt+Return")
                wait_until(lambda: d.geometry(video) == (0, 0, *SCREEN), 5, what="full screen")
                wait_until(lambda: not panel.mapped(), 5, what="the panel hidden")
                return video

            try:
                with Player(d) as p:
                    video = enter(p)
                    d.key("alt+Return")  # leaving by the shortcut
                    wait_until(panel.mapped, 5, what="the panel back after Alt+Enter")
                    d.xdotool("windowactivate", "--sync", video, check=False)
                    d.key("alt+Return")
                    wait_until(lambda: not panel.mapped(), 5, what="the panel hidden again")
                    other = TestWindow(d, dock=False)  # another program comes to the front
                    d.xdotool("windowactivate", other.id, check=False)
                    wait_until(panel.mapped, 5, what="the panel back after another window")
                    p.kill()
                # Ending in full screen by a close request (Alt+F4) gives it back as well.
                with Player(d) as p:
                    video = enter(p)
                    d.key("alt+F4")
                    self.assertEqual(p.wait_exit(10), 0)
                    wait_until(panel.mapped, 5, what="the panel back after Alt+F4")
            finally:
                panel.close()
                if other:
                    other.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
