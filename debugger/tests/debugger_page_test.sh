#!/usr/bin/env bash
# The debugger page of the scripted Kovra (-debug) under Wine, driven by debugger_probe.exe: the
# page shows, F6 steps and the listing's PC row moves, M's question answered by the UI script,
# then Tab and "4E" typed without a click change RAM.
#
#   debugger_page_test.sh --kovra EXE --probe EXE --rom IMG --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../frontend/tests/program_test.sh"
read_test_options "kovra probe rom nm objdump work" "$@"

cpu="$(symbol_rva "$kovra" g_Cpu)"
memory="$(symbol_rva "$kovra" g_StMemory)"
dump_top="$(symbol_rva "$kovra" g_DebuggerDumpTop)"
list_top="$(symbol_rva "$kovra" g_DebuggerListTop)"

rm -rf "$work"
mkdir -p "$work/MemoryShot"
cd "$work"
cp "$rom" tos.img
printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\n' >Kovra.ini
printf 'ok 2000\n' >ui_script.txt
: >ui_record.txt
out="$(KOVRA_UI_SCRIPT=ui_script.txt KOVRA_UI_RECORD=ui_record.txt \
  "${runner[@]}" "$probe" "$cpu" "$memory" "$dump_top" "$list_top" "$kovra" -debug | tr -d '\r')" ||
  fail "$out"
echo "$out"
record="$(cat ui_record.txt)"
echo "asked: $record"
grep -qx 'exit code: 0' <<<"$out" || fail "no clean exit"
[[ "$record" == $'input\tSet Memory Address\t\tok 2000' ]] || fail "not the one address question"
echo "debugger_page_test: all passed"
