#!/usr/bin/env bash
# The real-drive test under ThreadSanitizer: built with clang as part of the build, run as a test.
# The worker thread and the emulation thread share the request slot, the results and the ring.
#   run_tsan_test.sh build <clang++> <source root> <work folder>
#   run_tsan_test.sh run <work folder>
set -euo pipefail
mode="$1"
shift
if [[ "$mode" == build ]]; then
  clang="$1" root="$2" work="$3"
  mkdir -p "$work"
  sources=("$root/floppy/raw/raw_disk_drive.cpp" "$root/floppy/drive/drive_link.cpp"
           "$root/floppy/raw/tests/raw_drive_test.cpp" "$root/floppy/raw/tests/fake_raw_port.cpp")
  binary="$work/raw_drive_tsan_test"
  if [[ ! -x "$binary" ]] ||
     [[ -n "$(find "${sources[@]}" "$root/floppy/raw" "$root/floppy/drive" -newer "$binary" -name '*.[ch]*')" ]]; then
    "$clang" -std=c++17 -O1 -g -fsanitize=thread -pthread -I"$root" "${sources[@]}" -lgtest -lgtest_main -o "$binary"
  fi
  exit 0
fi
[[ "$mode" == run ]] || { echo "usage: run_tsan_test.sh build|run ..." >&2; exit 2; }
binary="$1/raw_drive_tsan_test"
[[ -x "$binary" ]] || { echo "no $binary: build first" >&2; exit 1; }
TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}" exec "$binary"
