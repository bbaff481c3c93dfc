#!/usr/bin/env bash
# A snapshot slot cut short, loaded from the Record page as a user loads it, under Wine on a
# virtual screen and a Wine state of the test's own, with the tiny TOS (it counts its vertical
# blanks at $1000) as the TOS:
#   1. KovraScripted.exe starts plainly; slot_load_probe.exe presses Run, lets the program count,
#      F12, saves slot 1 from the Record page, cuts its file to half and presses Load & Run: the
#      machine stays stopped on the page with the count where it stood and "Save Screenshot"
#      enabled; after Run and F12 the count has gone on from there, one a frame; then slot 2 is
#      saved, the machine runs on, and Load & Run of slot 2 runs it from the slot's count on;
#   2. the UI seam's record holds the three boxes, answered OK: "Slot 1 has been overwritten.",
#      "ERROR: Unable to load slot 1" with the loader's reason on the next line (the file ends
#      inside one of its parts), and "Slot 2 has been overwritten.".
#
#   slot_load_test.sh --kovra EXE --probe EXE --rom IMG --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/program_test.sh"
read_test_options "kovra probe rom nm objdump work" "$@"

rvas=()
for symbol in g_StMemory g_FrameCount g_RunState; do rvas+=("$(symbol_rva "$kovra" "$symbol")"); done

rm -rf "$work"
mkdir -p "$work/MemoryShot"
cd "$work"

start_screen "$work"
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

cp "$rom" tos.img
printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n' >Kovra.ini
printf '[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\n' >>Kovra.ini
printf 'ok\nok\nok\n' >answers.txt
: >ui-record.txt
status=0
KOVRA_UI_SCRIPT=answers.txt KOVRA_UI_RECORD=ui-record.txt \
  "${runner[@]}" "$probe" "${rvas[@]}" 'MemoryShot\KovraMemoryShot_1.Kovra' -- "$kovra" >probe.out 2>&1 || status=$?
tr -d '\r' <probe.out | tee probe.txt
[[ $status -eq 0 ]] || fail "the probe failed ($status)"
grep -qx 'exit code: 0' probe.txt || fail "no clean exit"

cat ui-record.txt
mapfile -t boxes < <(cut -f 3,4 ui-record.txt)
[[ ${#boxes[@]} -eq 3 ]] || fail "not three boxes"
[[ "${boxes[0]}" == $'Slot 1 has been overwritten.\tok' ]] || fail "the first save's box is not as expected"
# The record writes the box's line break as \n.
[[ "${boxes[1]}" == 'ERROR: Unable to load slot 1\n'*'the file ends inside '*$'\tok' ]] ||
  fail "the load's box does not give the loader's reason on its second line"
[[ "${boxes[2]}" == $'Slot 2 has been overwritten.\tok' ]] || fail "the second save's box is not as expected"
echo "slot_load_test: passed"
