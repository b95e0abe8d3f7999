#!/usr/bin/env bash
# Installs the packages, builds the game and runs every test: the unit and
# window tests (Release), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (Debug), and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)
fuzz_seconds=${KAVREL_FUZZ_SECONDS:-20}

# Drawing tests share one virtual X server with Mesa's software OpenGL; tests
# that send keys or clicks, or wait for the game's windows, start an X server
# of their own, so they do not depend on -j. Sound goes to OpenAL Soft's null
# output.
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
run_x() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
run_x ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

# Leaks inside the system's GL and SDL libraries are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKAVREL_SANITIZE=ON
cmake --build build-asan -j"$jobs"
run_x ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVREL_FUZZ=ON
cmake --build build-fuzz -j"$jobs"
for f in build-fuzz/fuzz-*; do
  [ -x "$f" ] || continue
  name=${f##*/fuzz-}
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/$name
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $name for ${fuzz_seconds}s"
  "$f" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" > "build-fuzz/$name.log" 2>&1 \
    || { tail -50 "build-fuzz/$name.log"; echo "fuzz target $name failed"; exit 1; }
done
echo "all tests passed"
