"""Idle: the CPU the player uses over 30 s with no medium loaded, from /proc/PID/stat
(utime + stime), as a share of one core; the main loop still wakes every 10 ms. Measured twice:
with the pointer away from the player's windows, then resting on the transport window (the
main loop asks the X server about the pointer on every pass, and more when it is over ours)."""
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


def run_ns(pid):
    """CPU time of all the process's threads in ns (/proc/PID/task/*/schedstat): finer than the
    stat ticks, and right here, where the threads live as long as the measurement."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total


def measure(m):
    cpu0, ns0, sw0, t0 = cpu_seconds(m.pid), run_ns(m.pid), switches(m.pid), time.monotonic()
    time.sleep(SECONDS)
    cpu1, ns1, sw1, t1 = cpu_seconds(m.pid), run_ns(m.pid), switches(m.pid), time.monotonic()
    return cpu1 - cpu0, (ns1 - ns0) / 1e9, (sw1 - sw0) / (t1 - t0), t1 - t0


def main():
    results = []
    with Desktop() as d, Minnow(d) as m:
        x, y, _, _ = d.geometry(m.transport)
        for where, point in (("pointer away from the player", (2, 2)),
                             ("pointer resting on the transport window", (x + 150, y + 40))):
            d.move(*point)
            time.sleep(1.0)  # past the fade-in, the first paints, the pointer's own events
            results.append((where, *measure(m)))
        rss = status_kb(m.pid, "VmRSS")
        threads = len(os.listdir(f"/proc/{m.pid}/task"))
    print(f"Idle, no medium ({threads} threads, RSS {rss / 1024:.1f} MB)")
    for where, used, ran, switches_per_s, wall in results:
        print(f"  {where}: {100 * ran / wall:.2f} % of one core ({ran:.3f} s on the CPU in {wall:.1f} s, "
              f"schedstat; utime + stime {used:.2f} s = {100 * used / wall:.2f} %); "
              f"{switches_per_s:.0f} context switches/s")


if __name__ == "__main__":
    sys.exit(main())
