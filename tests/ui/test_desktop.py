"""The player on the desktop: files dropped on its windows (through XDND, as a file manager
drops them), the names assistive technology reads (through AT-SPI on a private session bus)
and the buttons' tooltips."""
import contextlib
import os
import subprocess
import time
import unittest
import urllib.parse

from PIL import Image, ImageChops

from harness import Desktop, Player, make_media, wait_transport, wait_until
from test_playback import differs, skin
from test_video import video_window

XDND_DROP = os.environ.get("MINNOW_XDND_DROP", os.path.join(os.path.dirname(__file__),
                                                             "../../build/tests/ui/xdnd_drop"))
POSITION = (44, 27, 119, 49)
LENGTH = (120, 36, 176, 49)


def uri(path):
    return "file://" + urllib.parse.quote(path)


def drop(d, window, *uris, at=(150, 30)):
    """Drops the URIs on the window at a point of its client area: "accepted" or "refused"."""
    x, y, _, _ = d.geometry(window)
    r = subprocess.run([XDND_DROP, str(window), str(x + at[0]), str(y + at[1]), *uris], env=d.env,
                       capture_output=True, text=True, timeout=30)
    if r.returncode not in (0, 2):
        raise AssertionError(f"xdnd_drop failed: {r.stderr}")
    return r.stdout.strip()


def crop(d, window, box):
    x, y, _, _ = d.geometry(window)
    return d.screenshot().crop((x + box[0], y + box[1], x + box[2], y + box[3]))


@contextlib.contextmanager
def session_bus(env):
    """A private session bus: its address goes into env, the bus ends with the block."""
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         env=env, capture_output=True, text=True, check=True).stdout.split()
    address, pid = out[0], int(out[1])
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    try:
        yield address
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, 15)


class DropTest(unittest.TestCase):
    def test_dropped_files_play_without_the_dialog(self):
        with Desktop() as d:
            long_clip = make_media(d.tmp, "long clip.avi", seconds=8)
            short_clip = make_media(d.tmp, "short.avi", seconds=3)
            with Player(d) as p:
                transport = wait_transport(d)
                idle_position = crop(d, transport, POSITION)

                # Not a local file, or a folder: refused, nothing opens.
                self.assertEqual(drop(d, transport, "https://minnow-player.example/clip.avi"), "refused")
                self.assertEqual(drop(d, transport, uri(d.tmp)), "refused")
                self.assertEqual(drop(d, transport, uri(os.path.join(d.tmp, "missing.avi"))), "refused")
                time.sleep(0.5)
                self.assertIsNone(video_window(d))

                # A file dropped on the transport window plays at once; the dialog never shows.
                self.assertEqual(drop(d, transport, uri(long_clip)), "accepted")
                wait_until(lambda: differs(idle_position, crop(d, transport, POSITION)), 5,
                           what="the dropped clip to play")
                self.assertEqual(d.find_windows("Open"), [])
                video = wait_until(lambda: video_window(d), 5, what="the video window")
                long_length = crop(d, transport, LENGTH)

                # Of several files the first opens: here the short clip, on the video window.
                self.assertEqual(drop(d, video, uri(short_clip), uri(long_clip), at=(100, 100)),
                                 "accepted")
                wait_until(lambda: differs(long_length, crop(d, transport, LENGTH)), 5,
                           what="the short clip's length")
                self.assertEqual(d.find_windows("Open"), [])
                self.assertTrue(p.running())

    def test_a_dropped_file_that_cannot_play_ends_as_from_the_dialog(self):
        with Desktop() as d:
            garbage = os.path.join(d.tmp, "garbage.avi")
            with open(garbage, "wb") as f:
                f.write(os.urandom(50000))
            with Player(d) as p:
                transport = wait_transport(d)
                self.assertEqual(drop(d, transport, uri(garbage)), "accepted")
                box = d.wait_window("Movie can't be opened")
                # While the box waits, a drop is refused: the player could not act on it.
                self.assertEqual(drop(d, transport, uri(garbage)), "refused")
                d.xdotool("windowactivate", "--sync", box, check=False)
                d.key("Return")
                self.assertEqual(p.wait_exit(10), 0)


class TooltipTest(unittest.TestCase):
    def test_a_tooltip_changes_no_picture(self):
        """Resting on the stop key brings its tooltip; the key keeps its hover picture, and a
        press still reaches it."""
        with Desktop() as d:
            with Player(d):
                transport = wait_transport(d)
                x, y, _, _ = d.geometry(transport)
                windows_before = set(mapped_windows(d))
                d.move(x + 272, y + 57)
                stop = (262, 47, 283, 68)
                wait_until(lambda: not differs(crop(d, transport, stop), skin(12)), 3,
                           what="the stop key's hover picture")
                tip = wait_until(lambda: set(mapped_windows(d)) - windows_before, 5, what="a tooltip")
                self.assertTrue(all(is_tooltip(d, w) for w in tip), tip)
                for _ in range(10):
                    self.assertFalse(differs(crop(d, transport, stop), skin(12)))
                    time.sleep(0.1)
                # A click goes to the about key as usual: its box comes up.
                d.click(x + 293, y + 57)
                box = d.wait_window("About Minnow Player")
                d.xdotool("windowactivate", "--sync", box, check=False)
                d.key("Return")


def mapped_windows(d):
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=d.env, capture_output=True,
                          text=True).stdout
    ids = [int(line.split()[0], 16) for line in tree.splitlines() if line.strip().startswith("0x")]
    return [w for w in ids if "IsViewable" in subprocess.run(
        ["xwininfo", "-id", str(w)], env=d.env, capture_output=True, text=True).stdout]


def is_tooltip(d, window):
    return "_NET_WM_WINDOW_TYPE_TOOLTIP" in d.xprop(window, "_NET_WM_WINDOW_TYPE")


class AccessibilityTest(unittest.TestCase):
    def test_a_screen_reader_reads_names_texts_and_values_and_presses_the_keys(self):
        # One test: pyatspi stays on the bus it first connected to.
        with Desktop() as d, session_bus(d.env):
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = d.env["DBUS_SESSION_BUS_ADDRESS"]
            import pyatspi  # connects to the bus named in the environment
            from gi.repository import GLib
            clip = make_media(d.tmp, "clip.avi", seconds=20)
            values = []
            pyatspi.Registry.registerEventListener(
                lambda e: values.append(e.source.queryValue().currentValue),
                "object:property-change:accessible-value")
            context = GLib.MainContext.default()

            def events():
                while context.iteration(False):
                    pass
                return values

            with Player(d, extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}) as p:
                transport = wait_transport(d)
                frame = wait_until(lambda: player_frame(pyatspi, p.binary), 15, what="the player on AT-SPI")

                def key(name):
                    return next(c for c in frame if c.getRoleName() == "push button" and c.name == name)

                def key_names():
                    return [c.name for c in frame if c.getRoleName() == "push button"]
                buttons = [(c.name, c.getRoleName()) for c in frame if c.getRoleName() == "push button"]
                self.assertEqual(sorted(buttons), sorted((n, "push button") for n in [
                    "Play", "Open", "Stop", "About", "Volume up", "Mute", "Volume down",
                    "Minimize", "Minimize (down arrow)", "Close"]))
                self.assertEqual(frame.getRoleName(), "frame")
                # A key's description is its tooltip (it has no other): the same name.
                self.assertTrue(all(c.description == c.name for c in frame
                                    if c.getRoleName() == "push button"))
                # Every key has one action, Press.
                for c in frame:
                    if c.getRoleName() == "push button":
                        action = c.queryAction()
                        self.assertEqual([action.getName(i) for i in range(action.nActions)], ["Press"],
                                         c.name)

                self.assertEqual(drop(d, transport, uri(clip)), "accepted")

                def texts():
                    return {c.description: c.name for c in frame if c.getRoleName() == "label"}
                wait_until(lambda: texts().get("Position", "0:00:00") >= "0:00:02", 8,
                           what="the position to reach 2 s")
                # The LCD's labels read as text too, the same as their names; the bar's moves
                # while playing are announced.
                read = {c.description: c.queryText().getText(0, -1) for c in frame
                        if c.getRoleName() == "label"}
                self.assertEqual(read.keys(), texts().keys())
                for which in ("Title", "Length", "Volume"):  # the position runs meanwhile
                    self.assertEqual(read[which], texts()[which])
                wait_until(lambda: len(events()) >= 2, 5, what="value changes of the bar")
                self.assertEqual(values, sorted(values))
                self.assertEqual(texts()["Title"], "clip.avi")
                self.assertEqual(texts()["Length"], "0:00:20")
                self.assertEqual(texts()["Volume"], "100")
                names = [c.name for c in frame if c.getRoleName() == "push button"]
                self.assertIn("Pause", names)
                self.assertNotIn("Play", names)
                bar = next(c for c in frame if c.getRoleName() == "slider")
                value = bar.queryValue()
                self.assertEqual((value.minimumValue, value.maximumValue), (1, 20))
                self.assertGreaterEqual(value.currentValue, 1)
                self.assertEqual(bar.name, "Position")

                # A value set through AT-SPI moves the bar as a hand would: the player seeks.
                value.currentValue = 15
                wait_until(lambda: texts()["Position"] >= "0:00:15", 5, what="the seek to 15 s")
                self.assertTrue(p.running())

                # The video window and its picture go by the title.
                video = wait_until(lambda: next((w for w in frame.parent if w is not None and w.name == "clip.avi"),
                                                None), 5, what="the video window on AT-SPI")
                self.assertIn("clip.avi", [c.name for c in video])

                # Pressed through AT-SPI, each key does what a click does.
                key("Mute").queryAction().doAction(0)
                wait_until(lambda: texts().get("Volume") == "Muted", 5, what="muted")
                key("Pause").queryAction().doAction(0)
                wait_until(lambda: "Play" in key_names(), 5, what="paused")
                paused = texts()["Position"]
                key("Play").queryAction().doAction(0)
                wait_until(lambda: texts()["Position"] > paused, 5, what="playing again")
                key("Stop").queryAction().doAction(0)
                wait_until(lambda: texts()["Position"] == "0:00:00" and "Play" in key_names(), 5,
                           what="stopped")
                key("Close").queryAction().doAction(0)
                self.assertEqual(p.wait_exit(10), 0)


def player_frame(pyatspi, binary):
    """The transport window as AT-SPI shows it, once its children are there."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != os.path.basename(binary):
            continue
        for window in app:
            if window is not None and window.name == "Minnow Player" and window.childCount > 10:
                return window
    return None


if __name__ == "__main__":
    unittest.main(verbosity=2)
