#!/usr/bin/env bash
# Builds the real-drive test with clang and ThreadSanitizer and runs it: the worker thread and the
# emulation thread share the request slot, the results and the ring.
#   run_tsan_test.sh <clang++> <source root> <work folder>
set -euo pipefail
clang="$1" root="$2" work="$3"
mkdir -p "$work"
sources=("$root/floppy/raw/raw_disk_drive.cpp" "$root/floppy/drive/drive_link.cpp"
         "$root/floppy/raw/tests/raw_drive_test.cpp" "$root/floppy/raw/tests/fake_raw_port.cpp")
binary="$work/raw_drive_tsan_test"
if [[ ! -x "$binary" ]] || [[ -n "$(find "${sources[@]}" "$root/floppy/raw" "$root/floppy/drive" -newer "$binary" -name '*.[ch]*')" ]]; then
  "$clang" -std=c++17 -O1 -g -fsanitize=thread -pthread \
    -I"$root" \
    "${sources[@]}" -lgtest -lgtest_main -o "$binary"
fi
TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}" exec "$binary"
