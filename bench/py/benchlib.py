"""Shared parts of the bench/ commands: a private X desktop, the player under a name of its
own, the benchmark clip, driving the open-file dialog, and reading a process's CPU and memory
from /proc.

Benchmarks measure; they never fail. Each command prints its figures as a small table.
"""
import contextlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# A benchmark ended by SIGTERM still takes its X server and players down.
signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

BENCH_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("BENCH_BUILD", "/tmp/build-bench")
MINNOW = os.environ.get("MINNOW_BINARY", os.path.join(BUILD, "minnow"))
MAP_WATCH = os.path.join(BUILD, "bench", "map_watch")
FRAME_WATCH = os.path.join(BUILD, "bench", "frame_watch")
MEDIA_CACHE = "/tmp/minnow-bench-media"
CLIP_SECONDS, CLIP_RATE, CLIP_SIZE = 30, 30, (1280, 720)
CLIP_LAST_FRAME = CLIP_SECONDS * CLIP_RATE - 1
TICK = os.sysconf("SC_CLK_TCK")

# Waiting and driving the open-file dialog work as in the UI tests.
sys.path.insert(0, os.path.join(BENCH_DIR, "..", "tests", "ui"))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from test_playback import open_file  # noqa: E402


class Desktop(harness.Desktop):
    """Xvfb (1280 x 1024 unless told) with openbox on the lowest free display (below 10 unless
    the machine is crowded: mpv treats :10 and above as remote), a fresh home and runtime folder;
    torn down on exit. Input, screenshots and window look-ups are the UI tests' own."""

    def __init__(self, window_manager=True, screen=(1280, 1024)):
        self.window_manager = window_manager
        self.screen = screen
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="minnow-bench-")

    def __enter__(self):
        # -displayfd: the server takes the lowest free display itself, so benchmarks running
        # side by side never share one.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 f"{self.screen[0]}x{self.screen[1]}x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.procs.append(xvfb)
        self.display, self.env = f":{number}", self._env(number)
        if int(number) >= 10:
            print(f"warning: display :{number}; mpv treats :10 and above as remote", file=sys.stderr)
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0,
                   10, what="Xvfb")
        if self.window_manager:
            self.procs.append(subprocess.Popen(["openbox"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            time.sleep(0.5)
        return self

    def _env(self, n):
        env = dict(os.environ)
        env.update(DISPLAY=f":{n}", QT_QPA_PLATFORM="xcb", HOME=os.path.join(self.tmp, "home"),
                   XDG_RUNTIME_DIR=os.path.join(self.tmp, "run"),
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                   XDG_CACHE_HOME=os.path.join(self.tmp, "cache"))
        for d in ("home", "run", "config", "cache"):
            os.makedirs(os.path.join(self.tmp, d), mode=0o700, exist_ok=True)
        return env

    def __exit__(self, *exc):
        # SIGTERM: Xvfb removes its lock file and socket only when it ends on its own.
        for p in reversed(self.procs):
            with contextlib.suppress(Exception):
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def find_windows(self, name=None, visible=True, pid=None):
        args = ["search"] + (["--onlyvisible"] if visible else [])
        if pid is not None:
            args += ["--pid", pid]
        if name is not None:
            args += ["--name", f"^{name}$"]
        out = self.xdotool(*args, check=False)
        return [int(w) for w in out.split()] if out else []

    def wait_window(self, name, timeout=15.0):
        return wait_until(lambda: self.find_windows(name), timeout, what=f"window {name!r}")[0]

    def title(self, window):
        return self.xdotool("getwindowname", window, check=False)


def private_minnow(desktop, binary=None, tag="a"):
    """The player under a name of its own: one copy runs per program file name and user, and
    other engineers' players may be running on this machine."""
    path = os.path.join(desktop.tmp, f"minnow-bench-{os.getpid()}-{tag}")
    if not os.path.exists(path):
        shutil.copy2(binary or MINNOW, path)
    return path


BAR_BLOCKS, BAR_BITS = 14, 12  # as in frame_watch.c


def bench_clip(size=CLIP_SIZE, rate=CLIP_RATE, seconds=CLIP_SECONDS):
    """An H.264 clip, video only, made once by ffmpeg and kept (30 s 1280 x 720 at 30 fps unless
    told). Its top sixth carries the frame number as a bar code for frame_watch: fourteen
    blocks, 0..11 the bits (white = 1), 12 white, 13 black."""
    os.makedirs(MEDIA_CACHE, exist_ok=True)
    w, h = size
    path = os.path.join(MEDIA_CACHE, f"bar{BAR_BLOCKS}-{w}x{h}-{rate}fps-{seconds}s.mp4")
    if os.path.exists(path):
        return path
    if rate * seconds > 1 << BAR_BITS:
        raise ValueError(f"{rate * seconds} frames do not fit the {BAR_BITS}-bit bar code")
    band = h // 6
    chain = [f"testsrc2=size={w}x{h}:rate={rate}:duration={seconds}",
             f"drawbox=x=0:y=0:w={w}:h={band}:color=black:t=fill"]
    for b in range(BAR_BITS + 1):
        x0, x1 = b * w // BAR_BLOCKS, (b + 1) * w // BAR_BLOCKS
        enable = f":enable='mod(floor(n/{1 << b}),2)'" if b < BAR_BITS else ""
        chain.append(f"drawbox=x={x0}:y=0:w={x1 - x0}:h={band}:color=white:t=fill{enable}")
    tmp = path + ".part.mp4"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", ",".join(chain), "-c:v", "libx264",
                    "-preset", "medium", "-pix_fmt", "yuv420p", "-g", str(2 * rate), tmp], check=True)
    os.replace(tmp, path)
    return path


class Minnow:
    """The player on a desktop: started, its transport window found once faded in."""

    def __init__(self, desktop, extra_env=None, log=None, binary=None, tag="a"):
        env = dict(desktop.env)
        env.update(extra_env or {})
        self.desktop = desktop
        self.log = open(log or os.devnull, "w")
        self.proc = subprocess.Popen([private_minnow(desktop, binary, tag)], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        self.pid = self.proc.pid
        self.transport = desktop.wait_window("Minnow Player")
        time.sleep(0.7)  # the fade-in

    def video_window(self):
        """The other visible top-level window of the process (not the transport, no dialog)."""
        def find():
            for w in self.desktop.find_windows(pid=self.pid):
                if w != self.transport and self.desktop.title(w) not in ("Minnow Player", "Open"):
                    return w
            return None
        return wait_until(find, 10, what="the video window")

    def quit(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.quit()


def cpu_seconds(pid):
    """User + system CPU of a process and of its waited-for children, from /proc/PID/stat."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    utime, stime, cutime, cstime = (int(v) for v in fields[11:15])
    return (utime + stime + cutime + cstime) / TICK


def status_kb(pid, key):
    """A kB value (VmRSS, VmHWM, ...) from /proc/PID/status."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def median(values):
    return statistics.median(values) if values else float("nan")


def parse_watch(text):
    """frame_watch's "key value" lines as a dict (values kept as text)."""
    out = {}
    for line in text.splitlines():
        key, _, value = line.partition(" ")
        out[key] = value
    return out


def gst_qos_drops(log_path):
    """Frames dropped by a GStreamer pipeline, from its QoS messages (GST_DEBUG=GST_BUS:5): the
    highest count each element reported, summed. A message bubbling up through nested bins is
    logged once per bus; the per-element maximum counts it once."""
    drops = {}
    if not os.path.exists(log_path):
        return None
    with open(log_path, errors="replace") as f:
        for line in f:
            if "posting on bus qos message" not in line:
                continue
            element = line.split("element '", 1)[1].split("'", 1)[0] if "element '" in line else "?"
            if "dropped=(guint64)" in line:
                n = int(line.split("dropped=(guint64)", 1)[1].split(";", 1)[0].split(",", 1)[0])
                drops[element] = max(drops.get(element, 0), n)
    return sum(drops.values()), drops


def table(rows, header):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(str(v).rjust(w) if i else str(v).ljust(w) for i, (v, w) in enumerate(zip(r, widths)))
    print(line(header))
    for r in rows:
        print(line(r))
