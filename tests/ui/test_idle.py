"""An idle player sleeps: with no medium, or paused, and the pointer away or resting, all its
threads together wake a few times a second at most; the pointer entering a key and a press
wake it at once, and the key shows its hover and pressed pictures as on a busy loop."""
import os
import time
import unittest

from Xlib import X
from Xlib import display as xdisplay

from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_playback import open_file, skin
from test_video import video_window

# The volume-up key: its hover and pressed pictures show with or without a medium.
KEY_AT, KEY_POINT = (4, 15), (11, 22)
KEY_HOVER, KEY_PRESSED = 28, 27
# What "asleep" allows: the cursor timer ticks every 2.5 s; a loop that passes every 10 ms
# wakes 100 times a second.
MOST_WAKEUPS_A_SECOND = 10
# The first picture after the event: a loop that slept through the event would show it only
# at the cursor timer's next tick, up to 2.5 s later; one that wakes needs a pass or two.
WAKE_LIMIT_S = 1.0


def switches(pid):
    """Context switches of all the process's threads: each is one wake-up."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:  # a thread that just ended
            pass
    return total


class Quiet:
    """A predicate for wait_until: the process woke at most MOST_WAKEUPS_A_SECOND times a
    second since the last look (looks half a second apart or more)."""

    def __init__(self, pid):
        self.pid, self.last, self.at, self.rate = pid, switches(pid), time.monotonic(), None

    def __call__(self):
        now = time.monotonic()
        if now - self.at < 0.5:
            return False
        count = switches(self.pid)
        self.rate = (count - self.last) / (now - self.at)
        self.last, self.at = count, now
        return self.rate <= MOST_WAKEUPS_A_SECOND


class Screen:
    """Pixels read straight from the X server: a look costs a millisecond, not a screenshot."""

    def __init__(self, d):
        self.x = xdisplay.Display(d.display)
        self.root = self.x.screen().root

    def shows(self, left, top, picture):
        w, h = picture.size
        data = self.root.get_image(left, top, w, h, X.ZPixmap, 0xFFFFFFFF).data
        want = picture.tobytes()
        for i in range(w * h):
            b, g, r = data[4 * i], data[4 * i + 1], data[4 * i + 2]
            if max(abs(r - want[3 * i]), abs(g - want[3 * i + 1]), abs(b - want[3 * i + 2])) > 8:
                return False
        return True

    def close(self):
        self.x.close()


class IdleTest(unittest.TestCase):
    def wait_asleep(self, pid, what):
        quiet = Quiet(pid)
        wait_until(quiet, 20, step=0.1, what=f"{what}: at most {MOST_WAKEUPS_A_SECOND} wake-ups a second")

    def time_until(self, screen, at, picture):
        start = time.monotonic()
        wait_until(lambda: screen.shows(*at, picture), 5, step=0.001, what="the key's picture")
        return time.monotonic() - start

    def hover_and_press(self, d, p, transport, state):
        """From sleep, the pointer onto the volume-up key and a press on it: each picture within
        WAKE_LIMIT_S. Returns the two times."""
        x, y, _, _ = d.geometry(transport)
        screen = Screen(d)
        try:
            # The keys take presses while their window is the active one.
            d.xdotool("windowactivate", "--sync", transport, check=False)
            d.move(2, 600)
            self.wait_asleep(p.proc.pid, f"{state}, pointer away")
            key = (x + KEY_AT[0], y + KEY_AT[1])
            d.move(x + KEY_POINT[0], y + KEY_POINT[1])
            hover = self.time_until(screen, key, skin(KEY_HOVER))
            self.wait_asleep(p.proc.pid, f"{state}, pointer resting on the key")
            d.xdotool("mousedown", 1)
            pressed = self.time_until(screen, key, skin(KEY_PRESSED))
            d.xdotool("mouseup", 1)
        finally:
            screen.close()
        print(f"{state}: hover picture {1000 * hover:.1f} ms after the pointer entered, pressed "
              f"picture {1000 * pressed:.1f} ms after the press", flush=True)
        self.assertLess(hover, WAKE_LIMIT_S, state)
        self.assertLess(pressed, WAKE_LIMIT_S, state)
        d.move(2, 600)

    def test_asleep_with_nothing_to_do_awake_at_once_for_the_pointer_and_a_press(self):
        with Desktop() as d:
            clip = make_media(d.tmp, "idle clip.avi", seconds=20)
            with Player(d) as p:
                transport = wait_transport(d)
                self.hover_and_press(d, p, transport, "no medium")
                open_file(d, transport, clip)
                # The video window opens over the transport window: out of the keys' way.
                video = wait_until(lambda: video_window(d), 10, what="the video window")
                d.xdotool("windowmove", "--sync", video, 700, 0, check=False)
                d.xdotool("windowactivate", "--sync", transport, check=False)
                d.key("space")  # pauses
                self.hover_and_press(d, p, transport, "paused")


if __name__ == "__main__":
    unittest.main()
