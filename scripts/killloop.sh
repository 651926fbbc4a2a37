#!/usr/bin/env bash
# Kills a running autoplay at random moments (SIGKILL), starts it again on the same data folder,
# and checks after each kill that the record loads and is valid, that the level never goes back,
# that the coins agree with the analytics of the payments that completed, and that nothing piles
# up in the data folder (no temporary or broken files left behind).
#
#   scripts/killloop.sh [KILLS] [GAME]     default: 20 kills, build/test/nailsalon
#   scripts/killloop.sh 1000               the long run
set -euo pipefail
# A TMPDIR that names no folder is the caller's slip, not a fault of what is tested: use /tmp then.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
cd "$(dirname "$0")/.."
kills=${1:-20}
game=${2:-build/test/nailsalon}
[ -x "$game" ] || { echo "killloop: no game at $game (build first: scripts/test.sh)"; exit 2; }
command -v python3 > /dev/null || { echo "killloop: needs python3"; exit 2; }
data=$(mktemp -d "${TMPDIR:-/tmp}/nailsalon-killloop.XXXXXX")
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
state="$data/.killloop-state"   # the checker's memory between kills, outside the game's files
echo '{"overall": 0}' > "$state"
mkdir -p "$data/game"

for ((i = 1; i <= kills; i++)); do
  # A random moment: 0.05 to 1.5 s of wall time into the run (the game starts in about 0.1 s).
  delay=$(python3 -c "import random; random.seed($i * 7919); print(round(random.uniform(0.05, 1.5), 3))")
  "$game" --headless --no-render --autoplay --seed "$i" --ads instant --data-dir "$data/game" > /dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  python3 - "$data/game" "$state" "$i" << 'EOF'
import json, os, sys
folder, state_file, kill = sys.argv[1], sys.argv[2], sys.argv[3]
def fail(msg):
    print(f"killloop: after kill {kill}: {msg}")
    sys.exit(1)
state = json.load(open(state_file))
allowed = {"prefs.json", "analytics.jsonl", "prefs.json.tmp"}
for name in os.listdir(folder):
    if name not in allowed:
        fail(f"unexpected file in the data folder: {name}")
prefs = {}
if os.path.exists(os.path.join(folder, "prefs.json")):
    try:
        prefs = json.load(open(os.path.join(folder, "prefs.json")))
    except Exception as e:
        fail(f"prefs.json does not load: {e}")
    if not isinstance(prefs, dict):
        fail("prefs.json is not an object")
record = {}
if "progress" in prefs:
    try:
        record = json.loads(prefs["progress"])
    except Exception as e:
        fail(f"the record does not load: {e}")
level = record.get("currentLevel", 1)
cycles = record.get("level_multiplier", 0)
coins = record.get("currency", 10)
if not (1 <= level <= 105) or cycles < 0 or coins < 0:
    fail(f"record out of range: level {level}, cycles {cycles}, coins {coins}")
overall = level + 105 * cycles
if overall < state["overall"]:
    fail(f"the level went back from {state['overall']} to {overall}")
# Coins: the balance the analytics last reported (every mission line carries it), with the
# payments and spends reported after it. A level's own pay and the spin wheel's coin prizes have
# no line of their own, and each may or may not have been saved when the kill came: the level's
# pay after its missionCompleted, and one prize (150, 300 or 500 coins, or a tool) for each spin,
# the first when the wheel opens (its rvImpression) and one more for each video watched to spin
# again.
events = []
path = os.path.join(folder, "analytics.jsonl")
if os.path.exists(path):
    lines = open(path, encoding="utf-8", errors="replace").read().split("\n")
    for line in lines[:-1]:  # the last piece may be cut by the kill
        if line.strip():
            try:
                events.append(json.loads(line))
            except Exception:
                fail(f"an analytics line does not load: {line[:80]}")
balance, pays, since = None, [0], []
for e in events:
    p = e.get("params", {})
    if e.get("event") in ("missionStarted", "missionCompleted") and "credit" in p:
        balance, since, pays = p["credit"], [], [0]
        if e.get("event") == "missionCompleted":
            o = int(p.get("missionName", "0")) + 1
            pays = [0] + [2 * (base + 5 * o) for base in (55, 60)]
    else:
        since.append(e)
if balance is not None:
    delta = 0
    for e in since:
        p, n = e.get("params", {}), e.get("event")
        if n == "storeDecoration": delta -= p.get("credit_spent", 0)
        elif n == "decoratoinPurchased": delta -= 500
        elif n == "skinOfferPurchased": delta -= p.get("coinPrice", 0)
        elif n == "storePopUpItemPurchased": delta -= p.get("price", 0)
        elif n == "rvWatched" and p.get("awardType") == "coins": delta += p.get("amount", 0)
    spins = sum(1 for e in since if e.get("params", {}).get("awardType") == "DoubleSpinWheel"
                and (e.get("event") == "rvImpression"
                     or (e.get("event") == "rvWatched" and e["params"].get("awardName") == "wheelSpinAgain")))
    prizes = {0}
    for _ in range(spins):
        prizes = {a + b for a in prizes for b in (0, 150, 300, 500)}
    if not any(coins == balance + delta + pay + prize for pay in pays for prize in prizes):
        fail(f"{coins} coins, the analytics account for {balance + delta} (plus a level's pay of {pays[1:]}"
             f" and {spins} spin(s) of the wheel)")
state["overall"] = overall
json.dump(state, open(state_file, "w"))
EOF
done
echo "killloop: $kills kills, the record always loaded and never went back (last overall level $(python3 -c "import json; print(json.load(open('$state'))['overall'])"))"
