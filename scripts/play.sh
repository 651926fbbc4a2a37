#!/usr/bin/env bash
# Builds the game (installing what the build needs) and starts it. Extra arguments go to the game,
# e.g. scripts/play.sh --headless --seconds 3 --screenshot hub.png --at 2
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAILSALON_TESTS=OFF -DNAILSALON_BENCH=OFF > /dev/null
cmake --build build/release --target nailsalon
exec build/release/nailsalon "$@"
