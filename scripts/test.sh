#!/usr/bin/env bash
# Builds everything (installing what the build needs) and runs the whole test suite.
# With --sanitize, builds and runs it again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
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
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" = "--sanitize" ]; then
  # Leaks of the game's own code fail the run; scripts/lsan.supp names the system libraries that
  # keep allocations for the life of the process.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Mesa's software driver stays loaded for the whole test run (see scripts/lsan.supp).
  dri=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
  if [ -f "$dri" ]; then
    SUITE_ENV="LD_PRELOAD=$dri"
    export ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
  fi
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DNAILSALON_SANITIZE=ON -DNAILSALON_BENCH=OFF
  # A short run of every fuzz target (fuzz/run.sh SECONDS for longer).
  bash fuzz/run.sh 20
fi
