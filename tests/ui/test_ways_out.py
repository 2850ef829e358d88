"""Ways out of the real player under Xvfb with openbox: a fault while the video covers the
screen, a request to quit from outside, and a command line that must change nothing."""
import os
import signal
import subprocess
import time
import unittest

from harness import SCREEN, Desktop, Player, make_media, wait_transport, wait_until
from test_playback import open_file
from test_video import video_window

DIALOG = (400, 270)
PANEL_HEIGHT = 30


def stacking(d):
    """Our mapped client windows, bottom to top, as the window manager stacks them."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=d.env,
                         capture_output=True, text=True).stdout
    return [int(w, 16) for w in out.split("#")[-1].replace(",", " ").split()] if "#" in out else []


def make_panel(d):
    """A desktop panel of the test's own: an X client turned into a dock along the bottom."""
    log_path = os.path.join(d.tmp, "xlogo.log")
    with open(log_path, "w") as log:
        proc = subprocess.Popen(["xlogo", "-geometry", f"{SCREEN[0]}x{PANEL_HEIGHT}+0+"
                                 f"{SCREEN[1] - PANEL_HEIGHT}"], env=d.env,
                                stdout=log, stderr=subprocess.STDOUT)
    d.procs.append(proc)
    try:
        panel = d.wait_window("xlogo")
    except AssertionError:
        with open(log_path) as log:
            raise AssertionError(f"no xlogo window (exit {proc.poll()}): {log.read()}") from None
    d.xdotool("windowunmap", "--sync", panel)
    subprocess.run(["xprop", "-id", str(panel), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
                    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"], env=d.env, check=True)
    d.xdotool("windowmap", "--sync", panel)
    return panel


def panel_mapped(d, panel):
    return "IsViewable" in subprocess.run(["xwininfo", "-id", str(panel)], env=d.env,
                                          capture_output=True, text=True).stdout


def client_rect(d, window):
    """A window's client area on the screen, from the X server itself."""
    out = subprocess.run(["xwininfo", "-id", str(window)], env=d.env, capture_output=True,
                         text=True).stdout
    values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))


def start_full_screen(d, layout):
    """The player with a clip playing and the video covering the screen: "state" by
    Alt+Enter, "cover" by a double click on the video window's title strip."""
    clip = make_media(d.tmp, "clip.avi", seconds=30)
    transport = wait_transport(d)
    open_file(d, transport, clip)
    video = wait_until(lambda: video_window(d), 10, what="the video window")
    x, y, w, h = wait_until(lambda: d.geometry(video) if d.geometry(video)[2] == 328 else None, 5,
                            what="the centred window")
    time.sleep(0.5)
    if layout == "state":
        d.xdotool("windowactivate", "--sync", video, check=False)
        d.key("alt+Return")
    else:
        d.click(x + 100, y + 7, repeat=2, hold=0.02)
    wait_until(lambda: d.geometry(video) == (0, 0, *SCREEN), 5, what="the covered screen")
    time.sleep(0.5)
    return video


def ends_within_a_second(test, player):
    start = time.monotonic()
    code = player.wait_exit(15)
    test.assertLess(time.monotonic() - start, 1.0, "the end took too long")
    return code


class WaysOutTest(unittest.TestCase):
    def check_fault_over_covering_video(self, layout):
        with Desktop() as d, Player(d) as p:
            video = start_full_screen(d, layout)
            p.kill(signal.SIGSEGV)
            dialog = d.wait_window("Error message")
            # On top: above the video in the window manager's stacking, and what the screen shows
            # where it stands is the dialog, not the black or moving picture.
            wait_until(lambda: dialog in stacking(d) and video in stacking(d) and
                       stacking(d).index(dialog) > stacking(d).index(video), 5,
                       what="the dialog above the video")
            x, y, w, h = client_rect(d, dialog)
            self.assertEqual((w, h), DIALOG)
            time.sleep(0.3)
            shot = d.screenshot().crop((x, y, x + w, y + h))
            face = shot.getpixel((200, 5))
            self.assertGreater(min(face), 150, f"the dialog's face is not on screen: {face}")
            # It has the keys: Alt+E ends the player at once, without a click on the dialog.
            d.xdotool("key", "--clearmodifiers", "alt+e")
            self.assertEqual(ends_within_a_second(self, p), 0)

    def test_fault_in_full_screen_shows_the_dialog_on_top(self):
        self.check_fault_over_covering_video("state")

    def test_fault_over_the_double_click_cover_shows_the_dialog_on_top(self):
        self.check_fault_over_covering_video("cover")

    def test_sigterm_in_full_screen_gives_the_panel_back_and_exits_with_zero(self):
        with Desktop() as d:
            panel = make_panel(d)
            with Player(d) as p:
                start_full_screen(d, "state")
                wait_until(lambda: not panel_mapped(d, panel), 5, what="the hidden panel")
                p.kill(signal.SIGTERM)
                self.assertEqual(ends_within_a_second(self, p), 0)
                wait_until(lambda: panel_mapped(d, panel), 5, what="the panel back")
                self.assertNotIn("Error: 0x", p.output())
                self.assertEqual(d.find_windows("Error message"), [])

    def test_the_command_line_changes_nothing(self):
        with Desktop() as d:
            sheet = os.path.join(d.tmp, "red.qss")
            with open(sheet, "w") as f:
                f.write("* { background: red; }\n")
            args = ["-qwindowtitle", "Changed", "-qwindowgeometry", "100x100+0+0",
                    "-stylesheet", sheet, "-platform", "offscreen"]
            with Player(d, args=args) as p:
                transport = wait_transport(d)
                self.assertEqual(d.find_windows("Changed"), [])
                self.assertEqual(d.geometry(transport),
                                 ((SCREEN[0] - 308) // 2, (SCREEN[1] - 86) // 2, 308, 86))
                self.assertTrue(p.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
