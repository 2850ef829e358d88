"""Playback: CPU seconds (user + sys) and peak memory for one H.264 clip (video only, made by
ffmpeg) played to the end by minnow (opened through the dialog with xdotool), gst-play-1.0
(ximagesink) and mpv --vo=x11 (ffplay -autoexit on request), in rounds that alternate the
order; medians, as ratios to gst-play-1.0 (to mpv in full screen, where gst-play has no
such mode). Frames: what each player's own counters say it dropped, and the frames frame_watch
read from the screen.

    bench/playback [--size WxH] [--rate FPS] [--seconds S] [--fullscreen] [--screen WxH]
                   [--subtitles track|side]

Defaults: 1280x720, 30 fps, 30 s, windowed. Windowed, the screen is 1280 x 1024 or larger, so
that the window fits at the picture's own size. In full screen minnow gets Alt+Enter once the
video window is up and mpv runs with --fs; both fill the screen (1280 x 1024 unless told).
The X server's CPU during each player's run is reported beside the player's: work a player
hands to the server (scaling, copying) is not saved.

With --subtitles minnow plays the clip with a line of text on screen three quarters of the
time (1.5 s shown, 0.5 s not, two lines, the whole clip), against the same clip without, in
the same rounds: `track` as the clip's own SubRip track (Matroska), `side` as an .srt beside
it."""
import argparse
import copy
import os
import re
import subprocess
import sys
import time

from benchlib import (BENCH_DIR, FRAME_WATCH, MEDIA_CACHE, Desktop, Minnow, bench_clip, cpu_seconds, gst_qos_drops,
                      median, open_file, parse_watch, status_kb, table)

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))
GST_BUS_LOG = {"GST_DEBUG": "GST_BUS:5", "GST_DEBUG_NO_COLOR": "1"}


class Clip:
    def __init__(self, args):
        self.size = tuple(int(v) for v in args.size.lower().split("x"))
        self.rate, self.seconds, self.fullscreen = args.rate, args.seconds, args.fullscreen
        w, h = self.size
        # Windowed, the screen holds the whole window at the picture's own size, as a user's would.
        self.screen = (tuple(int(v) for v in args.screen.lower().split("x")) if args.screen else
                       (1280, 1024) if self.fullscreen else (max(1280, w + 64), max(1024, h + 64)))
        self.frames = self.rate * self.seconds
        self.last = self.frames - 1
        self.path = bench_clip(self.size, self.rate, self.seconds)
        self.timeout = str(2 * self.seconds + 30)


def cue_file(path, seconds):
    """A SubRip file with a cue from 2k + 0.5 s to 2k + 2 s for every k of the clip's length."""
    stamp = lambda ms: f"{ms // 3600000:02d}:{ms // 60000 % 60:02d}:{ms // 1000 % 60:02d},{ms % 1000:03d}"
    with open(path, "w") as f:
        for k in range(seconds // 2):
            start = k * 2000 + 500
            f.write(f"{k + 1}\n{stamp(start)} --> {stamp(start + 1500)}\n"
                    f"Line {k + 1} of the benchmark's subtitles,\nwith a second line below it\n\n")


def subtitled(clip, kind):
    """The clip with subtitles of that kind: its own track (Matroska) or a side file."""
    base = os.path.splitext(os.path.basename(clip.path))[0]
    folder = os.path.join(MEDIA_CACHE, f"subtitles-{kind}")
    os.makedirs(folder, exist_ok=True)
    srt = os.path.join(folder, f"{base}.srt")
    cue_file(srt, clip.seconds)
    other = copy.copy(clip)
    if kind == "side":
        other.path = os.path.join(folder, f"{base}.mp4")
        if not os.path.exists(other.path):
            os.symlink(clip.path, other.path)
        return other
    other.path = os.path.join(folder, f"{base}.mkv")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", clip.path, "-i", srt, "-map", "0:v", "-map", "1:s",
                    "-c:v", "copy", "-c:s", "srt", other.path], check=True)
    os.remove(srt)
    return other


def letterbox(clip, screen):
    """Where a player that keeps the aspect ratio shows the picture in full screen."""
    w, h = clip.size
    scale = min(screen[0] / w, screen[1] / h)
    pw, ph = round(w * scale), round(h * scale)
    return f"{(screen[0] - pw) // 2},{(screen[1] - ph) // 2},{pw},{ph}"


def timed(d, args, extra_env, clip, name, rect=None):
    """Runs a player under frame_watch and /usr/bin/time: CPU, peak RSS, the watch."""
    times = os.path.join(d.tmp, f"{name}.time")
    env = dict(d.env, **extra_env)
    where = ["--rect", rect] if rect else []
    watch = subprocess.run([FRAME_WATCH, "--last", str(clip.last), "--timeout", clip.timeout] + where + ["--",
                            "/usr/bin/time", "-f", "%U %S %M %e", "-o", times] + args,
                           env=env, capture_output=True, text=True)
    user, sys_, rss_kb, wall = open(times).read().split()[-4:]
    return {"cpu": float(user) + float(sys_), "rss": int(rss_kb) / 1024, "wall": float(wall),
            "watch": parse_watch(watch.stdout), "stderr": watch.stderr}


def gst_play(d, clip):
    log = os.path.join(d.tmp, "gst-play.gstlog")
    r = timed(d, ["gst-play-1.0", "-q", "--videosink=ximagesink", clip.path],
              dict(GST_BUS_LOG, GST_DEBUG_FILE=log), clip, "gst-play")
    r["dropped"] = gst_qos_drops(log)[0]
    os.remove(log)
    return r


def mpv(d, clip):
    drops = os.path.join(d.tmp, "mpv.drops")
    r = timed(d, ["mpv", "--no-config", "--vo=x11", "--really-quiet"] + (["--fs"] if clip.fullscreen else []) +
              [f"--script={os.path.join(BENCH_DIR, 'py', 'mpv_drops.lua')}", clip.path],
              {"BENCH_MPV_DROPS": drops}, clip, "mpv", letterbox(clip, clip.screen) if clip.fullscreen else None)
    counts = dict(line.split() for line in open(drops)) if os.path.exists(drops) else {}
    r["dropped"] = sum(int(v) for v in counts.values()) if counts else None
    if os.path.exists(drops):
        os.remove(drops)
    return r


def ffplay(d, clip):
    r = timed(d, ["ffplay", "-autoexit", "-loglevel", "info"] + (["-fs"] if clip.fullscreen else []) + [clip.path],
              {}, clip, "ffplay", letterbox(clip, clip.screen) if clip.fullscreen else None)
    found = re.findall(r"fd=\s*(\d+)", r["stderr"])
    r["dropped"] = int(found[-1]) if found else None
    return r


def minnow(d, clip, binary=None, tag="a"):
    """Whole process: exec to the end of the clip, the start-up and the dialog included; the
    playback part from the dialog closing. The end: frame_watch sees the player rewind."""
    log = os.path.join(d.tmp, "minnow.gstlog")
    start = time.monotonic()
    with Minnow(d, dict(GST_BUS_LOG, GST_DEBUG_FILE=log), binary=binary, tag=tag) as m:
        before_open = cpu_seconds(m.pid)
        open_file(d, m.transport, clip.path)
        opened = cpu_seconds(m.pid)
        video = m.video_window()
        # Watched from the start; in full screen the window grows to the screen and the
        # picture with it (the watch re-reads the window's size at every change).
        watch = subprocess.Popen([FRAME_WATCH, "--window", str(video), "--inset", "4,15,4,4", "--last",
                                  str(clip.last), "--quiet", "1.5", "--timeout", clip.timeout],
                                 env=d.env, stdout=subprocess.PIPE, text=True)
        if clip.fullscreen:
            d.xdotool("windowactivate", "--sync", video, check=False)
            d.key("alt+Return")
        out, _ = watch.communicate()
        end = cpu_seconds(m.pid)
        rss = status_kb(m.pid, "VmHWM") / 1024
    r = {"cpu": end, "rss": rss, "wall": time.monotonic() - start, "play_cpu": end - opened,
         "startup_cpu": before_open, "dialog_cpu": opened - before_open, "watch": parse_watch(out),
         "dropped": gst_qos_drops(log)[0]}
    os.remove(log)
    return r


def players(fullscreen, subtitles=None):
    if subtitles:
        # The same player on the same pictures, with and without the text.
        return [("minnow, subtitles", lambda d, clip: minnow(d, subtitles)), ("minnow, none", minnow)]
    chosen = [("minnow", minnow), ("gst-play-1.0", gst_play), ("mpv", mpv), ("ffplay", ffplay)]
    # BENCH_OTHER_MINNOW=/path/to/minnow adds another build of the player (a fix being tried) to
    # the same rounds; BENCH_PLAYERS=minnow,gst-play-1.0,mpv,ffplay picks the players.
    other = os.environ.get("BENCH_OTHER_MINNOW")
    if other:
        chosen.insert(1, ("minnow (other build)", lambda d, clip: minnow(d, clip, other, "b")))
    wanted = os.environ.get("BENCH_PLAYERS", "minnow,mpv" if fullscreen else "minnow,gst-play-1.0,mpv").split(",")
    return [p for p in chosen if p[0] in wanted or p[0].startswith("minnow (")]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", default="1280x720", help="picture size, WxH")
    parser.add_argument("--rate", type=int, default=30, help="frames per second")
    parser.add_argument("--seconds", type=int, default=30, help="length of the clip")
    parser.add_argument("--fullscreen", action="store_true", help="play full screen (minnow: Alt+Enter, mpv --fs)")
    parser.add_argument("--screen", help="the screen's size, WxH")
    parser.add_argument("--subtitles", choices=("track", "side"), help="minnow with and without subtitles")
    args = parser.parse_args()
    clip = Clip(args)
    chosen = players(clip.fullscreen, subtitled(clip, args.subtitles) if args.subtitles else None)
    results = {name: [] for name, _ in chosen}
    w, h = clip.size
    screen = clip.screen
    with Desktop(screen=screen) as d:
        server = d.procs[0].pid
        for k in range(ROUNDS):
            order = chosen[k % len(chosen):] + chosen[:k % len(chosen)]
            for name, run in order:
                server_before = cpu_seconds(server)
                r = run(d, clip)
                r["server"] = cpu_seconds(server) - server_before
                results[name].append(r)
                seen = r["watch"]
                print(f"round {k + 1} {name}: cpu {r['cpu']:.2f} s (X server {r['server']:.2f} s), "
                      f"peak rss {r['rss']:.1f} MB, "
                      f"dropped {r['dropped']}, presented {seen.get('presented')} (missing {seen.get('missing')}, "
                      f"paints {seen.get('paints')}, end {seen.get('end')}; in full screen from frame "
                      f"{seen.get('full_first')}, missed {seen.get('full_missing')})", flush=True)
    base_name = next((n for n in ("mpv" if clip.fullscreen else "gst-play-1.0", "gst-play-1.0", "mpv",
                                  "minnow, none")
                      if n in results), chosen[0][0])
    base = median([r["cpu"] for r in results[base_name]])
    base_both = median([r["cpu"] + r["server"] for r in results[base_name]])
    base_rss = median([r["rss"] for r in results[base_name]])
    rows = []
    for name, rs in results.items():
        cpu = median([r["cpu"] for r in rs])
        both = median([r["cpu"] + r["server"] for r in rs])
        rss = median([r["rss"] for r in rs])
        presented = ", ".join(r["watch"].get("presented", "?") for r in rs)
        dropped = ", ".join(str(r["dropped"]) for r in rs)
        missing = ", ".join(r["watch"].get("full_missing" if clip.fullscreen else "missing", "?") for r in rs)
        rows.append((name, f"{cpu:.2f}", f"{cpu / base:.2f}", f"{both:.2f}", f"{both / base_both:.2f}", f"{rss:.0f}", f"{rss / base_rss:.2f}", dropped,
                     presented, missing))
    mode = "full screen" if clip.fullscreen else "windowed"
    print(f"\nPlayback of {w} x {h}, {clip.rate} fps, {clip.seconds} s ({clip.frames} frames), {mode} on a "
          f"{screen[0]} x {screen[1]} screen; "
          f"{ROUNDS} rounds, medians")
    table(rows, ("player", "cpu s", f"x {base_name}", "with X server s", f"x {base_name}", "peak MB",
                 f"x {base_name}", "dropped (own count)", "frames on screen",
                 "missed in full screen" if clip.fullscreen else "missing"))
    for name, m in results.items():
        if name.startswith("minnow"):
            print(f"{name}: CPU of the start-up (to the transport window faded in) "
                  f"{median([r['startup_cpu'] for r in m]):.2f} s, of the dialog and the opening "
                  f"{median([r['dialog_cpu'] for r in m]):.2f} s, of the playback (dialog closed to the "
                  f"end) {median([r['play_cpu'] for r in m]):.2f} s")


if __name__ == "__main__":
    sys.exit(main())
