#!/usr/bin/env bash
# Builds the key-script fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it for a bounded time over the scripts of the tests.
#   run_fuzzer.sh <clang++> <source root> <work folder> <seconds> <seed folder>...
set -euo pipefail
clang="$1" source="$2" work="$3" seconds="$4"
shift 4
mkdir -p "$work/corpus"
parts="$source/tools/machine_run"
sources=("$parts/key_script.cpp" "$parts/key_names.cpp" "$parts/fuzz/key_script_fuzzer.cpp")
if [[ ! -x "$work/key_script_fuzzer" ]] || [[ -n "$(find "${sources[@]}" "$parts"/*.h -newer "$work/key_script_fuzzer")" ]]; then
  "$clang" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$source" "${sources[@]}" -o "$work/key_script_fuzzer"
fi
for seeds in "$@"; do
  find "$seeds" -maxdepth 1 -type f -name '*.keys' -exec cp -n {} "$work/corpus/" \;
done
cd "$work"
exec ./key_script_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus
