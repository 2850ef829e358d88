"""Mouse and keyboard on the real windows: the wheel and the keyboard focus, presses slid from
one key to another, the minimize keys, the two web hot spots and the pointer's shape."""
import ctypes
import os
import signal
import time
import unittest

from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_playback import differs, open_file, skin, skin_thumb_column
from test_video import video_window

METER = (23, 16, 34, 67)
VOLUME_UP = (11, 22)
VOLUME_DOWN = (11, 60)


def crop(d, window, box):
    x, y, _, _ = d.geometry(window)
    return d.screenshot().crop((x + box[0], y + box[1], x + box[2], y + box[3]))


def meter_shows(d, transport, number):
    return not differs(crop(d, transport, METER), skin(number))


def wheel(d, window, at, button, notches):
    """Turns the wheel over a point of a window: button 4 away from the user, 5 towards."""
    x, y, _, _ = d.geometry(window)
    d.move(x + at[0], y + at[1])
    for _ in range(notches):
        d.xdotool("click", button)
        time.sleep(0.05)


def slide(d, transport, start, end):
    """Presses on one key, slides onto another and lets go there; the next slide follows at
    once, so the button comes up and goes down again between two looks of the player."""
    x, y, _, _ = d.geometry(transport)
    d.xdotool("mousemove", x + start[0], y + start[1])
    d.xdotool("mousedown", 1)
    time.sleep(0.05)
    d.xdotool("mousemove", x + end[0], y + end[1])
    time.sleep(0.1)
    d.xdotool("mouseup", 1)


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor_image(d):
    """The pointer's current picture on the screen, as the X server shows it."""
    xlib = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(d.display.encode())
    try:
        image = xfixes.XFixesGetCursorImage(connection).contents
        pixels = tuple(image.pixels[i] & 0xFFFFFFFF for i in range(image.width * image.height))
        picture = (image.width, image.height, image.xhot, image.yhot, pixels)
        xlib.XFree(ctypes.addressof(image))
        return picture
    finally:
        xlib.XCloseDisplay(connection)


def settled(d, window):
    """Waits until the window stays where it is (opening a medium moves the transport
    window above the panel's place)."""
    last = [None]

    def still():
        now = d.geometry(window)
        same, last[0] = now == last[0], now
        return same
    wait_until(still, 5, step=0.3, what="the window to settle")


def open_and_settle(d, transport, path):
    """Opens the file through the dialog and waits until the transport window is active
    again and stays where opening put it."""
    open_file(d, transport, path)
    wait_until(lambda: d.active_window() == transport, 10, what="the transport window active")
    settled(d, transport)


def minimized(d, window):
    return "_NET_WM_STATE_HIDDEN" in d.xprop(window, "_NET_WM_STATE")


class InputTest(unittest.TestCase):
    def test_wheel_after_opening_and_its_direction_on_both_windows(self):
        """The window itself has the keyboard focus after start and after every dialog: the
        wheel sets the volume; a click on the seek bar gives it the focus, and a click on a
        picture key or the background leaves it there."""
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=30)
            with Player(d) as p:
                transport = wait_transport(d)
                # Over the LCD panel right after start: five notches towards the user, 80.
                wheel(d, transport, (150, 40), 5, 5)
                wait_until(lambda: meter_shows(d, transport, 46), 3, what="the meter at 80")
                # And right after opening a clip: 60. Two notches away from the user: 68.
                open_file(d, transport, clip)
                video = wait_until(lambda: video_window(d), 10, what="the video window")
                wait_until(lambda: d.active_window() == transport, 5, what="the transport window active")
                settled(d, transport)
                wheel(d, transport, (150, 40), 5, 5)
                wait_until(lambda: meter_shows(d, transport, 44), 3, what="the meter at 60")
                wheel(d, transport, (150, 40), 4, 2)
                wait_until(lambda: meter_shows(d, transport, 45), 3, what="the meter at 68")
                # The seek bar's keys are not at work: three pages on would be 18 s of 30.
                d.key("Next", "Next", "Next")
                time.sleep(0.5)
                self.assertLess(skin_thumb_column(crop(d, transport, (0, 71, 308, 86))), 120)

                # The video window's wheel: four towards the user, 52; then one away, 56.
                wheel(d, video, (100, 100), 5, 4)
                wait_until(lambda: meter_shows(d, transport, 43), 3, what="the meter at 52")
                wheel(d, video, (100, 100), 4, 1)
                wait_until(lambda: meter_shows(d, transport, 44), 3, what="the meter at 56")

                # A click on the seek bar takes the focus; the wheel then leaves the volume.
                d.xdotool("windowactivate", "--sync", transport, check=False)
                x, y, _, _ = d.geometry(transport)
                d.click(x + 20, y + 77)
                wheel(d, transport, (150, 40), 5, 3)
                time.sleep(0.5)
                self.assertTrue(meter_shows(d, transport, 44))
                # Neither the background nor a picture key takes it away.
                d.click(x + 150, y + 5)
                time.sleep(0.3)
                d.click(x + 272, y + 57)  # Stop
                wheel(d, transport, (150, 40), 5, 3)
                time.sleep(0.5)
                self.assertTrue(meter_shows(d, transport, 44))
                # After a box the window has it again: 44.
                d.click(x + 293, y + 57)  # About
                box = d.wait_window("About Minnow Player")
                d.xdotool("windowactivate", "--sync", box, check=False)
                d.key("Return")
                wait_until(lambda: not d.find_windows("About Minnow Player"), 5, what="the box to close")
                wait_until(lambda: d.active_window() == transport, 5, what="the transport window active")
                wheel(d, transport, (150, 40), 5, 3)
                wait_until(lambda: meter_shows(d, transport, 42), 3, what="the meter at 44")
                # Tab gives it to the seek bar.
                d.key("Tab")
                wheel(d, transport, (150, 40), 5, 3)
                time.sleep(0.5)
                self.assertTrue(meter_shows(d, transport, 42))
                self.assertTrue(p.running())

    def test_every_slide_from_one_volume_key_to_the_other_counts(self):
        """Pressed on one key and released over the other, the other one acts: 25 steps
        from 100 reach 0 exactly, and 25 back reach 100."""
        with Desktop() as d:
            tone = make_media(d.tmp, "tone.wav", kind="audio", seconds=120)
            with Player(d) as p:
                transport = wait_transport(d)
                open_and_settle(d, transport, tone)
                for start, end, last in ((VOLUME_UP, VOLUME_DOWN, 35), (VOLUME_DOWN, VOLUME_UP, 48)):
                    for _ in range(25):
                        slide(d, transport, start, end)
                    time.sleep(0.1)
                    d.move(*[a + b for a, b in zip(d.geometry(transport)[:2], (150, 40))])
                    wait_until(lambda: meter_shows(d, transport, last), 3, what=f"meter picture {last}")
                self.assertTrue(p.running())

    def test_minimize_keys(self):
        with Desktop() as d, Player(d) as p:
            transport = wait_transport(d)
            for key in ((279, 8), (289, 8)):  # the minimize key, the down arrow
                x, y, _, _ = d.geometry(transport)
                d.click(x + key[0], y + key[1])
                wait_until(lambda: minimized(d, transport), 5, what=f"minimized by {key}")
                d.xdotool("windowactivate", "--sync", transport, check=False)
                wait_until(lambda: not minimized(d, transport), 5, what="restored")
                time.sleep(0.3)
            self.assertTrue(p.running())

    def test_web_hot_spots_open_the_site(self):
        """A double click on the banner and a press on the mascot start the desktop's URL
        opener with the site's address; a single click on the banner does not."""
        with Desktop() as d:
            bin_dir = os.path.join(d.tmp, "bin")
            os.makedirs(bin_dir)
            calls = os.path.join(d.tmp, "opened")
            opener = os.path.join(bin_dir, "xdg-open")
            with open(opener, "w") as f:
                f.write(f'#!/bin/sh\necho "$@" >> "{calls}"\n')
            os.chmod(opener, 0o755)
            env = {"PATH": bin_dir + os.pathsep + d.env["PATH"]}

            def opened():
                return open(calls).read().split() if os.path.exists(calls) else []

            with Player(d, extra_env=env) as p:
                transport = wait_transport(d)
                x, y, _, _ = d.geometry(transport)
                d.click(x + 100, y + 8)  # one click on the banner
                time.sleep(1.0)
                self.assertEqual(opened(), [])
                d.click(x + 100, y + 8, repeat=2, hold=0.02)
                wait_until(lambda: len(opened()) == 1, 5, what="the banner's double click")
                d.click(x + 200, y + 40)  # the mascot
                wait_until(lambda: len(opened()) == 2, 5, what="the mascot's press")
                site = opened()[0]
                self.assertTrue(site.startswith(("http://", "https://")), site)
                self.assertEqual(opened(), [site, site])
                self.assertTrue(p.running())

    def test_cursors_set_by_the_player_stay_on_its_windows(self):
        """The hand over the mascot, the arrow elsewhere; the file dialog's text field still
        shows its own cursor after the player set one."""
        with Desktop() as d, Player(d) as p:
            transport = wait_transport(d)
            x, y, _, _ = d.geometry(transport)
            d.move(x + 150, y + 40)
            d.move(x + 152, y + 40)
            arrow = wait_until(lambda: cursor_image(d), 3, what="a cursor")
            d.move(x + 200, y + 40)  # the mascot
            d.move(x + 202, y + 40)
            wait_until(lambda: cursor_image(d) != arrow, 3, what="the hand")
            d.move(x + 150, y + 40)
            d.move(x + 152, y + 40)
            wait_until(lambda: cursor_image(d) == arrow, 3, what="the arrow again")

            d.click(x + 251, y + 57)  # open: the dialog comes up over the arrow the player set
            dialog = d.wait_window("Open")
            time.sleep(0.5)
            dx, dy, dw, dh = d.geometry(dialog)
            shapes = set()
            # Up from the bottom, above the window manager's frame: the buttons, the fields.
            for offset in range(30, 130, 6):
                d.move(dx + dw // 2, dy + dh - offset)
                time.sleep(0.1)
                shapes.add(cursor_image(d))
            self.assertGreater(len(shapes - {arrow}), 0, "only the arrow over the dialog")
            d.key("Escape")
            self.assertTrue(p.running())

    def test_a_dialog_over_full_screen_shows_the_pointer(self):
        """The pointer hidden over the full-screen video comes back over a dialog."""
        from test_ways_out import client_rect, start_full_screen
        with Desktop() as d, Player(d) as p:
            start_full_screen(d, "state")
            d.move(600, 500)
            d.move(602, 500)

            def hidden():
                return not any(cursor_image(d)[4])
            wait_until(hidden, 6, what="the pointer hidden")
            p.kill(signal.SIGSEGV)
            dialog = d.wait_window("Error message")
            x, y, w, h = client_rect(d, dialog)
            time.sleep(0.3)
            d.move(x + w // 2, y + h // 2)
            d.move(x + w // 2 + 2, y + h // 2)
            wait_until(lambda: not hidden(), 3, what="the pointer over the dialog")


if __name__ == "__main__":
    unittest.main(verbosity=2)
