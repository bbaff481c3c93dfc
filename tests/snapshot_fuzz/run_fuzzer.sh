#!/usr/bin/env bash
# Builds the snapshot loader fuzzer in a clang build of its own (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), then runs it for a bounded time from the machine's own snapshot.
#   run_fuzzer.sh <clang> <clang++> <source root> <work folder> <seconds>
set -euo pipefail
clang="$1" clangxx="$2" source="$3" work="$4" seconds="$5"
build="$work/clang-build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$clang" -DCMAKE_CXX_COMPILER="$clangxx" \
    -DCMAKE_BUILD_TYPE=Release -DKOVRA_SNAPSHOT_FUZZER=ON >"$work/configure.log"
fi
cmake --build "$build" --target snapshot_fuzzer >"$work/build.log"
fuzzer="$build/tests/snapshot_fuzz/snapshot_fuzzer"
mkdir -p "$work/corpus"
cd "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
KOVRA_SNAPSHOT_SEED="$work/corpus/machine.Kovra" "$fuzzer" -runs=0 </dev/null
# Paths in an input name files the loader opens (the TOS image): nothing may wait on a terminal.
exec "$fuzzer" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 -print_final_stats=1 corpus </dev/null
