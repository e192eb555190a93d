#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and libFuzzer in build/fuzz and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 60] [target...]   (default: every target)
# Each target starts from its checked-in corpus (tests/fuzz/corpus/<target>) and seeds taken from
# the content builder's output (the package archive, a small sample archive, the maps); what it learns stays in build/fuzz/fuzz/corpus/<target>,
# crashing inputs in build/fuzz/fuzz/crashes/<target>/. Add a crash to the checked-in corpus once
# its reader is fixed. FUZZ_JOBS (default 1) runs that many fuzzing processes per target;
# FUZZ_RUNS stops a target after that many executions if its time has not run out first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake -S . -B build/fuzz -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DKORV_SANITIZE=ON -DKORV_FUZZ=ON -DKORV_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"${FUZZ_BUILD_JOBS:-4}" --target korv_fuzz_all korv_content

# Absolute paths: the map target changes its working folder.
out=$PWD/build/fuzz/fuzz
"$out/korv_fuzz_seed" build/fuzz/bin/Packages.dat "$out/seeds" "$out/Sample.dat" build/fuzz/bin/Maps

if [ $# -eq 0 ]; then
  set -- $(sed -n 's/^korv_add_fuzz_target(\([a-z_0-9]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
fi
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
status=0
for target in "$@"; do
  mkdir -p "$out/corpus/$target" "$out/crashes/$target" "$out/seeds/$target"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/crashes/$target/")
  [ -f "tests/fuzz/corpus/$target.dict" ] && options+=(-dict="$PWD/tests/fuzz/corpus/$target.dict")
  [ "${FUZZ_JOBS:-1}" -gt 1 ] && options+=(-fork="$FUZZ_JOBS")
  [ -n "${FUZZ_RUNS:-}" ] && options+=(-runs="$FUZZ_RUNS")
  echo "== $target for ${seconds}s"
  if ! "$out/$target" "${options[@]}" "$out/corpus/$target" "$PWD/tests/fuzz/corpus/$target" "$out/seeds/$target" \
      2>"$out/$target.log"; then
    echo "   FAILED: see $out/$target.log and $out/crashes/$target/"
    status=1
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$out/$target.log" | sed 's/^/   /' || true
done
exit $status
