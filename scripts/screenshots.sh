#!/usr/bin/env bash
# Writes headless screenshots of the hub and its screens into a folder (default: screenshots/),
# in English and, with the language after a dash, in Japanese and Simplified Chinese
# (hub.png, hub-ja.png, hub-zh-Hans.png, ...):
#   hub           a returning player's hub with the customer seated and asking
#   confirmation  the exit confirmation after the back key
#   items         the list of upcoming nail shapes and powders (a tap on the unlock progress)
#   salon         the salon screen: one part to buy with coins, two offered for a video
#   tools         the tools screen on its sticker tab (one sticker claimed and equipped)
#   tools-files   the same screen on its files tab
#   collection    the collection's snapshot page (the snapshots are copies of the hub picture)
#   powders       the collection's powder page
#   settings      the settings screen
#   video         the simulated rewarded video (--ads video) after a tap on a VIP customer's offer
#   sanding       level 3 played by autoplay: the machine knocking the old polish off
#   filing        the same level a little later: the file at work on the nail
#   rewards/      every reward screen in English, Japanese (_ja) and Simplified Chinese (_zh-Hans):
#                 celebration, scoring, scoring_vip, item_unlock, tool_unlock, tip_jar,
#                 spin_wheel, spin_result, mini_shop, store_popup
# Each hub picture comes from its own run on a fresh data folder with a returning player's
# record. Runs are seeded and use a coarse frame time (0.05 s), so the same build gives the
# same pictures in a few seconds each; a few run at once.
# Usage: scripts/screenshots.sh [output-folder]
set -euo pipefail
# A TMPDIR that names no folder is the caller's slip, not a fault of what is tested: use /tmp then.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
cd "$(dirname "$0")/.."
out="${1:-screenshots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Build once, then call the binary directly so the runs can share the machine.
scripts/play.sh --help > /dev/null
game="build/release/nailsalon"

# shot NAME LANGUAGE RECORD SECONDS [game options...]: one picture at SECONDS - 0.1.
shot() {
    local name="$1" lang="$2" record="$3" seconds="$4"
    shift 4
    local suffix="" dir="$work/$name-$lang"
    [ "$lang" = en ] || suffix="-$lang"
    mkdir -p "$dir/Resources/SnapShot"
    printf '%s\n' "{\"progress\":\"$record\"}" > "$dir/prefs.json"
    if [ "$name" = collection ] && [ -f "$out/hub.png" ]; then
        for i in 1 2 3 4 5; do cp "$out/hub.png" "$dir/Resources/SnapShot/snap_$i.png"; done
    fi
    local at
    at="$(awk -v s="$seconds" 'BEGIN { printf "%.2f", s - 0.1 }')"
    "$game" --headless --seed 7 --frame-time 0.05 --language "$lang" --data-dir "$dir" \
        --seconds "$seconds" --screenshot "$out/$name$suffix.png" --at "$at" "$@" > /dev/null
}

returning='{\"currentLevel\":5,\"currency\":240}'
salon='{\"currentLevel\":5,\"currency\":80}'
tools='{\"currentLevel\":25,\"currency\":240,\"unlocked_stickers\":[1,2],\"selectedSticker\":2}'
vip='{\"currentLevel\":5,\"currency\":240,\"isVipLevel\":true}'
printf '7.0 back\n' > "$work/back.txt"

# The hub first: the collection's snapshots are copies of it.
shot hub en "$returning" 7.1
for lang in en ja zh-Hans; do
    [ "$lang" = en ] || shot hub "$lang" "$returning" 7.1 &
    shot confirmation "$lang" "$returning" 7.7 --script "$work/back.txt" &
    shot items "$lang" "$returning" 7.7 --tap 7.0 0.274 0.193 &
    shot salon "$lang" "$salon" 9.4 --tap 7.0 0.213 0.899 &
    wait
    shot tools "$lang" "$tools" 7.7 --tap 7.0 0.5 0.899 &
    shot tools-files "$lang" "$tools" 8.0 --tap 7.0 0.5 0.899 --tap 7.5 0.204 0.145 &
    shot collection "$lang" "$tools" 8.0 --tap 7.0 0.787 0.899 &
    shot powders "$lang" "$tools" 8.0 --tap 7.0 0.787 0.899 --tap 7.5 0.5 0.145 &
    shot settings "$lang" "$returning" 7.7 --tap 7.0 0.1 0.06 &
    wait
    # The VIP offer's video button is centred, 22% up from the bottom.
    shot video "$lang" "$vip" 8.1 --ads video --tap 7.0 0.5 0.776
done

# Level 3 (four phases, sanding first) played by the game itself, at its own frame time.
level_shot() {  # NAME SECONDS AT
    local dir="$work/level-$1"
    mkdir -p "$dir"
    printf '%s\n' '{"progress":"{\"currentLevel\":3}"}' > "$dir/prefs.json"
    "$game" --headless --seed 1 --autoplay --data-dir "$dir" --seconds "$2" --screenshot "$out/$1.png" --at "$3" > /dev/null
}
level_shot sanding 7.2 7.0 &
level_shot filing 28.2 28.0 &
wait

# The reward screens: each is reached by finishing a level and tapping as a player does, which the
# test harness does in-process (the gallery test draws them when NAILSALON_SHOTS_DIR is set).
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/test --target test_scenario
NAILSALON_SHOTS_DIR="$out/rewards" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    build/test/tests/test_scenario --gtest_filter='RewardScreensGallery.*' > /dev/null

echo "screenshots written to $out"
