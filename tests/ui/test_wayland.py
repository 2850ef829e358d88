"""A Wayland session: under weston (headless) the player runs through Xwayland, whatever the
session asks of the toolkit, and plays a clip; with no X display at all it says so and ends
with 0."""
import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image

from harness import Desktop, Player, make_media, wait_until
from test_desktop import drop, uri
from test_playback import differs

POSITION = (44, 27, 119, 49)
NO_DISPLAY = "needs an X display and found none"


class WestonDesktop(Desktop):
    """weston's headless compositor with Xwayland in place of Xvfb and openbox. The player's
    environment is a Wayland session's: WAYLAND_DISPLAY, DISPLAY for Xwayland, and a toolkit
    asked to prefer Wayland."""

    def __enter__(self):
        run = os.path.join(self.tmp, "run")
        for d in ("home", "run", "config"):
            os.makedirs(os.path.join(self.tmp, d), mode=0o700)
        self.env = dict(os.environ)
        for name in ("DISPLAY", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)
        socket = f"minnow-wayland-{os.getpid()}"
        self.env.update(HOME=os.path.join(self.tmp, "home"), XDG_RUNTIME_DIR=run,
                        XDG_CONFIG_HOME=os.path.join(self.tmp, "config"))
        log = os.path.join(self.tmp, "weston.log")
        self.procs.append(subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--xwayland", f"--socket={socket}",
             "--width=1280", "--height=1024", "--idle-time=0", f"--log={log}"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

        def listening():
            with contextlib.suppress(FileNotFoundError):
                with open(log) as f:
                    m = re.search(r"xserver listening on display (:\d+)", f.read())
                    return m and m.group(1)
        self.display = wait_until(listening, 15, what="weston's Xwayland")
        self.env.update(DISPLAY=self.display, WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland",
                        QT_QPA_PLATFORM="wayland")
        # Xwayland starts with its first client.
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0,
                   20, what="Xwayland")
        return self

    def __exit__(self, *exc):
        # Asked to stop, weston takes Xwayland's socket and lock file away with it.
        weston = self.procs[0]
        weston.terminate()
        with contextlib.suppress(subprocess.TimeoutExpired):
            weston.wait(5)
        return super().__exit__(*exc)

    def window_shot(self, window):
        """A window's own pixels: Xwayland has no root picture to cut from."""
        path = os.path.join(self.tmp, "window.png")
        subprocess.run(["import", "-display", self.display, "-window", str(window), path],
                       env=self.env, capture_output=True, check=True)
        return Image.open(path).convert("RGB")


class WaylandTest(unittest.TestCase):
    def test_under_weston_the_player_runs_through_xwayland_and_plays(self):
        with WestonDesktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=8)
            with Player(d) as p:
                # Found on the X display: the toolkit took X11, not Wayland.
                transport = d.wait_window("Minnow Player", 20)
                time.sleep(0.7)  # the fade-in
                self.assertEqual(d.geometry(transport)[2:], (308, 86))
                idle = d.window_shot(transport).crop(POSITION)
                self.assertEqual(drop(d, transport, uri(clip)), "accepted")
                wait_until(lambda: differs(idle, d.window_shot(transport).crop(POSITION)), 8,
                           what="the clip to play")
                moving = d.window_shot(transport).crop(POSITION)
                wait_until(lambda: differs(moving, d.window_shot(transport).crop(POSITION)), 5,
                           what="the position to run on")
                self.assertTrue(p.running(), p.output())

    def test_programs_it_starts_keep_the_sessions_choice(self):
        """X11 is the player's own choice: the web browser it starts from the mascot gets
        the session's environment as it was (here a toolkit asked to prefer Wayland)."""
        with Desktop() as d:
            bin_dir = os.path.join(d.tmp, "bin")
            os.makedirs(bin_dir)
            seen = os.path.join(d.tmp, "opener-env")
            opener = os.path.join(bin_dir, "xdg-open")
            with open(opener, "w") as f:
                f.write(f"#!/bin/sh\necho \"QT_QPA_PLATFORM=${{QT_QPA_PLATFORM-unset}}\" > {seen}\n")
            os.chmod(opener, 0o755)
            env = {"QT_QPA_PLATFORM": "wayland", "XDG_SESSION_TYPE": "wayland",
                   "PATH": bin_dir + os.pathsep + os.environ["PATH"]}
            with Player(d, extra_env=env):
                transport = d.wait_window("Minnow Player", 15)  # on X: the player's choice
                time.sleep(0.7)
                x, y, _, _ = d.geometry(transport)
                d.click(x + 200, y + 40)  # the minnow
                wait_until(lambda: os.path.exists(seen) and os.path.getsize(seen), 10,
                           what="the web site to be opened")
                with open(seen) as f:
                    self.assertEqual(f.read().strip(), "QT_QPA_PLATFORM=wayland")

    def test_without_an_x_display_it_says_so_and_ends_with_zero(self):
        tmp = tempfile.mkdtemp(prefix="minnow-nox-")
        try:
            run = os.path.join(tmp, "run")
            os.makedirs(run, mode=0o700)
            binary = os.path.join(tmp, "minnow")
            shutil.copy2(os.environ.get("MINNOW_BINARY", "build/minnow"), binary)
            base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
            base.update(HOME=tmp, XDG_RUNTIME_DIR=run)
            cases = [
                ("nothing at all", {}),
                ("a Wayland session without Xwayland", {"WAYLAND_DISPLAY": "wayland-0",
                                                        "QT_QPA_PLATFORM": "wayland"}),
                ("an X display that does not answer", {"DISPLAY": ":999"}),
            ]
            for what, extra in cases:
                with self.subTest(what):
                    r = subprocess.run([binary], env={**base, **extra}, capture_output=True,
                                       text=True, timeout=20)
                    self.assertEqual(r.returncode, 0)
                    self.assertIn(NO_DISPLAY, r.stderr)
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
