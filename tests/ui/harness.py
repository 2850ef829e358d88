"""Drives the real player in a real X server, as a person would.

Each test gets its own Xvfb (1280 x 1024) with openbox, a private runtime folder and a
fresh home; xdotool moves and clicks, screenshots come back as PIL images.
"""
import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import Image

BINARY = os.environ.get("MINNOW_BINARY", os.path.join(os.path.dirname(__file__), "../../build/minnow"))
SCREEN = (1280, 1024)


# No wait for a state gives up sooner: a busy or a two-core machine may be many times slower
# than a quiet one, and a generous limit costs time only when a test fails anyway.
LEAST_PATIENCE = 30.0


def wait_until(predicate, timeout=10.0, step=0.05, what="condition", exact=False):
    """Polls until the predicate returns something true and returns that. The limit is at
    least LEAST_PATIENCE seconds, unless exact: a caller that waits on purpose for a while
    and expects nothing to happen."""
    deadline = time.monotonic() + (timeout if exact else max(timeout, LEAST_PATIENCE))
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise AssertionError(f"timed out waiting for {what}")


def display_taken(n):
    """Whether an X server holds display n, or its socket file was left behind."""
    if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        return True
    with open("/proc/net/unix") as sockets:
        return f"@/tmp/.X11-unix/X{n}" in sockets.read()


class Desktop:
    """An X server with a window manager, torn down on exit."""

    def __init__(self, window_manager=True):
        self.window_manager = window_manager
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="minnow-ui-")

    def __enter__(self):
        self.display = self.start_xvfb()
        self.env = dict(os.environ)
        if "MINNOW_PRIVATE_BUS" not in os.environ:
            # Never the user's own session bus: players under test would hold its screen saver.
            self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", HOME=os.path.join(self.tmp, "home"),
                        XDG_RUNTIME_DIR=os.path.join(self.tmp, "run"), XDG_CONFIG_HOME=os.path.join(self.tmp, "config"))
        for d in ("home", "run", "config"):
            os.makedirs(os.path.join(self.tmp, d), mode=0o700)
        if self.window_manager:
            self.procs.append(subprocess.Popen(["openbox"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            wait_until(self.managing, what="openbox managing windows")
        return self

    def managing(self):
        """Whether the window manager manages a window mapped now: openbox names itself on
        the root window before it takes windows on, and a window mapped in between stays
        unmapped."""
        from Xlib import X, display  # python3-xlib
        connection = display.Display(self.display)
        try:
            screen = connection.screen()
            probe = screen.root.create_window(0, 0, 10, 10, 0, screen.root_depth)
            probe.map()
            wm_state = connection.intern_atom("WM_STATE")
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline:
                connection.sync()
                if probe.get_full_property(wm_state, X.AnyPropertyType):
                    return True
                time.sleep(0.02)
            return False
        finally:
            connection.close()

    def start_xvfb(self):
        """Starts Xvfb on a display that no server holds and returns its name. Without
        -noreset the server resets when its last client leaves (xdpyinfo, a moment later),
        and a client connecting then (openbox) is turned away. A display
        whose socket file was left behind, or that a server holds only by its abstract
        socket, would let this test's clients reach another server; a number another test
        takes at the same moment makes this Xvfb end, and the next number is tried."""
        n = 1000 + os.getpid() % 20000
        for _ in range(50):
            while display_taken(n):
                n += 1
            xvfb = subprocess.Popen(
                ["Xvfb", f":{n}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp",
                 "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            env = dict(os.environ, DISPLAY=f":{n}")

            def answers():
                if xvfb.poll() is not None:
                    return "ended"
                ok = subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0
                return "ready" if ok else None
            if wait_until(answers, what="Xvfb") == "ready":
                self.procs.append(xvfb)
                return f":{n}"
            n += 1
        raise AssertionError("no free display for Xvfb")

    def __exit__(self, *exc):
        # Asked to end first: Xvfb removes its lock file and socket only then.
        for p in reversed(self.procs):
            with contextlib.suppress(Exception):
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- input and output ---------------------------------------------------------------
    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                           timeout=30)
        if check and r.returncode != 0:
            raise AssertionError(f"xdotool {args}: {r.stderr}")
        return r.stdout.strip()

    def pointer(self):
        out = self.xdotool("getmouselocation", "--shell")
        values = dict(line.split("=") for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def move(self, x, y):
        # --sync waits for the pointer to move, forever if it is already there.
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1, repeat=1, hold=0.1):
        """Presses and releases as a hand does: the button stays down for a moment, long
        enough for the player's 10 ms polling to see it."""
        self.move(x, y)
        for i in range(repeat):
            self.xdotool("mousedown", button)
            time.sleep(hold)
            self.xdotool("mouseup", button)
            if i + 1 < repeat:
                time.sleep(0.05)

    def press(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("mousedown", button)

    def release(self, button=1):
        self.xdotool("mouseup", button)

    def key(self, *keys):
        self.xdotool("key", "--delay", 50, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 20, text)

    def screenshot(self):
        png = subprocess.run(["import", "-display", self.display, "-window", "root", "png:-"],
                             env=self.env, capture_output=True, check=True).stdout
        path = os.path.join(self.tmp, "shot.png")
        with open(path, "wb") as f:
            f.write(png)
        return Image.open(path).convert("RGB")

    def find_windows(self, name, visible=True):
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--name", f"^{name}$"]
        out = self.xdotool(*args, check=False)
        return [int(w) for w in out.split()] if out else []

    def wait_window(self, name, timeout=10.0, visible=True):
        return wait_until(lambda: self.find_windows(name, visible), timeout, what=f"window {name!r}")[0]

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=") for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def active_window(self):
        out = self.xdotool("getactivewindow", check=False)
        return int(out) if out else 0

    def xprop(self, window, prop):
        return subprocess.run(["xprop", "-id", str(window), prop], env=self.env,
                              capture_output=True, text=True).stdout

    def clipboard(self, text):
        p = subprocess.Popen(["xclip", "-selection", "clipboard"], stdin=subprocess.PIPE, env=self.env)
        p.communicate(text.encode())


def private_binary(desktop):
    """The player under a name of this test's own: one copy runs per program file name and
    user, so tests that run side by side must not share a name."""
    path = os.path.join(desktop.tmp, f"minnow-{os.getpid()}")
    if not os.path.exists(path):
        shutil.copy2(BINARY, path)
    return path


class Player:
    """The player process on a desktop."""

    def __init__(self, desktop, binary=None, extra_env=None, args=(), command=None):
        """command, when given, is the whole command line (e.g. the program under Wine)."""
        binary = binary or (None if command else private_binary(desktop))
        env = dict(desktop.env)
        env.update(extra_env or {})
        self.desktop = desktop
        self.binary = binary
        self.log_path = os.path.join(desktop.tmp, f"player-{time.monotonic_ns()}.log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(command or [binary, *args], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT)

    def wait_exit(self, timeout=10.0):
        return self.proc.wait(max(timeout, LEAST_PATIENCE))

    def running(self):
        return self.proc.poll() is None

    def kill(self, sig=signal.SIGKILL):
        with contextlib.suppress(ProcessLookupError):
            os.kill(self.proc.pid, sig)

    def output(self):
        self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.running():
            self.kill()
            self.proc.wait(30)  # a loaded machine may take seconds to reap it
        self.log.close()


def wait_transport(desktop, timeout=15.0):
    """The transport window, once mapped and faded in."""
    window = desktop.wait_window("Minnow Player", timeout)
    wait_until(lambda: faded_in(desktop, window), timeout, what="the fade-in")
    return window


def faded_in(desktop, window):
    """The window is fully opaque: the fade-in ends with the opacity at its full value (or
    the toolkit drops the property)."""
    opacity = desktop.xprop(window, "_NET_WM_WINDOW_OPACITY")
    return "not found" in opacity or opacity.strip().endswith("= 4294967295")


def make_media(folder, name, kind="video", seconds=3, size="320x240", rate=25):
    """A small clip made by ffmpeg: a test picture with a running counter, and a tone."""
    path = os.path.join(folder, name)
    video = ["-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}:duration={seconds}"]
    audio = ["-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}"]
    if kind == "audio":
        args = audio
    else:
        args = video + audio + ["-shortest"]
    subprocess.run(["ffmpeg", "-v", "error", "-y", *args, path], check=True)
    return path
