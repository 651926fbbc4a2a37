#!/usr/bin/env bash
# Builds everything (installing what the build needs), the browser page included, and runs the
# whole test suite, the headless-browser test included.
# With --sanitize, builds and runs it again under AddressSanitizer and UBSan, then fuzzes briefly.
#
# Each stage prints its wall time ("test.sh: <stage> took N s"), so a slow CI run shows where its
# minutes went; scripts/ci-time.sh times the whole of .ci/run on a fresh clone.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
# A TMPDIR that names no folder is the caller's slip: the tools and tests below then use /tmp.
[ -d "${TMPDIR:-/tmp}" ] || export TMPDIR=/tmp

stage_start=$SECONDS
stage() {  # stage NAME: prints how long the stage that just ended took
  echo "test.sh: $1 took $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

bash scripts/setup.sh
stage "setup"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

# ctest starts the longest tests first when it knows their costs; on a fresh build folder it
# would start them in file order and the last long one would finish alone. tests/ci-costs.txt
# (first pass) and tests/ci-costs-sanitize.txt (sanitizer pass) hold the long tests' costs,
# measured; a folder that has run before keeps its own.
seed_costs() {  # seed_costs BUILD_DIR COSTS_FILE
  local costs="$1/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    grep -v '^#' "$2" > "$costs"
  fi
}

run_suite() {  # run_suite BUILD_DIR STAGE_NAME COSTS_FILE CMAKE_ARGS...
  local dir=$1 name=$2 costs=$3; shift 3
  cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
  stage "$name build"
  seed_costs "$dir" "$costs"
  if [ -n "${SUITE_ENV:-}" ]; then
    # The in-process tests with the suite's environment; the app's own runs (which start the game
    # as a player would, display checks included) with the machine's, and without leak checking.
    # The GL compute fluid runs (Mesa's software compute under the address sanitizer) take many
    # minutes and gigabytes each; they run in the first pass, as does everything else.
    env SDL_AUDIODRIVER=dummy $SUITE_ENV ctest --test-dir "$dir" --output-on-failure -j "$jobs" \
      -E '^app\.|FluidGl\.|OnTheGlCompute'
    env SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" -R '^app\.'
  else
    SDL_AUDIODRIVER=dummy ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
  stage "$name tests"
}

# Line tables (-g1) are what a failing test's backtrace needs; full debug information would double
# the compile time of the test units. A build folder configured by hand keeps its own flags.
run_suite build/test "first pass" tests/ci-costs.txt -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# The browser page (built incrementally) and its test in headless Chromium.
bash scripts/web.sh
stage "browser page build"
bash web/test/run.sh build/web/page
stage "browser test"
if [ "${1:-}" = "--sanitize" ]; then
  # Leaks of the game's own code fail the run; scripts/lsan.supp names the system libraries that
  # keep allocations for the life of the process.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Mesa's software driver stays loaded for the whole test run (see scripts/lsan.supp).
  dri=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
  if [ -f "$dri" ]; then
    SUITE_ENV="LD_PRELOAD=$dri"
    export ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
  fi
  # The engine and the game at -O1 (see NAILSALON_GAME_OPTIONS), the tests at -O0; line tables.
  run_suite build/sanitize "sanitizer pass" tests/ci-costs-sanitize.txt -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DNAILSALON_SANITIZE=ON -DNAILSALON_BENCH=OFF
  # A short run of every fuzz target (fuzz/run.sh SECONDS for longer).
  bash fuzz/run.sh 20
  stage "fuzzing"
fi
