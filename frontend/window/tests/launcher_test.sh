#!/usr/bin/env bash
# The launcher of the scripted Kovra under Wine, each scenario in a fresh working folder with
# its own Kovra.ini, UI script and UI record (launcher_probe.cpp drives the program):
#   pages  the page icons switch pages, hovering lights icons, pages fit the client, no question
#   debug  with -debug the debugger icon opens the debugger page
#   run    Run without a TOS asks the "Can't run..." warning and the machine stays stopped
#   machine  STE chosen on the options page shows the cold-reset note, and Run boots TOS on the STE
#   quit   with "bConfirmQuit" the quit question, declined once, then accepted: the program ends
#   close  WM_CLOSE ends the program without a question even with "bConfirmQuit"
#
#   launcher_test.sh --kovra EXE --probe EXE --rom IMG --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/program_test.sh"
read_test_options "kovra probe rom nm objdump work" "$@"

# scenario NAME INI SCRIPT [ARGS...]: runs the probe in a fresh folder; leaves the probe's
# output in $out and the questions asked in $record.
scenario() {
  local name="$1" ini="$2" script="$3"
  shift 3
  echo "== $name"
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name/MemoryShot"
  cd "$work/$name"
  cp "$rom" tos.img
  printf '%s' "$ini" >Kovra.ini
  printf '%s' "$script" >ui_script.txt
  : >ui_record.txt
  out="$(KOVRA_UI_SCRIPT=ui_script.txt KOVRA_UI_RECORD=ui_record.txt "${runner[@]}" "$probe" "$1" "$kovra" "${@:2}" | tr -d '\r')" ||
    fail "$name: $out"
  echo "$out"
  record="$(cat ui_record.txt)"
  [[ -z "$record" ]] || echo "asked: $record"
  grep -qx 'exit code: 0' <<<"$out" || fail "$name: no clean exit"
}

tos=$'[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n'
no_tos=$'[ROMS]\r\nCount=0\r\n'
quiet=$'[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\n'
confirm=$'[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=1\r\n'
tab=$'\t'

scenario pages "$tos$quiet" "" pages
[[ -z "$record" ]] || fail "pages: a question was asked"

scenario debug "$tos$quiet" "" debug -debug
[[ -z "$record" ]] || fail "debug: a question was asked"

scenario run "$no_tos$quiet" "" run
grep -qxF "message${tab}Can't run...${tab}Unable to run, no TOS ROM selected!\\nPlease select a TOS ROM in the options.${tab}ok" \
  <<<"$record" || fail "run: no warning"

scenario machine "$tos$quiet" "" "machine=$(symbol_rva "$kovra" g_BootedMachine)"
grep -qx 'booted: STE' <<<"$out" || fail "machine: Run did not boot TOS on the STE"
grep -qF "message${tab}Warning !${tab}Kovra STE mode is far to be perfect." <<<"$record" || fail "machine: no STE warning"

scenario quit "$tos$confirm" $'no\nyes\n' quit
[[ "$record" == "message${tab}Quit...${tab}Do you really want to quit Kovra?${tab}no"$'\n'"message${tab}Quit...${tab}Do you really want to quit Kovra?${tab}yes" ]] ||
  fail "quit: not the two questions"

scenario close "$tos$confirm" "" close
[[ -z "$record" ]] || fail "close: a question was asked"
echo "launcher_test: all passed"
