#!/usr/bin/env bash
# The image fuzzer: built with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) as
# part of the build, then run for a bounded time over a seed corpus as a test.
#   run_fuzzer.sh build <clang++> <floppy source folder> <work folder>
#   run_fuzzer.sh run <work folder> <seconds> <seed folder>...
set -euo pipefail
mode="$1"
shift
if [[ "$mode" == build ]]; then
  clang="$1" source="$2" work="$3"
  mkdir -p "$work"
  host_files="$source/../host_files"
  sources=("$source"/*.cpp "$host_files"/name_case.cpp "$host_files"/partial_file.cpp "$host_files"/regular_file.cpp
           "$host_files"/replace_file.cpp "$host_files"/file_target_posix.cpp "$source/fuzz/image_fuzzer.cpp")
  if [[ ! -x "$work/image_fuzzer" ]] ||
     [[ -n "$(find "${sources[@]}" "$source"/*.h "$host_files"/*.h -newer "$work/image_fuzzer")" ]]; then
    "$clang" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$source/.." "${sources[@]}" -o "$work/image_fuzzer"
  fi
  exit 0
fi
[[ "$mode" == run ]] || { echo "usage: run_fuzzer.sh build|run ..." >&2; exit 2; }
work="$1" seconds="$2"
shift 2
[[ -x "$work/image_fuzzer" ]] || { echo "no $work/image_fuzzer: build first" >&2; exit 1; }
mkdir -p "$work/corpus"
# Every seed once for each reader: an input's first byte picks its reader (image_fuzzer.cpp).
readers=9
for seeds in "$@"; do
  while IFS= read -r -d '' seed; do
    for ((reader = 0; reader < readers; reader++)); do
      copy="$work/corpus/$reader-$(basename "$seed")"
      [[ -e "$copy" ]] || { printf "\\x$(printf %02x $reader)"; cat "$seed"; } >"$copy"
    done
  done < <(find "$seeds" -maxdepth 1 -type f -size -2M -print0)
done
cd "$work"
# An input that loads as an image allocates the drive's megabyte buffer: a small quarantine keeps the
# runs fast.
ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}" exec ./image_fuzzer -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -print_final_stats=1 corpus
