#!/usr/bin/env bash
# Whole-process start-up, exit and memory of the headless game: the time from exec to the first
# finished frame (every frame drawn, as in a window), from the end of the last frame to the
# process being gone, and the peak resident memory of a run that draws a returning player's hub.
# Reports the median (and range) of N runs (default 15) per language.
# Usage: bench/startup.sh [binary] [runs] [extra game options, e.g. --quality low]
set -euo pipefail
bin=${1:-build/test/nailsalon}
runs=${2:-15}
shift $(( $# > 2 ? 2 : $# ))
exec python3 - "$bin" "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

binary, runs, extra = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
env = dict(os.environ, NAILSALON_TIMING="1", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
env.pop("DISPLAY", None)
env.pop("WAYLAND_DISPLAY", None)

def one(language, data, hub=False):
    # Start-up: the first frames drawn as a window draws them. Memory: a returning player's hub,
    # drawn at 7 s (the frames before it run without drawing, as in any headless run).
    shot = os.path.join(data, "hub.png")
    args = [binary, "--headless", "--language", language, "--data-dir", data]
    args += ["--seconds", "7.05", "--screenshot", shot, "--at", "7"] if hub else ["--draw-every-frame", "--frames", "2"]
    args += extra
    start = time.time_ns()
    p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    gone = time.time_ns()
    marks = dict(line.split()[1:3] for line in err.splitlines() if line.startswith("timing: "))
    if status != 0 or "first-frame" not in marks or "run-end" not in marks:
        sys.exit(f"run failed ({status}):\n{err}")
    return ((int(marks["first-frame"]) - start) / 1e6, (gone - int(marks["run-end"])) / 1e6, usage.ru_maxrss / 1024)

def runs_of(language, hub):
    with tempfile.TemporaryDirectory() as data:
        with open(os.path.join(data, "prefs.json"), "w") as f:
            f.write('{"progress":"{\\"currentLevel\\":5,\\"currency\\":240}"}')
        one(language, data, hub)  # warm the file cache
        return [one(language, data, hub) for _ in range(runs)]

print(f"{binary}, {runs} runs each, median (min..max); machine: {os.cpu_count()} CPUs")
print(f"{'language':10} {'first frame ms':>22} {'exit ms':>20} {'hub peak RSS MB':>22}")
cell = lambda c: f"{statistics.median(c):7.1f} ({min(c):.1f}..{max(c):.1f})"
for language in ("en", "ja", "zh-Hans"):
    start = list(zip(*runs_of(language, False)))
    hub = list(zip(*runs_of(language, True)))
    print(f"{language:10} {cell(start[0]):>22} {cell(start[1]):>20} {cell(hub[2]):>22}")
PY
