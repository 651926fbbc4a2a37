#!/usr/bin/env bash
# Builds the game (installing what the build needs) and starts it. Extra arguments go to the game,
# e.g. scripts/play.sh --headless --seconds 3 --screenshot hub.png --at 2
# Relative paths in them (--screenshot, --script, --data-dir) mean what they mean where you are:
# the script never changes folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAILSALON_TESTS=OFF -DNAILSALON_BENCH=OFF > /dev/null
cmake --build "$root/build/release" --target nailsalon
exec "$root/build/release/nailsalon" "$@"
