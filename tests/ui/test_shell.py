"""Start-up, the single-instance guard, the ways out and moving the transport window."""
import ctypes
import os
import shutil
import signal
import subprocess
import time
import unittest

from harness import BINARY, Desktop, Player, make_media, wait_transport, wait_until
from test_playback import open_file
from test_video import video_window


def swap_buttons(display):
    """A left-handed pointer: physical buttons 1 and 3 trade places."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XGetPointerMapping.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSetPointerMapping.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    mapping = ctypes.create_string_buffer(32)
    count = xlib.XGetPointerMapping(connection, mapping, 32)
    mapping[0], mapping[2] = 3, 1
    assert xlib.XSetPointerMapping(connection, mapping, count) == 0  # MappingSuccess
    xlib.XCloseDisplay(connection)


class ShellTest(unittest.TestCase):
    def test_transport_window_place_title_and_guard(self):
        with Desktop() as d, Player(d) as first:
            window = wait_transport(d)
            self.assertEqual(d.geometry(window), (486, 469, 308, 86))
            # A second start of the same file ends at once, silently, with 0.
            second = Player(d)
            self.assertEqual(second.wait_exit(10), 0)
            self.assertEqual(second.output(), "")
            self.assertTrue(first.running())
            self.assertEqual(len(d.find_windows("Minnow Player")), 1)
            # A copy under another name is an instance of its own.
            other = os.path.join(d.tmp, "minnow-copy")
            shutil.copy(first.binary, other)
            with Player(d, binary=other) as copy:
                wait_until(lambda: len(d.find_windows("Minnow Player")) == 2, 15, what="second window")
                self.assertTrue(copy.running())

    def test_without_a_version_block_the_title_is_empty(self):
        with Desktop() as d:
            bare = os.path.join(d.tmp, "minnow-bare")
            subprocess.run(["objcopy", "--remove-section", ".minnow_version", BINARY, bare], check=True)
            with Player(d, binary=bare) as p:
                window = wait_until(lambda: [w for w in d.find_windows("") if d.geometry(w)[2:] == (308, 86)],
                                    15, what="an untitled 308 x 86 window")[0]
                self.assertEqual(d.xdotool("getwindowname", window), "")
                self.assertTrue(p.running())

    def test_only_the_transport_window_has_a_taskbar_entry(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=5)
            with Player(d):
                transport = wait_transport(d)
                self.assertNotIn("SKIP_TASKBAR", d.xprop(transport, "_NET_WM_STATE"))
                tone = make_media(d.tmp, "tone.wav", kind="audio", seconds=5)
                # The window manager forgets the state whenever the window is hidden: on its
                # first showing, after its close button, and after an audio file hid it.
                for before in (None, "close", tone):
                    if before == "close":
                        x, y, w, _ = d.geometry(video)
                        d.click(x + w - 9, y + 8)
                        wait_until(lambda: video_window(d) is None, 5, what="the closed video")
                    elif before:
                        open_file(d, transport, before)
                        time.sleep(0.5)
                    open_file(d, transport, clip)
                    video = wait_until(lambda: video_window(d), 10, what="the video window")
                    wait_until(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in d.xprop(video, "_NET_WM_STATE"), 3,
                               what=f"no taskbar entry (after {before})")
                    self.assertIn("_NET_WM_STATE_SKIP_PAGER", d.xprop(video, "_NET_WM_STATE"))

    def test_without_the_media_engine_only_a_message_shows(self):
        with Desktop() as d:
            empty = os.path.join(d.tmp, "no-plugins")
            os.makedirs(empty)
            no_engine = {"GST_PLUGIN_SYSTEM_PATH_1_0": empty, "GST_PLUGIN_PATH_1_0": "", "GST_PLUGIN_PATH": "",
                         "GST_REGISTRY_1_0": os.path.join(d.tmp, "registry.bin")}
            with Player(d, extra_env=no_engine) as p:
                box = d.wait_window("Movie environment fatal error", 15)
                self.assertEqual(d.find_windows("Minnow Player"), [])
                # The display font is in place before the engine is asked.
                self.assertTrue(os.path.exists(os.path.join(d.env["XDG_RUNTIME_DIR"], "DIGIFACE.TTF")))
                d.xdotool("windowactivate", "--sync", box, check=False)
                d.key("Return")
                self.assertEqual(p.wait_exit(10), 0)

    def test_killed_first_copy_frees_the_guard(self):
        with Desktop() as d:
            with Player(d) as first:
                wait_transport(d)
                first.kill(signal.SIGKILL)
                first.wait_exit()
            with Player(d) as again:
                wait_transport(d)
                self.assertTrue(again.running())

    def test_ways_out_end_with_zero(self):
        with Desktop() as d:
            with Player(d) as p:
                window = wait_transport(d)
                d.xdotool("windowactivate", "--sync", window)
                d.key("alt+F4")
                self.assertEqual(p.wait_exit(10), 0)
            # The close button, clicked as a hand does and tapped as a touchpad does: down
            # and up again before the player looks at the buttons.
            for hold in (0.1, 0):
                with Player(d) as p:
                    window = wait_transport(d)
                    x, y, _, _ = d.geometry(window)
                    d.click(x + 299, y + 8, hold=hold)
                    self.assertEqual(p.wait_exit(10), 0, f"hold {hold}")

    def test_secondary_click_on_the_background_leaves_the_player_responsive(self):
        # The secondary button acts as the primary one: on the background that starts a
        # move, which must end with the secondary button's release.
        with Desktop() as d, Player(d) as p:
            window = wait_transport(d)
            x, y, _, _ = d.geometry(window)
            for hold in (0.3, 0.05, 0):  # also released before the move can begin
                d.click(x + 150, y + 5, button=3, hold=hold)
                time.sleep(0.5)
            d.click(x + 299, y + 8)  # the close button
            self.assertEqual(p.wait_exit(5), 0)

    def test_with_swapped_buttons_the_right_button_drags_and_clicks(self):
        with Desktop() as d:
            swap_buttons(d.display)
            with Player(d) as p:
                window = wait_transport(d)
                x, y, _, _ = d.geometry(window)
                d.press(x + 150, y + 5, button=3)
                time.sleep(0.2)
                for step in range(1, 11):
                    d.move(x + 150 + 5 * step, y + 5 + 5 * step)
                    time.sleep(0.02)
                d.release(button=3)
                wait_until(lambda: d.geometry(window)[:2] == (x + 50, y + 50), 5, what="moved window")
                x, y = x + 50, y + 50
                d.click(x + 299, y + 8, button=3)  # the close button
                self.assertEqual(p.wait_exit(10), 0)

    def test_the_click_that_closes_a_box_reaches_no_key_below_it(self):
        with Desktop() as d, Player(d) as p:
            window = wait_transport(d)
            x, y, _, _ = d.geometry(window)
            d.click(x + 293, y + 57)  # the About key
            box = d.wait_window("About Minnow Player")
            time.sleep(0.3)
            # Its OK button placed over the Play key, which opens the dialog when no file is
            # loaded.
            bx, by, bw, bh = d.geometry(box)
            d.xdotool("windowmove", box, str((x + 260) - (bw - 53)),
                      str((y + 30) - (bh - 43)), check=False)
            wait_until(lambda: d.geometry(box)[:2] != (bx, by), 5, what="the box to move")
            bx, by, bw, bh = d.geometry(box)
            d.click(bx + bw - 53, by + bh - 43)
            wait_until(lambda: not d.find_windows("About Minnow Player"), 5, what="the box to close")
            time.sleep(1.0)
            self.assertEqual(d.find_windows("Open"), [])
            self.assertTrue(p.running())

    def test_dragging_the_background_moves_the_window(self):
        with Desktop() as d, Player(d) as p:
            window = wait_transport(d)
            x, y, _, _ = d.geometry(window)
            # A press on a control does not move the window.
            d.press(x + 10, y + 22)  # the volume-up key
            d.move(x + 60, y + 80)
            d.release()
            time.sleep(0.3)
            self.assertEqual(d.geometry(window)[:2], (x, y))
            # A press on the background does.
            d.press(x + 150, y + 5)
            time.sleep(0.2)
            for step in range(1, 11):
                d.move(x + 150 + 10 * step, y + 5 + 10 * step)
                time.sleep(0.02)
            d.release()
            wait_until(lambda: d.geometry(window)[:2] == (x + 100, y + 100), 5, what="moved window")
            # A tap, over before the player reads it, starts no move that follows the pointer.
            x, y = x + 100, y + 100
            d.click(x + 150, y + 5, hold=0)
            time.sleep(0.3)
            d.move(x + 250, y + 105)
            time.sleep(0.5)
            self.assertEqual(d.geometry(window)[:2], (x, y))
            self.assertTrue(p.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
