#!/usr/bin/env bash
# A headless run without a time limit behaves like a command: SIGTERM or SIGINT ends it cleanly,
# with the player's record in the data folder written, the status 128 + the signal's number and a line
# saying so on stderr (a run killed outright would print nothing).
set -euo pipefail
# A TMPDIR that names no folder is the caller's slip, not a fault of what is tested: use /tmp then.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
set -m  # background runs get their own process group and keep SIGINT, as a command typed at a prompt
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY
for sig in TERM INT; do
  data="$dir/data-$sig"
  mkdir -p "$data"
  echo '{"progress":"{\"currentLevel\":5,\"currency\":240}"}' > "$data/prefs.json"
  "$bin" --headless --no-render --log --data-dir "$data" > /dev/null 2> "$dir/log-$sig.txt" &
  pid=$!
  # Wait (without a clock) until the game shows the hub, which has changed the record by then.
  until grep -q "gameState = Hub" "$dir/log-$sig.txt" 2> /dev/null; do
    kill -0 "$pid" 2> /dev/null || { echo "the run ended by itself"; cat "$dir/log-$sig.txt"; exit 1; }
    sleep 0.05
  done
  kill -s "$sig" "$pid"
  set +e
  wait "$pid"
  rc=$?
  set -e
  want=$((128 + $(kill -l "$sig")))
  [ "$rc" -eq "$want" ] || { echo "SIG$sig: exit status $rc, expected $want"; tail -5 "$dir/log-$sig.txt"; exit 1; }
  grep -q "Runtime: ended by signal $((want - 128)) .*progress saved" "$dir/log-$sig.txt" ||
    { echo "SIG$sig: no clean end reported"; tail -5 "$dir/log-$sig.txt"; exit 1; }
  python3 - "$data/prefs.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
record = json.loads(prefs["progress"])
# The player's record as the running game holds it: every member written out, nothing lost.
assert record["currentLevel"] == 5 and record["currency"] == 240, record
assert "unlocked_filers" in record and "wallLevel" in record, record
assert prefs.get("unlocked_filers1") == 1, prefs
PY
  ! ls "$data" | grep -q '^prefs\.json\.tmp' || { echo "SIG$sig: a half-written save was left"; exit 1; }
done
echo "SIGTERM and SIGINT end a headless run cleanly: ok"
