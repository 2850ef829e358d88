#!/usr/bin/python3
"""CPU time of 8 s of playback: minnow.exe under Wine against Linux minnow, on the same
640 x 480 MPEG-4 AVI with MP3 sound, each opened through its open-file dialog under Xvfb
with openbox.

Usage: win32_playback_cpu.py WINDOWS_BUILD_FOLDER LINUX_MINNOW
Prints user + system seconds of the player process (and, under Wine, of its wineserver).
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WIN_BUILD, LINUX_MINNOW = sys.argv[1], sys.argv[2]
os.environ.setdefault("MINNOW_EXE", os.path.join(WIN_BUILD, "minnow.exe"))
os.environ.setdefault("MINNOW_WINEPREFIX", os.path.join(WIN_BUILD, "wineprefix"))
os.environ.setdefault("MINNOW_BINARY", LINUX_MINNOW)
sys.path.insert(0, os.path.join(HERE, "../tests/win32"))
sys.path.insert(0, os.path.join(HERE, "../tests/ui"))

import harness  # noqa: E402
import test_playback as linux_playback  # noqa: E402
import test_video_playback as win_playback  # noqa: E402
from wine_harness import WineDesktop, WinePlayer, wait_transport  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
SECONDS = 8


def cpu(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def clip(folder):
    return win_playback.make_media(folder, "bench.avi",
                                   "-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=20",
                                   "-f", "lavfi", "-i", "sine=frequency=440:duration=20",
                                   "-c:v", "mpeg4", "-q:v", "4", "-c:a", "libmp3lame", "-shortest")


def measure(pids):
    time.sleep(1.0)  # past the start
    before = [cpu(p) for p in pids]
    time.sleep(SECONDS)
    return [cpu(p) - b for p, b in zip(pids, before)]


def wineserver_pid(desktop):
    out = subprocess.run(["pgrep", "-f", "wineserver"], capture_output=True, text=True).stdout
    for pid in map(int, out.split()):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={desktop.prefix}".encode() in f.read():
                    return pid
        except OSError:
            pass
    return None


def windows_run():
    with WineDesktop() as d, WinePlayer(d) as player:
        path = clip(d.tmp)
        transport = wait_transport(d)
        win_playback.open_file(d, transport, path)
        pids = [player.proc.pid]
        server = wineserver_pid(d)
        if server:
            pids.append(server)
        return measure(pids)


def linux_run():
    with harness.Desktop() as d, harness.Player(d) as player:
        path = clip(d.tmp)
        transport = harness.wait_transport(d)
        linux_playback.open_file(d, transport, path)
        return measure([player.proc.pid])


def main():
    win = windows_run()
    print(f"minnow.exe under Wine: {win[0]:.2f} s CPU for {SECONDS} s of playback"
          + (f" (+ wineserver {win[1]:.2f} s)" if len(win) > 1 else ""))
    lin = linux_run()
    print(f"Linux minnow:          {lin[0]:.2f} s CPU for {SECONDS} s of playback")


if __name__ == "__main__":
    main()
