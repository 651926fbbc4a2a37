#!/usr/bin/env bash
# The installed game is one binary that needs nothing beside it: install the build into a fresh
# prefix, copy the binary alone into an empty folder, and run it there in Japanese. Its texts
# must be there (read from the copy built in) and its picture drawn.
set -euo pipefail
# A TMPDIR that names no folder is the caller's slip, not a fault of what is tested: use /tmp then.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
cmake --install "$build" --prefix "$dir/prefix" > "$dir/install.txt"
[ -x "$dir/prefix/bin/nailsalon" ] || { echo "cmake --install gave no bin/nailsalon"; cat "$dir/install.txt"; exit 1; }
mkdir "$dir/empty"
cp "$dir/prefix/bin/nailsalon" "$dir/empty/"
cd "$dir/empty"
./nailsalon --headless --seconds 0.5 --language ja --log --data-dir "$dir/data" \
  --screenshot "$dir/ja.png" --at 0.4 > "$dir/out.txt" 2> "$dir/log.txt" || { echo "the copy failed"; cat "$dir/log.txt"; exit 1; }
grep -q "LocalizationManager:: LoadFile (built in)/localization_jpn.json -> texts = [1-9]" "$dir/log.txt" ||
  { echo "the copy did not read its Japanese texts"; grep -i locali "$dir/log.txt"; exit 1; }
if grep -q "texts will be missing\|Localized text not found" "$dir/log.txt"; then
  echo "the copy is missing texts"; exit 1
fi
[ -s "$dir/ja.png" ] || { echo "the copy drew nothing"; exit 1; }
grep -qx "$dir/ja.png" "$dir/out.txt" || { echo "the written picture's path was not printed"; exit 1; }
echo "installed copy in an empty folder: ok"
