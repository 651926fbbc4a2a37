#!/usr/bin/env bash
# The app itself, headless with no display: a short run writes a PNG of the frame asked for,
# and a bad option exits with status 2 and the usage text.
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
"$bin" --headless --seconds 0.6 --screenshot "$dir/out.png" --at 0.5 --data-dir "$dir/data"
[ -s "$dir/out.png" ] || { echo "no screenshot written"; exit 1; }
head -c 8 "$dir/out.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || { echo "not a PNG"; exit 1; }
set +e
"$bin" --no-such-option > "$dir/usage.txt" 2>&1
rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "bad option exited with $rc"; exit 1; }
grep -q "usage: nailsalon" "$dir/usage.txt" || { echo "no usage text"; exit 1; }
echo "headless screenshot and usage: ok"
