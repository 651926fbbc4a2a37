#!/usr/bin/env bash
# Runs the browser test against a built page: web/test/run.sh [PAGE_FOLDER] [OUT_FOLDER]
# (defaults: build/web/page, build/web/test-out). Installs Chromium and the test's one npm
# package (playwright-core, which drives the system Chromium and downloads no browser).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
PAGE=$(realpath -m "${1:-$ROOT/build/web/page}")
OUT=$(realpath -m "${2:-$ROOT/build/web/test-out}")
need=()
command -v chromium > /dev/null || need+=(chromium)
command -v npm > /dev/null || need+=(npm)  # node's own npm counts when node came from elsewhere
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
if [ ! -d "$HERE/node_modules/playwright-core" ]; then
  (cd "$HERE" && npm ci --no-audit --no-fund --silent)
fi
node "$HERE/browser_test.mjs" "$PAGE" "$OUT"
