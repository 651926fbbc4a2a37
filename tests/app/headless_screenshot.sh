#!/usr/bin/env bash
# The app itself, headless with no display: a short run writes a PNG of the frame asked for,
# and a bad option exits with status 2 and the usage text.
set -euo pipefail
# A TMPDIR that names no folder is the caller's slip, not a fault of what is tested: use /tmp then.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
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
# A window asked for where there is no display: one line saying so, status 1, nothing run.
set +e
"$bin" --seconds 1 --data-dir "$dir/windowed" > "$dir/window.txt" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "a windowed run without a display exited with $rc"; cat "$dir/window.txt"; exit 1; }
[ "$(wc -l < "$dir/window.txt")" -eq 1 ] && grep -q "no display" "$dir/window.txt" ||
  { echo "a windowed run without a display did not say so in one line:"; cat "$dir/window.txt"; exit 1; }
[ ! -e "$dir/windowed/prefs.json" ] || { echo "a windowed run without a display played anyway"; exit 1; }
# A screenshot that cannot be written is an error with a non-zero status; a written one prints its path.
touch "$dir/plain-file"
set +e
"$bin" --headless --seconds 0.3 --screenshot "$dir/plain-file/out.png" --at 0.2 --data-dir "$dir/data" > "$dir/bad.txt" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] && grep -q "cannot write the screenshot" "$dir/bad.txt" ||
  { echo "an unwritable screenshot gave status $rc:"; cat "$dir/bad.txt"; exit 1; }
"$bin" --headless --seconds 0.3 --screenshot "$dir/ok.png" --at 0.2 --data-dir "$dir/data" > "$dir/ok.txt"
grep -qx "$dir/ok.png" "$dir/ok.txt" || { echo "the written screenshot's path was not printed"; exit 1; }
echo "headless screenshot and usage: ok"
