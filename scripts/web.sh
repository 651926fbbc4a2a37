#!/usr/bin/env bash
# Builds the browser page into a folder (default build/web/page): installs what the web build
# needs (scripts/setup.sh), prepares a writable emscripten cache, subsets the fonts to the
# characters the texts use, compiles the game to WebAssembly and puts the page together with
# its fonts, service worker, manifest and precompressed copies (incrementally: a second run with
# nothing changed compiles and compresses nothing).
# Serve it with:  web/serve.py build/web/page     (http://127.0.0.1:8080/)
#
#   scripts/web.sh [--out DIR] [--test]     --test also runs the headless-browser test
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT="$ROOT/build/web/page"
RUN_TEST=0
while [ $# -gt 0 ]; do
  case "$1" in
    --out) OUT=$(realpath -m "$2"); shift 2 ;;
    --test) RUN_TEST=1; shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

# Debian's emscripten, fonttools for the font subsets, Chromium and npm for the test.
bash scripts/setup.sh

WORK="$ROOT/build/web"
mkdir -p "$WORK"
# Debian's emscripten ships a prebuilt, read-only cache: the build works on a writable copy.
export EM_CACHE="$WORK/emcache"
if [ ! -f "$EM_CACHE/.copied" ]; then
  rm -rf "$EM_CACHE"
  cp -r /usr/share/emscripten/cache "$EM_CACHE"
  touch "$EM_CACHE/.copied"
fi
export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs

# Fonts for the three languages, cut down to what the texts can show.
/usr/bin/python3 web/subset_fonts.py --texts data/Localization --out "$WORK/fonts"

jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
emcmake cmake -S . -B "$WORK/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DNAILSALON_TESTS=OFF -DNAILSALON_BENCH=OFF > /dev/null
cmake --build "$WORK/cmake" -j "$jobs"

/usr/bin/python3 web/package_page.py --build "$WORK/cmake" --fonts "$WORK/fonts" --out "$OUT"
echo "web: page in $OUT; serve it with"
echo "  web/serve.py $OUT"

if [ $RUN_TEST -eq 1 ]; then
  bash web/test/run.sh "$OUT"
fi
