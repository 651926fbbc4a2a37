#!/usr/bin/env bash
# Kills a running autoplay (SIGKILL), starts it again on the same data folder, and checks after
# each kill that the record loads and is valid, that the level never goes back, that the coins
# agree with the analytics of the payments that completed, that every finished level's pay is in
# the record together with its advance, and that nothing piles up in the data folder (at most
# the temporary file of a write the kill cut short). Every other kill lands inside the reward
# screens: a random moment after a level's end is written to the analytics.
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
mkdir -p "$data/game"

python3 - "$data/game" "$kills" "$game" << 'EOF'
import json, os, random, re, subprocess, sys, time

folder, kills, game = sys.argv[1], int(sys.argv[2]), sys.argv[3]
analytics = os.path.join(folder, "analytics.jsonl")
state = {"overall": 0}
in_rewards = 0  # kills that came between a level's end and the next level's start


def fail(kill, msg):
    print(f"killloop: after kill {kill}: {msg}")
    sys.exit(1)


def completed_levels():
    """The number of missionCompleted lines written so far."""
    try:
        with open(analytics, "rb") as f:
            return f.read().count(b'"event":"missionCompleted"')
    except FileNotFoundError:
        return 0


def run_and_kill(kill):
    rng = random.Random(kill * 7919)
    proc = subprocess.Popen([game, "--headless", "--no-render", "--autoplay", "--seed", str(kill), "--ads", "instant",
                             "--data-dir", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if kill % 2:
        # A random moment: 0.05 to 1.5 s of wall time into the run (the game starts in about 0.1 s).
        time.sleep(rng.uniform(0.05, 1.5))
    else:
        # Inside the reward screens: a random moment of the next level's rewards (a level's reward
        # screens take some 0.1 to 0.3 s of wall time here).
        before, deadline = completed_levels(), time.time() + 20
        while time.time() < deadline and proc.poll() is None and completed_levels() == before:
            time.sleep(0.002)
        time.sleep(rng.uniform(0.0, 0.3))
    proc.kill()
    proc.wait()


def check(kill):
    global in_rewards
    allowed = {"prefs.json", "analytics.jsonl"}
    temporaries = [n for n in os.listdir(folder) if re.fullmatch(r"prefs\.json\.tmp-\d+-\d+", n)]
    if len(temporaries) > 1:
        fail(kill, f"temporary files pile up: {temporaries}")
    for name in os.listdir(folder):
        if name not in allowed and name not in temporaries:
            fail(kill, f"unexpected file in the data folder: {name}")
    prefs = {}
    if os.path.exists(os.path.join(folder, "prefs.json")):
        try:
            prefs = json.load(open(os.path.join(folder, "prefs.json")))
        except Exception as e:
            fail(kill, f"prefs.json does not load: {e}")
        if not isinstance(prefs, dict):
            fail(kill, "prefs.json is not an object")
    record = {}
    if "progress" in prefs:
        try:
            record = json.loads(prefs["progress"])
        except Exception as e:
            fail(kill, f"the record does not load: {e}")
    level = record.get("currentLevel", 1)
    cycles = record.get("level_multiplier", 0)
    coins = record.get("currency", 10)
    if not (1 <= level <= 105) or cycles < 0 or coins < 0:
        fail(kill, f"record out of range: level {level}, cycles {cycles}, coins {coins}")
    overall = level + 105 * cycles
    if overall < state["overall"]:
        fail(kill, f"the level went back from {state['overall']} to {overall}")
    ids = {k: record.get(k, []) for k in ("unlocked_filers", "unlocked_stickers", "unlocked_machines")}
    for k, v in ids.items():
        if len(v) != len(set(v)):
            fail(kill, f"{k} repeats an id: {v}")

    # Coins: the balance the analytics last reported (every mission line carries it), with what
    # was earned and spent after it.
    events = []
    if os.path.exists(analytics):
        lines = open(analytics, encoding="utf-8", errors="replace").read().split("\n")
        for line in lines[:-1]:  # the last piece may be cut by the kill
            if line.strip():
                try:
                    events.append(json.loads(line))
                except Exception:
                    fail(kill, f"an analytics line does not load: {line[:80]}")
    balance, since, finished = None, [], None
    for e in events:
        p = e.get("params", {})
        if e.get("event") in ("missionStarted", "missionCompleted") and "credit" in p:
            balance, since = p["credit"], []
            finished = int(p.get("missionName", "0")) if e.get("event") == "missionCompleted" else None
        else:
            since.append(e)
    if balance is None:
        state["overall"] = overall
        return
    # A finished level's pay is saved with its advance: in the record exactly when the record is
    # past that level (the kill may fall between the line and the save, never between the two).
    pays = [0]
    if finished is not None and overall > finished:
        pays = [2 * (base + 5 * (finished + 1)) for base in (55, 60)]
        in_rewards += 1
    delta, vip_reward, optional = 0, None, []
    for e in since:
        p, n = e.get("params", {}), e.get("event")
        if n == "vipLevelCompleted":
            # Paid with the level's end, saved with isVipLevel cleared.
            vip_reward = (int(p.get("lastMissionID", 0)) // 105) * 8925 + int(p.get("vipLevelID", "0")) * 85 + 115
            if not record.get("isVipLevel", False):
                delta += vip_reward
        elif n == "storeDecoration": delta -= p.get("credit_spent", 0)
        elif n == "decoratoinPurchased": delta -= 500
        elif n == "skinOfferPurchased": delta -= p.get("coinPrice", 0)
        elif n == "storePopUpItemPurchased": delta -= p.get("price", 0)
        elif n == "rvWatched" and p.get("awardType") == "coins":
            # The VIP panel's video pays ten times the reward; its line says five.
            amount = 2 * p.get("amount", 0) if vip_reward is not None and p.get("location") == "doubleCoins" else p.get("amount", 0)
            delta += amount
            optional = [amount]  # only the last one can have been cut off before its save
    # A spin's prize (150, 300 or 500 coins, or a tool) is saved when it is drawn, before the line
    # that shows it: one prize for each spin shown and one more that may have been drawn unseen.
    spins = sum(1 for e in since if e.get("params", {}).get("awardType") == "DoubleSpinWheel"
                and e.get("event") == "rvImpression") + 1
    prizes = {0}
    for _ in range(spins):
        prizes = {a + b for a in prizes for b in (0, 150, 300, 500)}
    cut = {0} | {-a for a in optional}
    if not any(coins == balance + delta + pay + prize + c for pay in pays for prize in prizes for c in cut):
        fail(kill, f"{coins} coins, the analytics account for {balance + delta} (plus the finished level's pay "
                   f"{pays if finished is not None and overall > finished else 'none'}, {spins} spin(s) of the wheel)")
    state["overall"] = overall


for kill in range(1, kills + 1):
    run_and_kill(kill)
    check(kill)
print(f"killloop: {kills} kills, the record always loaded and never went back, every finished level's pay arrived "
      f"({in_rewards} kills between a level's end and the next level; last overall level {state['overall']})")
EOF
