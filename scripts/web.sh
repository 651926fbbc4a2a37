#!/usr/bin/env bash
# Builds the browser page into a folder (default build/web/page): installs what the web build
# needs (Debian's emscripten, fonttools for the font subsets), prepares a writable emscripten
# cache, subsets the fonts to the characters the texts use, and compiles the game to WebAssembly.
# Serve it with:  python3 -m http.server 8080 --bind 127.0.0.1 --directory build/web/page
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

bash scripts/setup.sh
PACKAGES=(emscripten python3-fonttools python3-brotli fonts-quicksand fonts-noto-cjk fonts-dejavu-core libglm-dev nlohmann-json3-dev libstb-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "web: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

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

jobs=$(nproc); [ "$jobs" -gt 6 ] && jobs=6
emcmake cmake -S . -B "$WORK/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DNAILSALON_TESTS=OFF -DNAILSALON_BENCH=OFF -DNAILSALON_WEB_FONTS="$WORK/fonts" > /dev/null
cmake --build "$WORK/cmake" -j "$jobs"

mkdir -p "$OUT"
cp "$WORK/cmake/nailsalon.js" "$WORK/cmake/nailsalon.wasm" "$WORK/cmake/nailsalon.data" "$OUT/"
cp web/index.html "$OUT/index.html"
echo "web: page in $OUT ($(du -sh "$OUT" | cut -f1)); serve with"
echo "  python3 -m http.server 8080 --bind 127.0.0.1 --directory $OUT"

if [ $RUN_TEST -eq 1 ]; then
  bash web/test/run.sh "$OUT"
fi
