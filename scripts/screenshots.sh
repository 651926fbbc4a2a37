#!/usr/bin/env bash
# Writes headless screenshots of the hub into a folder (default: screenshots/):
#   hub.png           a returning player's hub with the customer seated and asking
#   confirmation.png  the exit confirmation after the back key
#   salon.png         the salon screen, reached with the salon button
#   video.png         the simulated rewarded video (--ads video) after a tap on the VIP offer
#   rewards/          every reward screen in English, Japanese (_ja) and Simplified Chinese (_zh-Hans):
#                     celebration, scoring, scoring_vip, item_unlock, tool_unlock, tip_jar,
#                     spin_wheel, spin_result, mini_shop, store_popup
# Each picture comes from its own run on a fresh data folder holding a returning player's record
# (level 5, 240 coins). Runs are seeded, so the same build gives the same pictures.
# Usage: scripts/screenshots.sh [output-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A data folder with a returning player's record.
prepare() {
    mkdir -p "$1"
    printf '%s\n' '{"progress":"{\"currentLevel\":5,\"currency\":240}"}' > "$1/prefs.json"
}

prepare "$work/hub"
scripts/play.sh --headless --seed 7 --data-dir "$work/hub" --seconds 7.2 --screenshot "$out/hub.png" --at 7

prepare "$work/confirmation"
printf '7.0 back\n' > "$work/back.txt"
scripts/play.sh --headless --seed 7 --data-dir "$work/confirmation" --script "$work/back.txt" \
    --seconds 7.8 --screenshot "$out/confirmation.png" --at 7.6

# The salon button is the left one of the bottom row.
prepare "$work/salon"
scripts/play.sh --headless --seed 7 --data-dir "$work/salon" --tap 7.0 0.213 0.899 \
    --seconds 9.6 --screenshot "$out/salon.png" --at 9.4

# A VIP level with simulated videos: the VIP offer's video button is centred, 22% up from the bottom.
mkdir -p "$work/video"
printf '%s\n' '{"progress":"{\"currentLevel\":5,\"currency\":240,\"isVipLevel\":true}"}' > "$work/video/prefs.json"
scripts/play.sh --headless --seed 7 --ads video --data-dir "$work/video" --tap 7.0 0.5 0.776 \
    --seconds 8.2 --screenshot "$out/video.png" --at 8

# The reward screens: each is reached by finishing a level and tapping as a player does, which the
# test harness does in-process (the gallery test draws them when NAILSALON_SHOTS_DIR is set).
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/test --target test_scenario
NAILSALON_SHOTS_DIR="$out/rewards" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    build/test/tests/test_scenario --gtest_filter='RewardScreensGallery.*' > /dev/null

echo "screenshots written to $out"
