"""Idle: the CPU the player uses over 30 s with no medium loaded, from /proc/PID/stat
(utime + stime), as a share of one core; the main loop still wakes every 10 ms."""
import os
import sys
import time

from benchlib import TICK, Desktop, Minnow, cpu_seconds, status_kb

SECONDS = float(os.environ.get("BENCH_IDLE_SECONDS", "30"))


def switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def main():
    with Desktop() as d, Minnow(d) as m:
        time.sleep(1.0)  # past the fade-in and the first paints
        cpu0, sw0, t0 = cpu_seconds(m.pid), switches(m.pid), time.monotonic()
        time.sleep(SECONDS)
        cpu1, sw1, t1 = cpu_seconds(m.pid), switches(m.pid), time.monotonic()
        rss = status_kb(m.pid, "VmRSS")
        threads = len(os.listdir(f"/proc/{m.pid}/task"))
    wall = t1 - t0
    used = cpu1 - cpu0
    print(f"Idle, no medium, {wall:.1f} s: CPU {used:.2f} s (user + sys, {1 / TICK:.2f} s ticks) = "
          f"{100 * used / wall:.2f} % of one core; {(sw1 - sw0) / wall:.0f} context switches/s; "
          f"{threads} threads; RSS {rss / 1024:.1f} MB")


if __name__ == "__main__":
    sys.exit(main())
