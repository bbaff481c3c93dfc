#!/usr/bin/env bash
# The key-script fuzzer: built with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# as part of the build, then run for a bounded time over the scripts of the tests as a test.
#   run_fuzzer.sh build <clang++> <source root> <work folder>
#   run_fuzzer.sh run <work folder> <seconds> <seed folder>...
set -euo pipefail
mode="$1"
shift
if [[ "$mode" == build ]]; then
  clang="$1" source="$2" work="$3"
  mkdir -p "$work"
  parts="$source/tools/machine_run"
  sources=("$parts/key_script.cpp" "$parts/key_names.cpp" "$parts/fuzz/key_script_fuzzer.cpp")
  if [[ ! -x "$work/key_script_fuzzer" ]] ||
     [[ -n "$(find "${sources[@]}" "$parts"/*.h -newer "$work/key_script_fuzzer")" ]]; then
    "$clang" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$source" "${sources[@]}" -o "$work/key_script_fuzzer"
  fi
  exit 0
fi
[[ "$mode" == run ]] || { echo "usage: run_fuzzer.sh build|run ..." >&2; exit 2; }
work="$1" seconds="$2"
shift 2
[[ -x "$work/key_script_fuzzer" ]] || { echo "no $work/key_script_fuzzer: build first" >&2; exit 1; }
mkdir -p "$work/corpus"
for seeds in "$@"; do
  find "$seeds" -maxdepth 1 -type f -name '*.keys' -exec cp -n {} "$work/corpus/" \;
done
cd "$work"
exec ./key_script_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus
