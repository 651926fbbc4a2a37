#!/usr/bin/env bash
# A headless run without a time limit behaves like a command: SIGTERM or SIGINT ends it cleanly,
# with the progress in the data folder written, the status 128 + the signal's number and a line
# saying so on stderr (a run killed outright would print nothing).
set -euo pipefail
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
  # Wait (without a clock) until the game has booted and is running its frames.
  until grep -q "Progress:: Load" "$dir/log-$sig.txt" 2> /dev/null; do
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
assert record["currentLevel"] == 5 and record["currency"] == 240, record
PY
  [ ! -e "$data/prefs.json.tmp" ] || { echo "SIG$sig: a half-written save was left"; exit 1; }
done
echo "SIGTERM and SIGINT end a headless run cleanly: ok"
