#!/usr/bin/env bash
# The snapshot loader fuzzer: built as part of the build in a clang build of its own (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer), then run for a bounded time from the machine's own
# snapshot as a test.
#   run_fuzzer.sh build <clang> <clang++> <source root> <work folder>
#   run_fuzzer.sh run <work folder> <seconds>
set -euo pipefail
mode="$1"
shift
if [[ "$mode" == build ]]; then
  clang="$1" clangxx="$2" source="$3" work="$4"
  build="$work/clang-build"
  mkdir -p "$work"
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$clang" -DCMAKE_CXX_COMPILER="$clangxx" \
      -DCMAKE_BUILD_TYPE=Release -DKOVRA_SNAPSHOT_FUZZER=ON >"$work/configure.log" ||
      { cat "$work/configure.log" >&2; exit 1; }
  fi
  cmake --build "$build" --target snapshot_fuzzer >"$work/build.log" || { tail -n 40 "$work/build.log" >&2; exit 1; }
  exit 0
fi
[[ "$mode" == run ]] || { echo "usage: run_fuzzer.sh build|run ..." >&2; exit 2; }
work="$1" seconds="$2"
fuzzer="$work/clang-build/tests/snapshot_fuzz/snapshot_fuzzer"
[[ -x "$fuzzer" ]] || { echo "no $fuzzer: build first" >&2; exit 1; }
mkdir -p "$work/corpus"
cd "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
KOVRA_SNAPSHOT_SEED="$work/corpus/machine.Kovra" "$fuzzer" -runs=0 </dev/null
# Paths in an input name files the loader opens (the TOS image): nothing may wait on a terminal.
exec "$fuzzer" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 -print_final_stats=1 corpus </dev/null
