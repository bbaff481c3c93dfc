#!/usr/bin/env bash
# Kovra.exe started and closed as a user would, under Wine, each run in a fresh working folder:
#   1. -autorun on an ini file that names the tiny TOS: the machine runs frames at once; closing
#      the window ends it with 0, no settings are written and the default snapshot is untouched;
#   2. a plain start with that TOS in Kovra.ini and a damaged default snapshot: the snapshot does
#      not load, so the machine stands stopped on the disk browser's page, no frame run; closing
#      ends it with 0, the settings are saved and the snapshot file is left as it was;
#   3. -autorun naming a file that is not there: the message box, then the end with 0;
#   4. -autorun on a TOS whose CPU halts again right after the reset that answered its first halt
#      (halting_tos.img): the machine stops to the pages with the notice on the message line and
#      no frame run, one crash log and no file beside it; closing ends it with 0;
#   5. -autorun on a TOS that halts every few frames with a folder named crashLog.txt: the
#      machine runs on, the message line says the crash log was not written and why, and the
#      folder stays as it was.
#
#   kovra_exe_test.sh --kovra EXE --probe EXE --rom IMG --halting IMG --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/program_test.sh"
read_test_options "kovra probe rom halting nm objdump work" "$@"

# Where the frame counter lies relative to the image base.
rva="$(symbol_rva "$kovra" g_FrameCount)"

# A fresh working folder with the tiny TOS in it.
prepare() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/MemoryShot"
  cp "$rom" "$work/$1/tos.img"
  cd "$work/$1"
}

# The probe's output, without the CR of its line ends.
probe() { "${runner[@]}" "$probe" "$@" | tr -d '\r'; }

rom_section=$'[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n[Graphics]\r\nbAskFullscreen=0\r\n'

echo "== -autorun"
prepare autorun
printf '%s' "$rom_section" >game.ini
printf 'the user'"'"'s own snapshot' >MemoryShot/DefaultSnapshot.Kovra
out="$(probe frames 20 "$rva" "$kovra" -autorun game.ini)" || fail "autorun: $out"
echo "$out"
frames="$(sed -n 's/^frames: //p' <<<"$out")"
[[ "$frames" =~ ^[0-9]+$ && "$frames" -gt 10 ]] || fail "autorun: the machine ran no frames"
grep -qx 'exit code: 0' <<<"$out" || fail "autorun: no clean exit"
[[ ! -e Kovra.ini && ! -e Kovra.ini.new ]] || fail "autorun: settings were written"
[[ "$(cat MemoryShot/DefaultSnapshot.Kovra)" == "the user's own snapshot" ]] || fail "autorun: the default snapshot changed"
[[ -d shot && -d sound ]] || fail "autorun: the folders shot and sound were not made"
[[ ! -e crashLog.txt ]] || fail "autorun: the machine crashed"

echo "== plain start"
prepare plain
printf '%s[Machine]\r\nRAMSize=1\r\n' "$rom_section" >Kovra.ini
printf 'MAIN\377\377\377\377damaged' >MemoryShot/DefaultSnapshot.Kovra
out="$(probe pages "$rva" "state=$(symbol_rva "$kovra" g_RunState):4" -- "$kovra")" || fail "plain: $out"
echo "$out"
grep -qx 'pages: disk browser' <<<"$out" || fail "plain: the disk browser is not the first page"
grep -qx 'state: 00 00 00 00' <<<"$out" || fail "plain: the machine is not stopped on the pages"
grep -qx 'frames: 0' <<<"$out" || fail "plain: frames ran without a default snapshot"
grep -qx 'exit code: 0' <<<"$out" || fail "plain: no clean exit"
tr -d '\r' <Kovra.ini | grep -qx 'RAMSize=1' || fail "plain: the settings were not saved"
tr -d '\r' <Kovra.ini | grep -qx 'ROM0=tos.img' || fail "plain: the ROM list was not saved"
tr -d '\r' <Kovra.ini | grep -qx 'nCurrentSlot=-1' || fail "plain: the settings were not saved"
[[ "$(cat MemoryShot/DefaultSnapshot.Kovra)" == $'MAIN\377\377\377\377damaged' ]] || fail "plain: the default snapshot changed"

echo "== -autorun without its file"
prepare missing
out="$(probe dialog "$kovra" -AUTORUN nothere.ini)" || fail "missing: $out"
echo "$out"
grep -qx 'dialog: Autorun path error | Unable to find specified autorun file !' <<<"$out" || fail "missing: no message"
grep -qx 'exit code: 0' <<<"$out" || fail "missing: no clean exit"
[[ ! -e Kovra.ini ]] || fail "missing: settings were written"
echo "== -autorun on a TOS that halts at once"
prepare halting
cp "$halting" tos.img
printf '%s' "$rom_section" >game.ini
"${runner[@]}" "$probe" watch done.flag ask.flag "frames=$rva:4" "state=$(symbol_rva "$kovra" g_RunState):4" \
  "lines=$(symbol_rva "$kovra" g_OsdLines):460" -- "$kovra" -autorun game.ini >probe.out 2>&1 &
probe_pid=$!
# asked NAME: the watching probe has read the program again (its reads appended to probe.out).
asked() {
  local i
  touch ask.flag
  for ((i = 0; i < 6000; i++)); do
    [[ -e ask.flag ]] || return 0
    kill -0 $probe_pid 2>/dev/null || { cat probe.out >&2; fail "$1: the probe ended"; }
    sleep 0.05
  done
}
# last NAME: the bytes of the probe's last read NAME.
last() { tr -d '\r' <probe.out | grep "^$1: " | tail -1 | cut -d' ' -f2-; }
stopped() { asked halting && [[ "$(last state)" == "00 00 00 00" ]]; }
for ((asks = 0; asks < 600; asks++)); do stopped && break; done
touch done.flag
wait $probe_pid || { cat probe.out >&2; fail "halting: the probe failed"; }
out="$(tr -d '\r' <probe.out)"
grep -v '^lines: ' <<<"$out"
grep -qx 'exit code: 0' <<<"$out" || fail "halting: no clean exit"
[[ "$(grep '^state: ' <<<"$out" | tail -1)" == "state: 00 00 00 00" ]] || fail "halting: the machine did not stop"
[[ "$(grep '^frames: ' <<<"$out" | sed -n 1p)" == "$(grep '^frames: ' <<<"$out" | tail -1)" ]] ||
  fail "halting: frames ran"
notice="Stopped: the CPU halted again right after reset"
lines="$(grep '^lines: ' <<<"$out" | tail -1 | cut -d' ' -f2- | xxd -r -p | tr -c '[:print:]' '\n')"
[[ "$lines" == *"$notice"* ]] || fail "halting: no notice on the message line"
[[ "$(head -1 crashLog.txt | tr -d '\r')" == 'PC: $00fc0101  SR: $2700' ]] || fail "halting: no crash log of the halt"
[[ -z "$(ls -A | grep '^crashLog\.txt.')" ]] || fail "halting: files beside the crash log: $(ls -A)"
echo "== -autorun on a TOS that halts with frames between, the crash log's place a folder"
prepare unwritable_log
cp "$halting" tos.img
printf '\x00\xfc\x06\x00' | dd of=tos.img bs=1 seek=4 conv=notrunc status=none  # the reset PC
printf '%s' "$rom_section" >game.ini
mkdir crashLog.txt
"${runner[@]}" "$probe" watch done.flag ask.flag "frames=$rva:4" "lines=$(symbol_rva "$kovra" g_OsdLines):460" \
  -- "$kovra" -autorun game.ini >probe.out 2>&1 &
probe_pid=$!
# The crash log's writer is a thread of its own: the notice of what became of a log comes at a
# pass after it wrote. Asked until the notice shows and 10 frames ran, at most 500 frames.
notice="No crash log: crashLog.txt is not a regular file"
frames_of() { local -a b; read -ra b <<<"$1"; echo $((0x${b[3]}${b[2]}${b[1]}${b[0]})); }
message_lines() { last lines | xxd -r -p | tr -c '[:print:]' '\n'; }
ran() { echo $(($(frames_of "$(last frames)") - first)); }
asked "unwritable log"
first=$(frames_of "$(last frames)")
for ((asks = 0; asks < 3000; asks++)); do
  asked "unwritable log"
  [[ "$(message_lines)" == *"$notice"* ]] && (($(ran) >= 10)) && break
  (($(ran) < 500)) || break
done
touch done.flag
wait $probe_pid || { cat probe.out >&2; fail "unwritable log: the probe failed"; }
out="$(tr -d '\r' <probe.out)"
grep -v -e '^lines: ' -e '^frames: ' -e '^foreground: ' <<<"$out"
echo "unwritable log: $(ran) frames ran"
grep -qx 'exit code: 0' <<<"$out" || fail "unwritable log: no clean exit"
(($(ran) >= 10)) || fail "unwritable log: the machine did not run on"
[[ "$(message_lines)" == *"$notice"* ]] || fail "unwritable log: no notice on the message line: $(message_lines)"
[[ -d crashLog.txt && -z "$(ls -A crashLog.txt)" ]] || fail "unwritable log: the folder changed"
[[ -z "$(ls -A | grep '^crashLog\.txt.')" ]] || fail "unwritable log: files beside the crash log: $(ls -A)"
echo "kovra_exe_test: all passed"
