#!/usr/bin/env bash
# The game started on data folders a player's machine can hand it: a folder named like the save's
# temporary file, a pipe or a link where the analytics file goes, a file-size limit (ulimit -f).
# Each run starts, plays, ends by itself and loses nothing it had saved; a run that could not save
# its last state says so and exits 1, and never dies of SIGXFSZ.
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

record='{"progress":"{\"currentLevel\":5,\"currency\":240}"}'
fail() { echo "$1"; [ -f "$dir/err.txt" ] && tail -5 "$dir/err.txt"; exit 1; }
level_of() { python3 -c "import json,sys; print(json.loads(json.load(open(sys.argv[1]))['progress'])['currentLevel'])" "$1"; }
run() {  # run LIMIT DATA: one autoplayed level under a file-size limit (ulimit -f), status in $rc
  local limit=$1 data=$2
  set +e
  # Only the game runs under the limit; its messages go through a pipe to a file outside it.
  ( ulimit -f "$limit"; exec timeout 120 "$bin" --headless --no-render --autoplay --levels 1 --seed 4 --data-dir "$data" ) \
    2>&1 > /dev/null | cat > "$dir/err.txt"
  rc=${PIPESTATUS[0]}
  set -e
}

# A folder where the save's temporary file used to go, and stray pipes and links under the
# analytics file's name: the level is saved, nothing is written through the link, nothing hangs.
for case in tmp-folder fifo link; do
  data="$dir/$case"
  mkdir -p "$data"
  echo "$record" > "$data/prefs.json"
  echo "the player's own" > "$dir/outside.txt"
  case $case in
    tmp-folder) mkdir -p "$data/prefs.json.tmp/inside" ;;
    fifo) mkfifo "$data/analytics.jsonl" ;;
    link) ln -s "$dir/outside.txt" "$data/analytics.jsonl" ;;
  esac
  run unlimited "$data"
  [ "$rc" -eq 0 ] || fail "$case: exit status $rc"
  [ "$(level_of "$data/prefs.json")" -eq 6 ] || fail "$case: the level played was not saved"
  [ "$(cat "$dir/outside.txt")" = "the player's own" ] || fail "$case: a file outside the data folder was written"
  [ "$case" != tmp-folder ] || [ -d "$data/prefs.json.tmp/inside" ] || fail "$case: the stray folder was touched"
done

# A file-size limit that the analytics file outgrows (the save stays well below it): the analytics
# stop at whole lines, the game goes on and saves.
data="$dir/limit"
mkdir -p "$data"
echo "$record" > "$data/prefs.json"
run 2 "$data"
[ "$rc" -ne 153 ] || fail "limit: the game died of SIGXFSZ"
[ "$rc" -eq 0 ] || fail "limit: exit status $rc"
[ "$(level_of "$data/prefs.json")" -eq 6 ] || fail "limit: the level played was not saved"
grep -q "AnalyticsSink:: Write failed" "$dir/err.txt" || fail "limit: the analytics never reached the limit"
python3 - "$data/analytics.jsonl" << 'PY' || fail "limit: the analytics file holds a cut line"
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
assert text.endswith("\n"), "no line break at the end"
for line in text.splitlines():
    json.loads(line)
PY

# A limit below the size of the save itself: nothing can be saved, the run says so and exits 1,
# and the save found at the start is still there, whole.
data="$dir/tiny"
mkdir -p "$data"
echo "$record" > "$data/prefs.json"
run 0 "$data"
[ "$rc" -eq 1 ] || fail "tiny: exit status $rc, expected 1 (unsaved)"
grep -q "could not be saved" "$dir/err.txt" || fail "tiny: the end did not say the progress is unsaved"
[ "$(cat "$data/prefs.json")" = "$record" ] || fail "tiny: the save found at the start was changed"
! ls "$data" | grep -q '^prefs\.json\.tmp' || fail "tiny: a temporary file was left"
echo "hostile data folders: ok"
