#!/usr/bin/env bash
# Whole-process start to first presented frame: runs the headless game for one drawn frame,
# many times, and reports the time per run (hyperfine when installed, else a plain loop).
set -euo pipefail
bin=${1:-build/test/nailsalon}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if command -v hyperfine > /dev/null; then
  hyperfine --warmup 2 "$bin --headless --frames 1 --data-dir $dir"
else
  start=$(date +%s.%N)
  for _ in $(seq 20); do "$bin" --headless --frames 1 --data-dir "$dir"; done
  end=$(date +%s.%N)
  echo "start to first frame: $(echo "($end - $start) * 1000 / 20" | bc -l | cut -c1-6) ms per run (20 runs)"
fi
