#!/usr/bin/env bash
# Whole-process start-up, exit and memory of the headless game, each beside its floor: the time
# from exec to the first finished frame (every frame drawn, as in a window), from the end of the
# last frame to the process being gone, and the peak resident memory of a run that draws a
# returning player's hub. The floor is bench/startup_floor.cpp (bench_startup_floor): a bare
# program that opens the same off-screen GL context and draws one frame. The game and the floor
# run in turn, pair by pair, so a change in the machine's load reaches both; the ratio column is
# the median of the pairs' ratios.
# Reports the median (and range) of N runs (default 15) per language.
# Usage: bench/startup.sh [binary] [runs] [extra game options, e.g. --quality low]
#        (the floor is taken from bench/bench_startup_floor beside the binary, or $FLOOR)
set -euo pipefail
bin=${1:-build/test/nailsalon}
runs=${2:-15}
shift $(( $# > 2 ? 2 : $# ))
floor=${FLOOR:-$(dirname "$bin")/bench/bench_startup_floor}
exec python3 - "$bin" "$floor" "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

binary, floor, runs, extra = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
env = dict(os.environ, NAILSALON_TIMING="1", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
env.pop("DISPLAY", None)
env.pop("WAYLAND_DISPLAY", None)

def run(args):
    start = time.time_ns()
    p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    gone = time.time_ns()
    marks = dict(line.split()[1:3] for line in err.splitlines() if line.startswith("timing: "))
    if status != 0 or "first-frame" not in marks or "run-end" not in marks:
        sys.exit(f"run failed ({status}): {' '.join(args)}\n{err}")
    return ((int(marks["first-frame"]) - start) / 1e6, (gone - int(marks["run-end"])) / 1e6, usage.ru_maxrss / 1024)

def game(language, data, hub=False):
    # Start-up: the first frames drawn as a window draws them. Memory: a returning player's hub,
    # drawn at 7 s (the frames before it run without drawing, as in any headless run).
    shot = os.path.join(data, "hub.png")
    args = [binary, "--headless", "--language", language, "--data-dir", data]
    args += ["--seconds", "7.05", "--screenshot", shot, "--at", "7"] if hub else ["--draw-every-frame", "--frames", "2"]
    return run(args + extra)

def pairs(language, hub):
    with tempfile.TemporaryDirectory() as data:
        with open(os.path.join(data, "prefs.json"), "w") as f:
            f.write('{"progress":"{\\"currentLevel\\":5,\\"currency\\":240}"}')
        game(language, data, hub)  # warm the file cache
        run([floor])
        out = []
        for _ in range(runs):
            out.append((game(language, data, hub), run([floor])))
        return out

load = os.getloadavg()
print(f"{binary} beside {floor}, {runs} pairs each, median (min..max); machine: {os.cpu_count()} CPUs, "
      f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
print(f"{'language':10} {'first frame ms':>20} {'floor ms':>18} {'ratio':>6} {'exit ms':>18} "
      f"{'hub peak MiB':>18} {'floor MiB':>16} {'ratio':>6}")
cell = lambda c: f"{statistics.median(c):6.1f} ({min(c):.0f}..{max(c):.0f})"
ratio = lambda a, b: f"{statistics.median(x / y for x, y in zip(a, b)):6.2f}"
for language in ("en", "ja", "zh-Hans"):
    start = pairs(language, False)
    hub = pairs(language, True)
    first, floorFirst = [g[0] for g, _ in start], [f[0] for _, f in start]
    exits = [g[1] for g, _ in start]
    peak, floorPeak = [g[2] for g, _ in hub], [f[2] for _, f in hub]
    print(f"{language:10} {cell(first):>20} {cell(floorFirst):>18} {ratio(first, floorFirst)} {cell(exits):>18} "
          f"{cell(peak):>18} {cell(floorPeak):>16} {ratio(peak, floorPeak)}")
PY
