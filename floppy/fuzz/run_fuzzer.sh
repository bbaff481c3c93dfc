#!/usr/bin/env bash
# The image fuzzer: built with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) as
# part of the build, then run for a bounded time over a seed corpus as a test, in one of two modes:
# "readers", every reader on inputs of up to 64 KB, or "whole-disks", the readers of whole raw
# disks on inputs of up to a disk of 1 MB with a drive session's script (image_fuzzer.cpp).
#   run_fuzzer.sh build <clang++> <floppy source folder> <work folder>
#   run_fuzzer.sh run <work folder> readers|whole-disks <seconds> <seed folder>...
set -euo pipefail
mode="$1"
shift
if [[ "$mode" == build ]]; then
  clang="$1" source="$2" work="$3"
  mkdir -p "$work"
  host_files="$source/../host_files"
  board="$source/../board"
  # The readers, the drive with its register front end (the STX glue without its library), and what
  # they take of board/ and host_files/.
  sources=("$source"/*.cpp "$source"/drive/*.cpp "$source"/pasti/pasti.cpp "$source"/pasti/pasti_state.cpp
           "$board"/snapshot_stream.cpp "$host_files"/name_case.cpp "$host_files"/partial_file.cpp
           "$host_files"/regular_file.cpp "$host_files"/replace_file.cpp "$host_files"/file_target_posix.cpp
           "$source"/fuzz/image_fuzzer.cpp "$source"/fuzz/drive_session.cpp)
  headers=("$source"/*.h "$source"/drive/*.h "$source"/pasti/*.h "$source"/fuzz/*.h "$board"/*.h "$host_files"/*.h)
  if [[ ! -x "$work/image_fuzzer" ]] || [[ -n "$(find "${sources[@]}" "${headers[@]}" -newer "$work/image_fuzzer")" ]]; then
    "$clang" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$source/.." "${sources[@]}" -llzo2 -o "$work/image_fuzzer"
  fi
  exit 0
fi
[[ "$mode" == run ]] || { echo "usage: run_fuzzer.sh build|run ..." >&2; exit 2; }
work="$1" kind="$2" seconds="$3"
shift 3
case "$kind" in
  # An input's first byte picks its reader: 13 of them; the drive sessions' (10 and 11) take an
  # empty script, which runs the default one.
  readers) readers=13 sessions=10 max_len=65536 ;;
  # 4 readers, the last a drive session.
  whole-disks) readers=4 sessions=3 max_len=1049600; export KOVRA_FUZZ_WHOLE_DISKS=1 ;;
  *) echo "run_fuzzer.sh: no mode $kind" >&2; exit 2 ;;
esac
[[ -x "$work/image_fuzzer" ]] || { echo "no $work/image_fuzzer: build first" >&2; exit 1; }
corpus="$work/corpus-$kind"
mkdir -p "$corpus"
# Every seed once for each reader (libFuzzer cuts one longer than the inputs to their length).
for seeds in "$@"; do
  while IFS= read -r -d '' seed; do
    for ((reader = 0; reader < readers; reader++)); do
      copy="$corpus/$reader-$(basename "$seed")"
      script=""
      ((reader == sessions || reader == sessions + 1)) && script='\x00'
      [[ -e "$copy" ]] || { printf "\\x$(printf %02x $reader)$script"; cat "$seed"; } >"$copy"
    done
  done < <(find "$seeds" -maxdepth 1 -type f -size -2M -print0)
done
cd "$work"
# An input that loads as an image allocates the drive's megabyte buffer: a small quarantine keeps the
# runs fast.
ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}" exec ./image_fuzzer -max_total_time="$seconds" \
  -max_len="$max_len" -rss_limit_mb=2048 -print_final_stats=1 "corpus-$kind"
