"""Soak: 10 minutes of playback of the benchmark clip, reopened through the dialog each time it
ends, while the video window is resized 1,000 times with xdotool windowsize; resident memory
(VmRSS) at the start and the end, sampled at the same point of each play."""
import os
import random
import subprocess
import sys
import time

from benchlib import CLIP_LAST_FRAME, FRAME_WATCH, Desktop, Minnow, bench_clip, open_file, status_kb

SECONDS = float(os.environ.get("BENCH_SOAK_SECONDS", "600"))
RESIZES = int(os.environ.get("BENCH_SOAK_RESIZES", "1000"))
SAMPLE_AFTER = 5.0  # seconds into each play when the memory is read


def main():
    clip = bench_clip()
    rng = random.Random(7)
    samples = []  # (seconds since start, play number, VmRSS kB)
    plays = resized = 0
    with Desktop() as d, Minnow(d) as m:
        video = None
        start = time.monotonic()
        interval = SECONDS * 0.9 / RESIZES  # the last plays keep up even when xdotool lags
        next_resize = start + 2
        while time.monotonic() - start < SECONDS:
            if video is not None:
                # the window is big enough for the bar code row (frame_watch's end detection)
                d.xdotool("windowsize", video, 300, 300, check=False)
            open_file(d, m.transport, clip)
            plays += 1
            video = video or m.video_window()
            watch = subprocess.Popen([FRAME_WATCH, "--window", str(video), "--last", str(CLIP_LAST_FRAME),
                                      "--inset", "4,15,4,4", "--quiet", "2", "--timeout", "45"],
                                     env=d.env, stdout=subprocess.PIPE, text=True)
            play_start = time.monotonic()
            sampled = False
            while watch.poll() is None:
                now = time.monotonic()
                if not sampled and now - play_start >= SAMPLE_AFTER:
                    samples.append((now - start, plays, status_kb(m.pid, "VmRSS")))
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
            if os.environ.get("BENCH_VERBOSE"):
                print(f"play {plays}: " + " | ".join(out.splitlines()), flush=True)
            if m.proc.poll() is not None:
                print(f"the player exited during play {plays} (status {m.proc.returncode})")
                return 1
        end_rss = status_kb(m.pid, "VmRSS")
        hwm = status_kb(m.pid, "VmHWM")
        elapsed = time.monotonic() - start
    first, last = samples[0], samples[-1]
    print(f"Soak: {elapsed:.0f} s, {plays} plays of the clip, {resized} resizes of the video window")
    print(f"VmRSS {SAMPLE_AFTER:.0f} s into play 1: {first[2] / 1024:.1f} MB; into play {last[1]}: "
          f"{last[2] / 1024:.1f} MB; growth {(last[2] - first[2]) / 1024:+.2f} MB "
          f"(at the end, after {elapsed:.0f} s: {end_rss / 1024:.1f} MB; peak {hwm / 1024:.1f} MB)")
    print("per play (s, play, MB): " + "  ".join(f"{t:.0f}:{p}:{kb / 1024:.1f}" for t, p, kb in samples))


if __name__ == "__main__":
    sys.exit(main())
