"""Files opened from the desktop without a command line: the desktop entry is activatable
over D-Bus, so `gio open` (as a file manager's double click or "Open With") starts the player
through its D-Bus service, or finds the running one, and hands it the file through
org.freedesktop.Application; MPRIS's OpenUri does the same. A URI that is no local file, or
a file that does not exist, is refused at once with a D-Bus error and changes nothing; a file
the engine can't open gets the dialog's box and the end."""
import os
import shutil
import signal
import subprocess
import unittest

from harness import BINARY, Desktop, make_media, private_binary, wait_until
from test_desktop import POSITION, crop, session_bus, uri
from test_playback import differs

APP_ID = os.environ.get("MINNOW_APP_ID", "example.minnow_player.Minnow")
DESKTOP_DIR = os.environ.get("MINNOW_DESKTOP_DIR", os.path.join(os.path.dirname(BINARY), "desktop"))
APP_PATH = "/" + APP_ID.replace(".", "/")
MPRIS = "org.mpris.MediaPlayer2.minnow"


class Bus:
    """gdbus on the test's session bus."""

    def __init__(self, env):
        self.env = env

    def run(self, *args):
        return subprocess.run(["gdbus", *args], env=self.env, capture_output=True, text=True, timeout=30)

    def call(self, name, path, method, *args):
        return self.run("call", "--session", "--dest", name, "--object-path", path, "--method", method, *args)

    def owner_pid(self, name):
        r = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
        return int(r.stdout.strip("()\n, ").split()[-1]) if r.returncode == 0 else 0

    def get(self, interface, prop):
        r = self.call(MPRIS, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get", interface, prop)
        return r.stdout if r.returncode == 0 else ""

    def title(self):
        return self.get("org.mpris.MediaPlayer2.Player", "Metadata")

    def status(self):
        return self.get("org.mpris.MediaPlayer2.Player", "PlaybackStatus")


class OpenFromDesktopTest(unittest.TestCase):
    def setUp(self):
        self.d = Desktop().__enter__()
        d = self.d
        # The entry as installed, a service that starts this test's copy of the player, and
        # the entry as the default for AVI files.
        data = os.path.join(d.tmp, "data")
        os.makedirs(os.path.join(data, "applications"))
        os.makedirs(os.path.join(data, "dbus-1", "services"))
        shutil.copy(os.path.join(DESKTOP_DIR, f"{APP_ID}.desktop"), os.path.join(data, "applications"))
        with open(os.path.join(data, "dbus-1", "services", f"{APP_ID}.service"), "w") as f:
            f.write(f"[D-BUS Service]\nName={APP_ID}\nExec={private_binary(d)}\n")
        with open(os.path.join(d.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write(f"[Default Applications]\nvideo/x-msvideo={APP_ID}.desktop\n")
        d.env["XDG_DATA_DIRS"] = f"{data}:/usr/local/share:/usr/share"
        # GLib lists an entry only when its Exec program is on PATH, as the installed one is;
        # activation runs the service's program, not that one.
        programs = os.path.join(d.tmp, "bin")
        os.makedirs(programs)
        os.symlink(private_binary(d), os.path.join(programs, "minnow"))
        d.env["PATH"] = programs + os.pathsep + d.env.get("PATH", "")
        d.env["XDG_DATA_HOME"] = os.path.join(d.tmp, "home", ".local", "share")
        self.bus_block = session_bus(d.env)
        self.bus_block.__enter__()
        self.bus = Bus(d.env)
        self.player_pid = 0

    def tearDown(self):
        if self.player_pid:
            try:
                os.kill(self.player_pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.bus_block.__exit__(None, None, None)
        self.d.__exit__(None, None, None)

    def gio_open(self, path):
        r = subprocess.run(["gio", "open", path], env=self.d.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)

    def playing(self, name):
        return f"'{name}'" in self.bus.title() and "'Playing'" in self.bus.status()

    def transport(self):
        return self.d.wait_window("Minnow Player", 15)

    def test_gio_open_starts_the_player_or_hands_the_running_one_the_file(self):
        d = self.d
        first = make_media(d.tmp, "first.avi", seconds=8)
        second = make_media(d.tmp, "second clip.avi", seconds=8)
        self.assertEqual(self.bus.owner_pid(APP_ID), 0)

        # Not running: activation starts it with no arguments, the call waits for it.
        self.gio_open(first)
        wait_until(lambda: self.bus.owner_pid(APP_ID), 15, what="the player on the bus")
        self.player_pid = self.bus.owner_pid(APP_ID)
        wait_until(lambda: self.playing("first.avi"), 15, what="the first clip to play")
        transport = self.transport()
        idle = crop(d, transport, POSITION)
        wait_until(lambda: differs(idle, crop(d, transport, POSITION)), 8, what="the position to run")
        with open(f"/proc/{self.player_pid}/cmdline", "rb") as f:
            self.assertEqual(f.read().split(b"\0")[1:], [b""])  # no argument

        # The launcher's Activate brings the minimized player back.
        d.xdotool("windowminimize", "--sync", transport, check=False)
        wait_until(lambda: not d.find_windows("Minnow Player"), 5, what="the window to minimize")
        r = self.bus.call(APP_ID, APP_PATH, "org.freedesktop.Application.Activate", "{}")
        self.assertEqual(r.returncode, 0, r.stderr)
        wait_until(lambda: d.find_windows("Minnow Player"), 5, what="the window to come back")

        # Running: the same copy takes the next file.
        self.gio_open(second)
        wait_until(lambda: self.playing("second clip.avi"), 10, what="the second clip to play")
        self.assertEqual(self.bus.owner_pid(APP_ID), self.player_pid)

        # Refused at once, with an error, and nothing changes.
        missing = os.path.join(d.tmp, "missing.avi")
        cases = [
            ("Open", ["http://minnow-player.example/clip.avi"], "NotSupported"),
            ("Open", [uri(missing)], "FileNotFound"),
            ("Open", [uri(d.tmp)], "InvalidArgs"),
            ("Open", [], "InvalidArgs"),
            ("OpenUri", ["ftp://minnow-player.example/clip.avi"], "NotSupported"),
            ("OpenUri", [uri(missing)], "FileNotFound"),
        ]
        for method, uris, error in cases:
            with self.subTest(method=method, uris=uris):
                if method == "Open":
                    r = self.bus.call(APP_ID, APP_PATH, "org.freedesktop.Application.Open",
                                      "[" + ", ".join(f"'{u}'" for u in uris) + "]" if uris else "@as []", "{}")
                else:
                    r = self.bus.call(MPRIS, "/org/mpris/MediaPlayer2",
                                      "org.mpris.MediaPlayer2.Player.OpenUri", uris[0])
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(f"org.freedesktop.DBus.Error.{error}", r.stderr)
        self.assertTrue(self.playing("second clip.avi"))

        # MPRIS names what it opens; OpenUri takes a local file as Open does.
        self.assertIn("['file']", self.bus.get("org.mpris.MediaPlayer2", "SupportedUriSchemes"))
        self.assertIn("'video/x-msvideo'", self.bus.get("org.mpris.MediaPlayer2", "SupportedMimeTypes"))
        self.assertIn(f"'{APP_ID}'", self.bus.get("org.mpris.MediaPlayer2", "DesktopEntry"))
        r = self.bus.call(MPRIS, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.OpenUri", uri(first))
        self.assertEqual(r.returncode, 0, r.stderr)
        wait_until(lambda: self.playing("first.avi"), 10, what="the clip opened by OpenUri")

    def test_a_file_the_engine_cannot_open_gets_the_box_and_the_end(self):
        d = self.d
        bad = os.path.join(d.tmp, "broken.avi")
        with open(bad, "wb") as f:
            f.write(os.urandom(4096))
        self.gio_open(bad)
        wait_until(lambda: self.bus.owner_pid(APP_ID), 15, what="the player on the bus")
        self.player_pid = self.bus.owner_pid(APP_ID)
        box = d.wait_window("Movie can't be opened", 15)
        d.xdotool("windowactivate", "--sync", box, check=False)
        d.key("Return")
        wait_until(lambda: not os.path.exists(f"/proc/{self.player_pid}"), 10, what="the player to end")
        self.player_pid = 0


if __name__ == "__main__":
    unittest.main(verbosity=2)
