"""Idle: the CPU the player uses over 30 s with no medium loaded, as a share of one core, from
/proc/PID/task/*/schedstat (and utime + stime); the main loop still wakes every 10 ms. Measured
with the pointer away from the player's windows, then resting on the transport window. In the
same run, for comparison: bench/poll_client, a plain X client that sleeps 10 ms, asks for the
pointer once and drains its events, and the same client without the pointer question.
BENCH_OTHER_MINNOW=/path/to/minnow measures another build of the player in the same run."""
import os
import subprocess
import sys
import time

from benchlib import BUILD, Desktop, Minnow, cpu_seconds, status_kb

SECONDS = float(os.environ.get("BENCH_IDLE_SECONDS", "30"))
POLL_CLIENT = os.path.join(BUILD, "bench", "poll_client")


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


def player(d, binary, tag, label, results):
    with Minnow(d, binary=binary, tag=tag) as m:
        x, y, _, _ = d.geometry(m.transport)
        for where, point in (("pointer away", (2, 600)), ("pointer resting on the transport window",
                                                           (x + 150, y + 40))):
            d.move(*point)
            time.sleep(1.0)  # past the fade-in, the first paints, the pointer's own events
            results.append((f"{label}, {where}", *measure(m.pid)))
        rss = status_kb(m.pid, "VmRSS")
        threads = len(os.listdir(f"/proc/{m.pid}/task"))
    print(f"{label}: {threads} threads, RSS {rss / 1024:.1f} MB", flush=True)


def client(d, args, label, results):
    d.move(2, 600)  # away from its window at 0,0
    proc = subprocess.Popen([POLL_CLIENT] + args, env=d.env)
    try:
        time.sleep(1.0)
        results.append((label, *measure(proc.pid)))
    finally:
        proc.terminate()
        proc.wait(5)


def main():
    results = []
    with Desktop() as d:
        player(d, None, "a", "minnow", results)
        other = os.environ.get("BENCH_OTHER_MINNOW")
        if other:
            player(d, other, "b", "minnow (other build)", results)
        client(d, [], "poll_client (sleep 10 ms, XQueryPointer, drain events)", results)
        client(d, ["--no-query"], "poll_client --no-query (sleep 10 ms, drain events)", results)
    print(f"Idle, no medium, {SECONDS:.0f} s each")
    for where, used, ran, switches_per_s, wall in results:
        print(f"  {where}: {100 * ran / wall:.2f} % of one core ({ran:.3f} s on the CPU in {wall:.1f} s, "
              f"schedstat; utime + stime {used:.2f} s = {100 * used / wall:.2f} %); "
              f"{switches_per_s:.0f} context switches/s")


if __name__ == "__main__":
    sys.exit(main())
