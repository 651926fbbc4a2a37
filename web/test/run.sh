#!/usr/bin/env bash
# Runs the browser test against a built page: web/test/run.sh [PAGE_FOLDER] [OUT_FOLDER]
# (defaults: build/web/page, build/web/test-out). Needs Debian's Chromium and the test's one npm
# package (playwright-core, which drives the system Chromium and downloads no browser).
set -euo pipefail
# A TMPDIR that names no folder is the caller's slip, not a fault of what is tested: use /tmp then.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
PAGE=$(realpath -m "${1:-$ROOT/build/web/page}")
OUT=$(realpath -m "${2:-$ROOT/build/web/test-out}")
# Chromium and npm come from scripts/setup.sh; the npm package is installed from the committed
# lock file, again only when the lock file changed.
if ! command -v chromium > /dev/null || ! command -v npm > /dev/null; then bash "$ROOT/scripts/setup.sh"; fi
if ! cmp -s "$HERE/package-lock.json" "$HERE/node_modules/.nailsalon-lock"; then
  (cd "$HERE" && npm ci --no-audit --no-fund --silent)
  cp "$HERE/package-lock.json" "$HERE/node_modules/.nailsalon-lock"
fi
node "$HERE/browser_test.mjs" "$PAGE" "$OUT"
