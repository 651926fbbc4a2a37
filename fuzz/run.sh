#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for SECONDS (default 10)
# on a copy of its seed corpus in fuzz/corpus/. Finds are written to build/fuzz/finds/.
#
#   fuzz/run.sh            the short run CI makes
#   fuzz/run.sh 1800       half an hour per target
set -euo pipefail
# A TMPDIR that names no folder is the caller's slip, not a fault of what is tested: use /tmp then.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp
cd "$(dirname "$0")/.."
seconds=${1:-10}
command -v clang++ > /dev/null || { echo "fuzz: needs clang (scripts/setup.sh installs it)"; exit 2; }
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
jobs=$(nproc); [ "$jobs" -gt 6 ] && jobs=6
cmake --build build/fuzz -j "$jobs"
mkdir -p build/fuzz/finds
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# One target a core at a time: each is one single-threaded process.
run_target() {
  local target=$1 work=build/fuzz/corpus/$1
  mkdir -p "$work"
  cp -n fuzz/corpus/$target/* "$work"/ 2> /dev/null || true
  if ! build/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=4096 -timeout=10 \
       -artifact_prefix=build/fuzz/finds/$target- -print_final_stats=1 "$work" > build/fuzz/$target.log 2>&1; then
    echo "fuzz: $target found a fault; see build/fuzz/$target.log and build/fuzz/finds/"
    tail -30 build/fuzz/$target.log
    return 1
  fi
  echo "fuzz: $target for $seconds s: $(grep -E "stat::number_of_executed_units|cov:" build/fuzz/$target.log | tail -2 | tr '\n' ' ')"
}
status=0
pids=()
for target in progress prefs localization script commandline; do
  run_target "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
