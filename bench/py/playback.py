"""Playback: CPU seconds (user + sys) and peak memory for the same 30 s 1280 x 720 H.264 30 fps
clip played to the end by minnow (opened through the dialog with xdotool), gst-play-1.0
(ximagesink), mpv --vo=x11 and ffplay -autoexit, in rounds that alternate the order; medians,
as ratios to gst-play-1.0. Frames: what each player's own counters say it dropped, and the
frames frame_watch read from the screen."""
import os
import re
import subprocess
import sys
import time

from benchlib import (BENCH_DIR, CLIP_LAST_FRAME, FRAME_WATCH, Desktop, Minnow, bench_clip, cpu_seconds,
                      gst_qos_drops, median, open_file, parse_watch, status_kb, table)

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
GST_BUS_LOG = {"GST_DEBUG": "GST_BUS:5", "GST_DEBUG_NO_COLOR": "1"}


def timed(d, args, extra_env, tmp, name):
    """Runs a player under frame_watch and /usr/bin/time: CPU, peak RSS, the watch."""
    times = os.path.join(tmp, f"{name}.time")
    env = dict(d.env, **extra_env)
    watch = subprocess.run([FRAME_WATCH, "--last", str(CLIP_LAST_FRAME), "--timeout", "90", "--",
                            "/usr/bin/time", "-f", "%U %S %M %e", "-o", times] + args,
                           env=env, capture_output=True, text=True)
    user, sys_, rss_kb, wall = open(times).read().split()[-4:]
    return {"cpu": float(user) + float(sys_), "rss": int(rss_kb) / 1024, "wall": float(wall),
            "watch": parse_watch(watch.stdout), "stderr": watch.stderr}


def gst_play(d, clip, tmp):
    log = os.path.join(tmp, "gst-play.gstlog")
    r = timed(d, ["gst-play-1.0", "-q", "--videosink=ximagesink", clip], dict(GST_BUS_LOG, GST_DEBUG_FILE=log),
              tmp, "gst-play")
    r["dropped"] = gst_qos_drops(log)[0]
    os.remove(log)
    return r


def mpv(d, clip, tmp):
    drops = os.path.join(tmp, "mpv.drops")
    r = timed(d, ["mpv", "--no-config", "--vo=x11", "--really-quiet",
                  f"--script={os.path.join(BENCH_DIR, 'py', 'mpv_drops.lua')}", clip],
              {"BENCH_MPV_DROPS": drops}, tmp, "mpv")
    counts = dict(line.split() for line in open(drops)) if os.path.exists(drops) else {}
    r["dropped"] = sum(int(v) for v in counts.values()) if counts else None
    return r


def ffplay(d, clip, tmp):
    r = timed(d, ["ffplay", "-autoexit", "-loglevel", "info", clip], {}, tmp, "ffplay")
    found = re.findall(r"fd=\s*(\d+)", r["stderr"])
    r["dropped"] = int(found[-1]) if found else None
    return r


def minnow(d, clip, tmp, binary=None, tag="a"):
    """Whole process: exec to the end of the clip, the start-up and the dialog included; the
    playback part from the dialog closing. The end: frame_watch sees the player rewind."""
    log = os.path.join(tmp, "minnow.gstlog")
    start = time.monotonic()
    with Minnow(d, dict(GST_BUS_LOG, GST_DEBUG_FILE=log), binary=binary, tag=tag) as m:
        before_open = cpu_seconds(m.pid)
        open_file(d, m.transport, clip)
        opened = cpu_seconds(m.pid)
        video = m.video_window()
        watch = subprocess.run([FRAME_WATCH, "--window", str(video), "--inset", "4,15,4,4", "--last",
                                str(CLIP_LAST_FRAME), "--quiet", "1.5", "--timeout", "60"],
                               env=d.env, capture_output=True, text=True)
        end = cpu_seconds(m.pid)
        rss = status_kb(m.pid, "VmHWM") / 1024
    r = {"cpu": end, "rss": rss, "wall": time.monotonic() - start, "play_cpu": end - opened,
         "startup_cpu": before_open, "dialog_cpu": opened - before_open, "watch": parse_watch(watch.stdout), "dropped": gst_qos_drops(log)[0]}
    os.remove(log)
    return r


PLAYERS = [("minnow", minnow), ("gst-play-1.0", gst_play), ("mpv", mpv), ("ffplay", ffplay)]
# BENCH_OTHER_MINNOW=/path/to/minnow adds another build of the player (a fix being tried) to
# the same rounds; BENCH_PLAYERS=minnow,gst-play-1.0 picks the players.
OTHER = os.environ.get("BENCH_OTHER_MINNOW")
if OTHER:
    PLAYERS.insert(1, ("minnow (other build)", lambda d, clip, tmp: minnow(d, clip, tmp, OTHER, "b")))
if os.environ.get("BENCH_PLAYERS"):
    PLAYERS = [p for p in PLAYERS if p[0] in os.environ["BENCH_PLAYERS"].split(",") or p[0].startswith("minnow (")]


def main():
    clip = bench_clip()
    results = {name: [] for name, _ in PLAYERS}
    with Desktop() as d:
        for k in range(ROUNDS):
            order = PLAYERS[k % len(PLAYERS):] + PLAYERS[:k % len(PLAYERS)]
            for name, run in order:
                r = run(d, clip, d.tmp)
                results[name].append(r)
                w = r["watch"]
                print(f"round {k + 1} {name}: cpu {r['cpu']:.2f} s, peak rss {r['rss']:.1f} MB, "
                      f"dropped {r['dropped']}, presented {w.get('presented')} (missing {w.get('missing')}, "
                      f"paints {w.get('paints')}, end {w.get('end')})", flush=True)
    base = median([r["cpu"] for r in results["gst-play-1.0"]])
    base_rss = median([r["rss"] for r in results["gst-play-1.0"]])
    rows = []
    for name, rs in results.items():
        cpu = median([r["cpu"] for r in rs])
        rss = median([r["rss"] for r in rs])
        presented = ", ".join(r["watch"].get("presented", "?") for r in rs)
        dropped = ", ".join(str(r["dropped"]) for r in rs)
        rows.append((name, f"{cpu:.2f}", f"{cpu / base:.2f}", f"{rss:.0f}", f"{rss / base_rss:.2f}", dropped,
                     presented))
    print(f"\nPlayback of {os.path.basename(clip)} (900 frames), {ROUNDS} rounds, medians")
    table(rows, ("player", "cpu s", "x gst-play", "peak MB", "x gst-play", "dropped (own count)",
                 "frames on screen"))
    for name, m in results.items():
        if name.startswith("minnow"):
            print(f"{name}: CPU of the start-up (to the transport window faded in) "
                  f"{median([r['startup_cpu'] for r in m]):.2f} s, of the dialog and the opening "
                  f"{median([r['dialog_cpu'] for r in m]):.2f} s, of the playback (dialog closed to the "
                  f"end) {median([r['play_cpu'] for r in m]):.2f} s")


if __name__ == "__main__":
    sys.exit(main())
