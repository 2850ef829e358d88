"""The desktop's remote control (MPRIS 2) and the screen saver, on a private session bus:
a desktop applet's calls play, pause, seek, stop, set the volume, raise and quit the player
as its keys do, and a stand-in screen saver service sees the player hold it only while a
film plays."""
import os
import subprocess
import sys

if "MINNOW_PRIVATE_BUS" not in os.environ:
    # A session bus of this test's own, gone when the test ends.
    os.environ["MINNOW_PRIVATE_BUS"] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])

import time  # noqa: E402
import unittest  # noqa: E402
from urllib.parse import quote  # noqa: E402

import dbus  # noqa: E402

from harness import SCREEN, Desktop, Player, make_media, wait_transport, wait_until  # noqa: E402
from test_playback import differs, open_file, skin  # noqa: E402
from test_video import video_window  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MPRIS = "org.mpris.MediaPlayer2.minnow"
ROOT = "org.mpris.MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"
POSITION = (44, 27, 119, 49)  # the LCD's running position
METER = (23, 16, 34, 67)


class Remote:
    """The player as a desktop applet sees it on the bus."""

    def __init__(self):
        self.bus = dbus.SessionBus()
        wait_until(lambda: self.bus.name_has_owner(MPRIS), 10, what="the player on the bus")
        self.object = self.bus.get_object(MPRIS, "/org/mpris/MediaPlayer2")
        self.player = dbus.Interface(self.object, PLAYER)
        self.root = dbus.Interface(self.object, ROOT)
        self.properties = dbus.Interface(self.object, "org.freedesktop.DBus.Properties")

    def get(self, name, interface=PLAYER):
        return self.properties.Get(interface, name)

    def status(self):
        return str(self.get("PlaybackStatus"))

    def position(self):
        return int(self.get("Position"))

    def metadata(self):
        return {str(k): v for k, v in self.get("Metadata").items()}


class StandIn:
    """The stand-in screen saver service and what it was asked."""

    def __init__(self, folder, *options):
        self.log = os.path.join(folder, "screensaver.log")
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "screensaver_standin.py"),
                                      self.log, *options])
        wait_until(lambda: "ready" in self.lines(), 10, what="the stand-in screen saver")

    def lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [line.strip() for line in f]

    def calls(self):
        return [line.split()[:2] for line in self.lines() if line != "ready"]

    def close(self):
        self.proc.kill()
        self.proc.wait(5)


class Monitor:
    """dbus-monitor's record of the player's property and seek signals."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "monitor.log")
        self.file = open(self.path, "w")
        self.proc = subprocess.Popen(
            ["dbus-monitor", "--session", f"type='signal',path='/org/mpris/MediaPlayer2'"],
            stdout=self.file, stderr=subprocess.DEVNULL)

    def text(self):
        self.file.flush()
        with open(self.path) as f:
            return f.read()

    def close(self):
        self.proc.kill()
        self.proc.wait(5)
        self.file.close()


class SessionBusTest(unittest.TestCase):
    def crop(self, d, transport, box):
        x, y, _, _ = d.geometry(transport)
        return d.screenshot().crop((x + box[0], y + box[1], x + box[2], y + box[3]))

    def setUp(self):
        self.d = Desktop().__enter__()
        self.monitor = Monitor(self.d.tmp)
        self.saver = None

    def tearDown(self):
        self.monitor.close()
        if self.saver:
            self.saver.close()
        self.d.__exit__(None, None, None)

    def stand_in(self):
        self.saver = StandIn(self.d.tmp)

    def test_remote_control_and_screen_saver(self):
        d = self.d
        self.stand_in()
        clip = make_media(d.tmp, "my clip #1.avi", seconds=8)
        with Player(d) as p:
            transport = wait_transport(d)
            remote = Remote()
            self.assertEqual(remote.get("Identity", ROOT), "Minnow Player")
            self.assertEqual(remote.status(), "Stopped")
            self.assertFalse(remote.get("CanGoNext"))
            self.assertFalse(remote.get("CanGoPrevious"))
            self.assertFalse(remote.get("CanPlay"))  # nothing to play yet
            self.assertEqual(self.saver.calls(), [])

            # Opened through the dialog: playing, named as on the LCD, its length in µs.
            open_file(d, transport, clip)
            wait_until(lambda: remote.status() == "Playing", 5, what="Playing")
            meta = remote.metadata()
            self.assertEqual(meta["xesam:title"], "my clip #1.avi")
            self.assertEqual(meta["xesam:url"], "file://" + quote(clip))
            self.assertAlmostEqual(int(meta["mpris:length"]), 8_000_000, delta=40_000)
            self.assertTrue(remote.get("CanPlay") and remote.get("CanPause") and remote.get("CanSeek"))
            wait_until(lambda: remote.position() > 300_000, 5, what="the position to run")
            wait_until(lambda: len(self.saver.calls()) == 1, 5, what="Inhibit")
            first = self.saver.calls()[0]
            self.assertEqual(first[0], "Inhibit")
            self.assertIn("Minnow Player|", self.saver.lines()[1])

            # PlayPause pauses: the LCD's position stands still, and so does the remote's.
            remote.player.PlayPause()
            wait_until(lambda: remote.status() == "Paused", 5, what="Paused")
            wait_until(lambda: "Paused" in self.monitor.text(), 5, what="PropertiesChanged to Paused")
            time.sleep(0.3)
            paused = self.crop(d, transport, POSITION)
            paused_at = remote.position()
            time.sleep(1.2)
            self.assertFalse(differs(paused, self.crop(d, transport, POSITION)))
            self.assertEqual(remote.position(), paused_at)
            wait_until(lambda: len(self.saver.calls()) == 2, 5, what="UnInhibit on pause")
            self.assertEqual(self.saver.calls()[1], ["UnInhibit", first[1]])

            # PlayPause again plays on from there, and holds the screen saver again.
            remote.player.PlayPause()
            wait_until(lambda: remote.status() == "Playing", 5, what="Playing again")
            wait_until(lambda: differs(paused, self.crop(d, transport, POSITION)), 4,
                       what="the LCD's position to run again")
            wait_until(lambda: len(self.saver.calls()) == 3, 5, what="Inhibit again")
            second = self.saver.calls()[2]
            self.assertEqual(second[0], "Inhibit")

            # SetPosition jumps to a second of the bar, announced as Seeked.
            track = meta["mpris:trackid"]
            remote.player.SetPosition(track, 5_000_000)
            wait_until(lambda: 5_000_000 <= remote.position() < 6_500_000, 3, what="the position at 5 s")
            wait_until(lambda: "Seeked" in self.monitor.text(), 3, what="Seeked")
            # One of an earlier track is stale and changes nothing.
            remote.player.SetPosition(dbus.ObjectPath("/org/minnow/Player/Track/999"), 1_000_000)
            time.sleep(0.3)
            self.assertGreaterEqual(remote.position(), 5_000_000)
            remote.player.Seek(-3_000_000)
            wait_until(lambda: 2_000_000 <= remote.position() < 4_000_000, 3, what="the position back 3 s")

            # Stop rewinds: the remote's position is 0, the LCD's stands still.
            remote.player.Stop()
            wait_until(lambda: remote.status() == "Stopped", 5, what="Stopped")
            self.assertEqual(remote.position(), 0)
            time.sleep(0.3)
            stopped = self.crop(d, transport, POSITION)
            time.sleep(0.8)
            self.assertFalse(differs(stopped, self.crop(d, transport, POSITION)))
            wait_until(lambda: len(self.saver.calls()) == 4, 5, what="UnInhibit on stop")
            self.assertEqual(self.saver.calls()[3], ["UnInhibit", second[1]])
            # Play starts it from the beginning.
            remote.player.Play()
            wait_until(lambda: remote.status() == "Playing", 5, what="Playing from the start")
            self.assertLess(remote.position(), 2_000_000)

            # The volume moves in the keys' steps of 4, and the meter shows it.
            remote.properties.Set(PLAYER, "Volume", dbus.Double(0.5))
            wait_until(lambda: abs(float(remote.get("Volume")) - 0.52) < 1e-9, 3, what="volume 52")
            self.assertFalse(differs(self.crop(d, transport, METER), skin(43)))
            self.assertIn("Volume", self.monitor.text())

            # Raise brings the minimized transport window back.
            d.xdotool("windowactivate", "--sync", transport, check=False)
            x, y, _, _ = d.geometry(transport)
            d.click(x + 279, y + 8)  # minimize
            wait_until(lambda: not d.find_windows("Minnow Player"), 5, what="the window to minimize")
            remote.root.Raise()
            wait_until(lambda: d.find_windows("Minnow Player"), 5, what="the window to come back")

            # Quit is the orderly way out; the screen saver is given back first.
            holding = self.saver.calls()[-1]
            self.assertEqual(holding[0], "Inhibit")
            remote.root.Quit()
            self.assertEqual(p.wait_exit(10), 0)
            self.assertEqual(self.saver.calls()[-1], ["UnInhibit", holding[1]])
            self.assertEqual([c[0] for c in self.saver.calls()].count("Inhibit"),
                             [c[0] for c in self.saver.calls()].count("UnInhibit"))

    def test_rate_full_screen_and_the_position_after_a_click_on_the_bar_while_paused(self):
        """Through gdbus, as a script or an applet would."""
        d = self.d
        clip = make_media(d.tmp, "clip.avi", seconds=8)

        def gdbus(method, *args):
            r = subprocess.run(["gdbus", "call", "--session", "--dest", MPRIS, "--object-path",
                                "/org/mpris/MediaPlayer2", "--method", method, *args],
                               capture_output=True, text=True, timeout=30)
            self.assertEqual(r.returncode, 0, r.stderr)
            return r.stdout.strip()

        def get(interface, name):
            return gdbus("org.freedesktop.DBus.Properties.Get", interface, name)

        def set_(interface, name, value):
            gdbus("org.freedesktop.DBus.Properties.Set", interface, name, value)

        def position():
            return int(get(PLAYER, "Position").strip("(<>,)").split()[-1])

        with Player(d):
            transport = wait_transport(d)
            Remote()
            # No video window yet: nothing to fill the screen with.
            self.assertEqual(get(ROOT, "CanSetFullscreen"), "(<false>,)")
            self.assertEqual(get(ROOT, "Fullscreen"), "(<false>,)")
            centred = d.geometry(transport)
            open_file(d, transport, clip)
            # Opening lays the windows out: the transport window goes to the bottom.
            wait_until(lambda: d.geometry(transport) != centred, 8, what="the transport window to move")
            wait_until(lambda: get(PLAYER, "PlaybackStatus") == "(<'Playing'>,)", 5, what="Playing")
            wait_until(lambda: get(ROOT, "CanSetFullscreen") == "(<true>,)", 5, what="CanSetFullscreen")

            # Rate 0 acts as Pause; any other rate changes nothing.
            set_(PLAYER, "Rate", "<2.0>")
            self.assertEqual(get(PLAYER, "Rate"), "(<1.0>,)")
            self.assertEqual(get(PLAYER, "PlaybackStatus"), "(<'Playing'>,)")
            set_(PLAYER, "Rate", "<0.0>")
            wait_until(lambda: get(PLAYER, "PlaybackStatus") == "(<'Paused'>,)", 5, what="Paused by Rate 0")
            paused_at = position()

            # A click on the bar while paused seeks; Position and Seeked tell the new place.
            x, y, _, _ = d.geometry(transport)
            d.click(x + 250, y + 78)
            wait_until(lambda: position() != paused_at, 5, what="the position to follow the seek")
            sought = position()
            self.assertEqual(sought % 1_000_000, 0)
            self.assertGreater(sought, paused_at + 1_000_000)
            wait_until(lambda: f"int64 {sought}" in self.monitor.text(), 5, what="Seeked with the new place")
            gdbus(PLAYER + ".Play")
            wait_until(lambda: position() > sought, 5, what="playing on from there")
            self.assertLess(position(), sought + 1_500_000)

            # Full screen through the bus, as Alt+Enter does, and back.
            video = video_window(d)
            windowed = d.geometry(video)
            set_(ROOT, "Fullscreen", "<true>")
            wait_until(lambda: d.geometry(video)[2:] == SCREEN, 5, what="the video window to fill the screen")
            wait_until(lambda: get(ROOT, "Fullscreen") == "(<true>,)", 5, what="Fullscreen true")
            wait_until(lambda: "Fullscreen" in self.monitor.text(), 5, what="PropertiesChanged for Fullscreen")
            set_(ROOT, "Fullscreen", "<false>")
            wait_until(lambda: d.geometry(video)[2:] == windowed[2:], 5, what="the window size back")
            wait_until(lambda: get(ROOT, "Fullscreen") == "(<false>,)", 5, what="Fullscreen false")

    def test_sound_alone_never_holds_the_screen_saver(self):
        d = self.d
        self.stand_in()
        for name in ("tone.wav", "tone.MP3"):  # the capital one keeps the video window shown
            make_media(d.tmp, name, kind="audio", seconds=4)
        with Player(d) as p:
            transport = wait_transport(d)
            remote = Remote()
            for name in ("tone.wav", "tone.MP3"):
                open_file(d, transport, os.path.join(d.tmp, name))
                wait_until(lambda: remote.metadata().get("xesam:title") == name, 5, what=name)
                wait_until(lambda: remote.position() > 500_000, 5, what=f"{name} to play")
            self.assertEqual(self.saver.calls(), [])

    def test_closing_the_video_and_closing_the_program_give_the_screen_saver_back(self):
        d = self.d
        self.stand_in()
        clip = make_media(d.tmp, "clip.avi", seconds=20)
        with Player(d) as p:
            transport = wait_transport(d)
            open_file(d, transport, clip)
            wait_until(lambda: [c[0] for c in self.saver.calls()] == ["Inhibit"], 5, what="Inhibit")
            video = wait_until(lambda: video_window(d), 10, what="the video window")
            time.sleep(0.5)
            x, y, w, _ = d.geometry(video)
            d.click(x + w - 9, y + 8)  # the video window's close button
            wait_until(lambda: video_window(d) is None, 5, what="the hidden video window")
            wait_until(lambda: len(self.saver.calls()) == 2, 5, what="UnInhibit on closing the video")
            self.assertEqual(self.saver.calls()[1], ["UnInhibit", self.saver.calls()[0][1]])

            open_file(d, transport, clip)
            wait_until(lambda: len(self.saver.calls()) == 3, 5, what="Inhibit for the film again")
            d.xdotool("windowactivate", "--sync", transport, check=False)
            d.key("alt+F4")  # the window manager's close ends the program at once
            self.assertEqual(p.wait_exit(10), 0)
            self.assertEqual(self.saver.calls()[3], ["UnInhibit", self.saver.calls()[2][1]])

    def test_without_the_service_the_x_screen_saver_is_suspended(self):
        """No screen saver service on the bus: the X server's own one, set to start after a
        second of idleness, stays off while the film plays and starts once it is paused."""
        from Xlib import X, display
        from Xlib.ext import screensaver

        d = self.d
        x = display.Display(d.display)
        x.set_screen_saver(1, 1, X.DontPreferBlanking, X.AllowExposures)
        x.sync()

        def blanked():
            return x.screen().root.screensaver_query_info().state == screensaver.StateOn

        clip = make_media(d.tmp, "clip.avi", seconds=10)
        with Player(d):
            transport = wait_transport(d)
            remote = Remote()
            open_file(d, transport, clip)
            wait_until(lambda: remote.status() == "Playing", 5, what="Playing")
            wait_until(lambda: remote.position() > 300_000, 5, what="the position to run")
            time.sleep(3)  # three times the idle time, no input
            self.assertFalse(blanked())
            remote.player.PlayPause()
            wait_until(lambda: remote.status() == "Paused", 5, what="Paused")
            wait_until(blanked, 5, what="the X screen saver to start")
        x.close()

    def test_without_a_session_bus_the_player_plays_and_says_nothing(self):
        d = self.d
        clip = make_media(d.tmp, "clip.avi", seconds=4)
        nowhere = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(d.tmp, "no-bus")}
        with Player(d, extra_env=nowhere) as p:
            transport = wait_transport(d)
            idle = self.crop(d, transport, POSITION)
            centred = d.geometry(transport)
            open_file(d, transport, clip)
            # The close key is clicked where the window went when the clip opened.
            wait_until(lambda: d.geometry(transport) != centred, 8, what="the transport window to move")
            wait_until(lambda: differs(idle, self.crop(d, transport, POSITION)), 5, what="the clip to play")
            d.xdotool("windowactivate", "--sync", transport, check=False)
            x, y, _, _ = d.geometry(transport)
            d.click(x + 299, y + 8)  # close
            self.assertEqual(p.wait_exit(10), 0)
            said = p.output().lower()
            self.assertNotIn("dbus", said)
            self.assertNotIn("d-bus", said)
            self.assertNotIn("screensaver", said)


if __name__ == "__main__":
    unittest.main(verbosity=2)
