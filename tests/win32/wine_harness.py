"""The Windows build under Wine, on the UI tests' desktop (Xvfb with openbox, xdotool).

Each test copies the build's ready Wine prefix (made once by scripts/setup's
minnow_win32_prefix) into its own folder, so tests share no registry, temporary folder or
kernel objects; Wine's windows are X windows, so the Linux helpers find and drive them.
"""
import contextlib
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../ui"))
from harness import Desktop, Player, wait_until  # noqa: E402,F401  (re-exported for the tests)

from PIL import Image  # noqa: E402

EXE = os.environ.get("MINNOW_EXE", os.path.join(os.path.dirname(__file__), "../../build-win32/minnow.exe"))
WINDOW_TEXTS = os.environ.get("MINNOW_WINDOW_TEXTS",
                              os.path.join(os.path.dirname(EXE), "tests/win32/window_texts.exe"))
PREFIX = os.environ.get("MINNOW_WINEPREFIX", os.path.join(os.path.dirname(EXE), "wineprefix"))
ASSETS = os.path.join(os.path.dirname(__file__), "../../assets")
TITLE = "Minnow Player"


def asset(name):
    return Image.open(os.path.join(ASSETS, name)).convert("RGB")


def skin(number):
    """The skin picture of that number, as stored in the program."""
    return asset(os.path.relpath(glob.glob(os.path.join(ASSETS, "skin", f"{number:02d}-*.png"))[0], ASSETS))


class WineDesktop(Desktop):
    """A desktop with a Wine prefix of its own; every Wine process of it ends with it."""

    def __enter__(self):
        super().__enter__()
        self.prefix = os.path.join(self.tmp, "wineprefix")
        subprocess.run(["cp", "-a", PREFIX, self.prefix], check=True)
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        # No sound card here: ALSA's default device discards the sound, so that DirectShow's
        # sound renderer still takes part and keeps time.
        with open(os.path.join(self.env["HOME"], ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")
        return self

    def __exit__(self, *exc):
        with contextlib.suppress(Exception):
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=30)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=30)
        super().__exit__(*exc)

    def temp_folder(self):
        """The Windows temporary folder of the prefix's user."""
        folders = glob.glob(os.path.join(self.prefix, "drive_c/users/*/Temp"))
        assert folders, "no temporary folder in the prefix"
        return folders[0]

    def window_texts(self, title):
        """The title and the visible texts of our window of that title, as shown."""
        r = subprocess.run(["wine", WINDOW_TEXTS, title], env=self.env, capture_output=True,
                           text=True, timeout=60)
        return r.stdout.replace("\r\n", "\n").splitlines() if r.returncode == 0 else []


class WinePlayer(Player):
    """minnow.exe under Wine on a desktop."""

    def __init__(self, desktop, exe=EXE, extra_env=None):
        super().__init__(desktop, command=["wine", exe], extra_env=extra_env)

    def wait_exit(self, timeout=30.0):
        return self.proc.wait(timeout)


def wait_transport(desktop, timeout=30.0):
    """The transport window, once mapped and painted."""
    window = desktop.wait_window(TITLE, timeout)
    wait_until(lambda: desktop.geometry(window)[2:] == (308, 86), timeout, what="the 308 x 86 window")
    return window


def window_shot(desktop, window):
    x, y, w, h = desktop.geometry(window)
    return desktop.screenshot().crop((x, y, x + w, y + h))


def region(image, x, y, w, h):
    return image.crop((x, y, x + w, y + h))


def differing(a, b):
    """Pixels in which two pictures of one size differ."""
    assert a.size == b.size, (a.size, b.size)
    return sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q)


def wait_look(desktop, window, x, y, picture, timeout=10.0):
    """Waits until the screen shows the picture at (x, y) of the window, pixel for pixel."""
    w, h = picture.size
    wait_until(lambda: differing(region(window_shot(desktop, window), x, y, w, h), picture) == 0,
               timeout, step=0.1, what=f"the picture at {x},{y}")
