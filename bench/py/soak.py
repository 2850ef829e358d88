"""Soak: 10 minutes of playback of the benchmark clip, reopened through the dialog each time it
ends, while the video window is resized 1,000 times with xdotool windowsize; resident memory
(VmRSS) at the start and the end.

The memory is read at the same point of every play, so that the readings compare: 2.5 s into
the play, with the video window at 300 x 300 (resizing starts after the reading; the frame
pictures a window paints grow with its size). Growth is the last reading less the first, and
the trend is a least-squares line through all readings."""
import os
import random
import subprocess
import sys
import time

from benchlib import CLIP_LAST_FRAME, FRAME_WATCH, Desktop, Minnow, bench_clip, open_file, status_kb

SECONDS = float(os.environ.get("BENCH_SOAK_SECONDS", "600"))
RESIZES = int(os.environ.get("BENCH_SOAK_RESIZES", "1000"))
SAMPLE_AFTER = 2.5  # seconds into each play
RESIZE_AFTER = 3.0


def slope(points):
    n = len(points)
    if n < 2:
        return 0.0
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0


def main():
    clip = bench_clip()
    rng = random.Random(7)
    samples = []  # (seconds since start, play number, VmRSS kB)
    parts = []  # the same readings split: anonymous, file-backed, shared (the X shm images)
    plays = resized = 0
    verbose = bool(os.environ.get("BENCH_VERBOSE"))
    with Desktop() as d, Minnow(d) as m:
        video = None
        start = time.monotonic()
        # Plays leave RESIZE_AFTER s each without resizing; the rest of the time is spread
        # over the resizes, a little faster than needed, since xdotool lags.
        interval = (SECONDS - (SECONDS / 31 + 1) * RESIZE_AFTER) * 0.9 / RESIZES
        while time.monotonic() - start < SECONDS:
            if video is not None:
                d.xdotool("windowsize", video, 300, 300, check=False)
            open_file(d, m.transport, clip)
            plays += 1
            video = video or m.video_window()
            watch = subprocess.Popen([FRAME_WATCH, "--window", str(video), "--inset", "4,15,4,4", "--last",
                                      str(CLIP_LAST_FRAME), "--quiet", "2", "--timeout", "45"],
                                     env=d.env, stdout=subprocess.PIPE, text=True)
            play_start = time.monotonic()
            sampled = False
            next_resize = play_start + RESIZE_AFTER
            while watch.poll() is None:
                now = time.monotonic()
                if not sampled and now - play_start >= SAMPLE_AFTER:
                    samples.append((now - start, plays, status_kb(m.pid, "VmRSS")))
                    parts.append({k: status_kb(m.pid, k) for k in ("RssAnon", "RssFile", "RssShmem")})
                    sampled = True
                if now >= next_resize and resized < RESIZES and now - start < SECONDS:
                    w, h = rng.randint(200, 1000), rng.randint(200, 700)
                    d.xdotool("windowsize", video, w, h, check=False)
                    resized += 1
                    next_resize += interval
                if now - start >= SECONDS:
                    watch.terminate()
                    break
                time.sleep(0.02)
            out = watch.communicate()[0]
            if verbose:
                print(f"play {plays}: " + " | ".join(out.splitlines()), flush=True)
            if m.proc.poll() is not None:
                print(f"the player exited during play {plays} (status {m.proc.returncode})")
                return 1
        end_rss = status_kb(m.pid, "VmRSS")
        hwm = status_kb(m.pid, "VmHWM")
        elapsed = time.monotonic() - start
    first, last = samples[0], samples[-1]
    trend = slope([(t, kb / 1024) for t, _, kb in samples]) * 60
    # The first reopen still warms caches up (the dialog's, the allocator's): the same figures
    # from the second play on.
    later = samples[1:] or samples
    later_trend = slope([(t, kb / 1024) for t, _, kb in later]) * 60
    print(f"Soak: {elapsed:.0f} s, {plays} plays of the clip, {resized} resizes of the video window")
    print(f"VmRSS {SAMPLE_AFTER} s into play 1: {first[2] / 1024:.1f} MB; into play {last[1]}: "
          f"{last[2] / 1024:.1f} MB; growth {(last[2] - first[2]) / 1024:+.2f} MB; trend {trend:+.2f} MB/min "
          f"(at the end: {end_rss / 1024:.1f} MB; peak {hwm / 1024:.1f} MB)")
    print(f"from play {later[0][1]} on: {later[0][2] / 1024:.1f} -> {last[2] / 1024:.1f} MB, growth "
          f"{(last[2] - later[0][2]) / 1024:+.2f} MB; trend {later_trend:+.2f} MB/min")
    print("parts, first -> last reading (MB): " + ", ".join(
        f"{k} {parts[0][k] / 1024:.1f} -> {parts[-1][k] / 1024:.1f}" for k in parts[0]))
    print("per play (s:play:MB): " + "  ".join(f"{t:.0f}:{p}:{kb / 1024:.1f}" for t, p, kb in samples))


if __name__ == "__main__":
    sys.exit(main())
