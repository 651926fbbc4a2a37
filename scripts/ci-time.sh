#!/usr/bin/env bash
# Times CI as a small machine runs it: clones this repository's HEAD (committed work only) into a
# fresh temporary folder and runs .ci/run there pinned to two cores, then prints the time of each
# stage (as scripts/test.sh reports them) and of the whole run. The clone is removed afterwards
# unless --keep is given. Packages are installed as .ci/run does (nothing when they are present).
#
#   scripts/ci-time.sh [--cpus LIST] [--keep]      LIST as taskset takes it, default 0,1
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=0,1
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "ci-time.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
work=$(mktemp -d "${TMPDIR:-/tmp}/nailsalon-ci.XXXXXX")
log="$work/ci.log"
git clone -q --no-hardlinks "$(pwd)" "$work/repo"
echo "ci-time: $(git rev-parse --short HEAD) in $work/repo on cpus $cpus ($(nproc --all) on the machine, load $(cut -d' ' -f1-3 /proc/loadavg))"
start=$SECONDS
status=0
# The CPU time too: on a shared machine the wall time grows with the others' load, the CPU time
# much less.
(cd "$work/repo" && /usr/bin/time -f "ci-time: cpu %U s user, %S s system" -o "$work/cpu.txt" taskset -c "$cpus" .ci/run) \
  > "$log" 2>&1 || status=$?
total=$((SECONDS - start))
grep '^test.sh: ' "$log" || true
cat "$work/cpu.txt" 2>/dev/null | grep '^ci-time' || true
echo "ci-time: .ci/run exited $status after $((total / 60)) min $((total % 60)) s (log: $log)"
if [ $keep -eq 0 ] && [ $status -eq 0 ]; then
  rm -rf "$work/repo"
fi
exit $status
