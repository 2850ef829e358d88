"""Idle: the CPU the player uses over 30 s with nothing to do, as a share of one core, from
/proc/PID/task/*/schedstat (and utime + stime), and its wake-ups a second across all its
threads (voluntary and involuntary context switches). Measured with no medium (the pointer
away from the player's windows, then resting on the transport window) and paused with a clip.
In the same run, for comparison: bench/poll_client, a plain X client that sleeps 10 ms a pass
and drains its events (the 10 ms sleep loop the player's figures are set against), the same
client asking for the pointer once a pass, and mpv --idle with its window up.
BENCH_OTHER_MINNOW=/path/to/minnow measures another build of the player in the same run."""
import os
import subprocess
import sys
import time

from benchlib import BUILD, Desktop, Minnow, bench_clip, cpu_seconds, open_file, status_kb, wait_until

SECONDS = float(os.environ.get("BENCH_IDLE_SECONDS", "30"))
POLL_CLIENT = os.path.join(BUILD, "bench", "poll_client")
SLEEP_LOOP = "poll_client --no-query (sleep 10 ms, drain events)"


def switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def run_ns(pid):
    """CPU time of all the process's threads in ns (/proc/PID/task/*/schedstat): finer than the
    stat ticks, and right here, where the threads live as long as the measurement."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total


def measure(pid):
    cpu0, ns0, sw0, t0 = cpu_seconds(pid), run_ns(pid), switches(pid), time.monotonic()
    time.sleep(SECONDS)
    cpu1, ns1, sw1, t1 = cpu_seconds(pid), run_ns(pid), switches(pid), time.monotonic()
    return cpu1 - cpu0, (ns1 - ns0) / 1e9, (sw1 - sw0) / (t1 - t0), t1 - t0


def settle():
    time.sleep(1.0)  # past the fade-in, the first paints, the pointer's own events


def player(d, binary, tag, label, results):
    with Minnow(d, binary=binary, tag=tag) as m:
        x, y, _, _ = d.geometry(m.transport)
        for where, point in (("no medium, pointer away", (2, 600)),
                             ("no medium, pointer resting on the transport window", (x + 150, y + 40))):
            d.move(*point)
            settle()
            results.append((f"{label}, {where}", *measure(m.pid)))
        open_file(d, m.transport, bench_clip())
        m.video_window()
        d.xdotool("windowactivate", "--sync", m.transport, check=False)
        d.key("space")  # pauses, as the transport window's space bar does
        d.move(2, 600)
        settle()
        results.append((f"{label}, paused with a clip, pointer away", *measure(m.pid)))
        rss = status_kb(m.pid, "VmRSS")
        threads = len(os.listdir(f"/proc/{m.pid}/task"))
    print(f"{label}: {threads} threads, RSS {rss / 1024:.1f} MB", flush=True)


def other(d, args, label, results, window=None):
    d.move(2, 600)  # away from its window at 0,0
    proc = subprocess.Popen(args, env=d.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if window:
            wait_until(lambda: d.find_windows(pid=proc.pid), 15, what=window)
        settle()
        results.append((label, *measure(proc.pid)))
    finally:
        proc.terminate()
        proc.wait(5)


def main():
    results = []
    with Desktop() as d:
        player(d, None, "a", "minnow", results)
        other_build = os.environ.get("BENCH_OTHER_MINNOW")
        if other_build:
            player(d, other_build, "b", "minnow (other build)", results)
        other(d, [POLL_CLIENT, "--no-query"], SLEEP_LOOP, results)
        other(d, [POLL_CLIENT], "poll_client (sleep 10 ms, XQueryPointer, drain events)", results)
        other(d, ["mpv", "--no-config", "--idle=yes", "--force-window=yes", "--vo=x11"],
              "mpv --idle=yes --force-window=yes", results, window="mpv's window")
    loop = next(r for r in results if r[0] == SLEEP_LOOP)
    print(f"Idle, {SECONDS:.0f} s each; CPU as a share of one core (schedstat of all threads), and "
          f"as a ratio to the 10 ms sleep loop's")
    for where, used, ran, switches_per_s, wall in results:
        print(f"  {where}: {100 * ran / wall:.3f} % ({ran * 1000:.0f} ms on the CPU in {wall:.1f} s, "
              f"{ran / loop[2]:.2f} x the sleep loop; utime + stime {used:.2f} s); "
              f"{switches_per_s:.1f} wake-ups/s")


if __name__ == "__main__":
    sys.exit(main())
