#!/usr/bin/env bash
# The debugger page of Kovra.exe -debug under Wine, driven by debugger_probe.exe: the page shows,
# F6 steps and the listing's PC row moves, F6 still steps after a click on each control of the
# page, M's question is answered, then Tab and "4E" typed
# without a click change RAM; M's question again, confirmed with Return. Twice: KovraScripted.exe,
# whose UI script answers the questions (and records them), and Kovra.exe, whose real dialog the
# probe types into with messages (OK) and with the system's input (Return).
#
#   debugger_page_test.sh --kovra EXE --scripted EXE --probe EXE --rom IMG --nm NM --objdump OBJDUMP
#                         --work DIR -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/program_test.sh"
read_test_options "kovra scripted probe rom nm objdump work" "$@"

# run NAME EXE: the probe on the program in a fresh folder; leaves the probe's output in $out and
# the questions asked in $record.
run() {
  local name="$1" exe="$2"
  echo "== $name"
  local rvas=()
  for symbol in g_Cpu g_StMemory g_DebuggerDumpTop g_DebuggerListTop; do rvas+=("$(symbol_rva "$exe" "$symbol")"); done
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name/MemoryShot"
  cd "$work/$name"
  cp "$rom" tos.img
  printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\n' >Kovra.ini
  printf 'ok 2000\nok 3000\n' >ui_script.txt
  : >ui_record.txt
  out="$(KOVRA_UI_SCRIPT=ui_script.txt KOVRA_UI_RECORD=ui_record.txt \
    "${runner[@]}" "$probe" "${rvas[@]}" "$exe" -debug | tr -d '\r')" || fail "$name: $out"
  echo "$out"
  record="$(cat ui_record.txt)"
  [[ -z "$record" ]] || echo "asked: $record"
  grep -qx 'exit code: 0' <<<"$out" || fail "$name: no clean exit"
}

run scripted "$scripted"
[[ "$record" == $'input\tSet Memory Address\t\tok 2000\ninput\tSet Memory Address\t\tok 3000' ]] ||
  fail "scripted: not the two address questions"
run kovra "$kovra"
grep -qx 'answered the address question' <<<"$out" || fail "kovra: the address dialog was not there to answer"
grep -qx 'answered the address question with Return' <<<"$out" ||
  fail "kovra: the address dialog was not there to answer with Return"
[[ -z "$record" ]] || fail "kovra: Kovra.exe asked through the scripted seam"
echo "debugger_page_test: all passed"
