"""Start-up: from exec to the first map of the transport window (the fade-in starts at the map,
so it is excluded), against mpv's first window, alternating, medians of 10 after 2 warm-ups;
then first starts with an empty GStreamer registry, reported apart."""
import os
import subprocess
import sys

from benchlib import MAP_WATCH, Desktop, median, private_minnow, table

RUNS = int(os.environ.get("BENCH_RUNS", "10"))
WARMUPS = 2
FRESH_RUNS = int(os.environ.get("BENCH_FRESH_RUNS", "5"))
MPV = ["mpv", "--no-config", "--idle=yes", "--force-window=yes", "--vo=x11", "--really-quiet"]


def map_ms(d, args, name=None, env=None):
    watch = [MAP_WATCH, "--timeout", "20"] + (["--name", name] if name else []) + ["--"] + args
    r = subprocess.run(watch, env=env or d.env, capture_output=True, text=True)
    value = r.stdout.split()[-1] if r.stdout.split() else "timeout"
    if value == "timeout":
        raise RuntimeError(f"no window from {args[0]}: {r.stderr.strip()}")
    return float(value)


def main():
    with Desktop() as d:
        minnow = private_minnow(d)
        players = [("minnow", lambda env=None: map_ms(d, [minnow], "Minnow Player", env)),
                   ("mpv", lambda env=None: map_ms(d, MPV, None, env))]
        times = {name: [] for name, _ in players}
        for i in range(WARMUPS + RUNS):
            for name, run in players if i % 2 == 0 else reversed(players):
                t = run()
                if i >= WARMUPS:
                    times[name].append(t)
        fresh = []
        for i in range(FRESH_RUNS):
            env = dict(d.env, GST_REGISTRY_1_0=os.path.join(d.tmp, f"fresh-registry-{i}.bin"))
            fresh.append(players[0][1](env))
        warm_minnow = median(times["minnow"])

    print(f"Start-up, exec to first window mapped (ms), {RUNS} runs each after {WARMUPS} warm-ups, alternating")
    rows = [(n, f"{median(v):.1f}", f"{min(v):.1f}", f"{max(v):.1f}") for n, v in times.items()]
    table(rows, ("player", "median", "min", "max"))
    print(f"ratio minnow / mpv (medians): {median(times['minnow']) / median(times['mpv']):.2f}")
    print(f"minnow, first start with an empty GStreamer registry ({FRESH_RUNS} runs, each a fresh "
          f"GST_REGISTRY_1_0 file): median {median(fresh):.1f} ms, min {min(fresh):.1f}, max {max(fresh):.1f}; "
          f"{median(fresh) - warm_minnow:+.1f} ms over a warm start")
    print("all runs (ms): " + "; ".join(f"{n}: " + " ".join(f"{t:.1f}" for t in v) for n, v in times.items())
          + "; fresh registry: " + " ".join(f"{t:.1f}" for t in fresh))


if __name__ == "__main__":
    sys.exit(main())
