#!/usr/bin/env bash
# One disk run as a user makes it, under Wine on a virtual screen and a Wine state of the test's
# own, with EmuTOS as the TOS:
#   1. Pellow.exe makes disks\result.msa of the folder disks\result holding AUTO\RESULT.PRG;
#   2. KovraScripted.exe starts plainly (no full-screen question, auto-insert on, no reset
#      question, "Directory" the folder disks) and shows the disk browser, its tree open on the
#      folder; disk_run_probe.exe checks that by control id, selects the row result.msa, which
#      inserts it, and presses Run;
#   3. EmuTOS boots from the disk and runs RESULT.PRG from its AUTO folder, which writes
#      A:\RESULT.TXT and leaves its mark in ST memory; the probe waits for the mark, returns to
#      the pages with F12 and ejects, which writes the image back, then closes the window;
#   4. the screen, grabbed when the probe asks (again until it shows it: a loaded X server shows
#      a window later), shows the disk browser's tree before Run and after F12, and the emulated
#      screen over the same place while the machine runs;
#   5. the written-back image, decoded from MSA, holds RESULT.TXT with the program's line and the
#      program unchanged; no message box was shown; the settings keep the folder and an empty
#      drive A.
#
#   disk_run_test.sh --kovra EXE --probe EXE --pellow EXE --prg FILE --rom IMG --decoder MSA_TO_IMG
#                    --python PYTHON_WITH_PILLOW --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/program_test.sh"
read_test_options "kovra probe pellow prg rom decoder python nm objdump work" "$@"
[[ -x "$decoder" ]] || fail "no MSA decoder $decoder: build the native tree first"

memory_rva="$(symbol_rva "$kovra" g_StMemory)"
folder="Z:${work//\//\\}\\disks\\" # Wine's drive Z: is the root
expected=$'KOVRA DISK BROWSER RUN: RESULT OK\r'

rm -rf "$work"
mkdir -p "$work/MemoryShot" "$work/disks/result/AUTO"
cd "$work"

# A screen of our own: the probe's F12 goes to the focused window on it.
start_screen "$work"
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

# The tree's place on the screen, as the probe prints it ("tree: L T R B").
tree_place() { tr -d '\r' <probe.out | sed -n 's/^tree: //p' | tail -n 1; }

# screen_check WHAT FILES... L T R B: the check of grabbed screens (disk_run_screen.py).
screen_check() { "$python" "$here/disk_run_screen.py" "$@"; }

# show LABEL CHECK...: one check's figure; a failed check clears shown.
shown=1
show() {
  local label="$1" out status=0
  shift
  out="$(screen_check "$@")" || status=$?
  echo "$label: $out"
  ((status == 0)) || shown=0
}

# grab_shown NAME: the screen grabbed into NAME.png until it shows what the grab is for (pages,
# pages-again: the tree; running: the machine over it), at most kShowS seconds. The probe asks
# once the program has drawn it, but a loaded X server shows it later; the checks after the run
# tell what the last grab lacks.
readonly kShowS=90 # below the probe's wait for the answer
grab_shown() {
  local name="$1" deadline=$((SECONDS + kShowS)) tree
  read -r -a tree <<<"$(tree_place)"
  while :; do
    import -window root -depth 8 "$name.png"
    [[ ${#tree[@]} -eq 4 ]] || return 0
    case "$name" in
      pages*) screen_check tree "$name.png" "${tree[@]}" ;;
      running) screen_check machine pages.png running.png "${tree[@]}" ;;
      *) return 0 ;;
    esac >/dev/null 2>&1 && return 0
    ((SECONDS < deadline)) || return 0
    sleep 0.2
  done
}

echo "== Pellow"
cp "$prg" disks/result/AUTO/RESULT.PRG
"${runner[@]}" "$pellow" 'disks\result' | tr -d '\r'
[[ -f disks/result.msa ]] || fail "Pellow wrote no disks/result.msa"
"$decoder" disks/result.msa before.st || fail "Pellow's image does not decode"
mdir -i before.st ::RESULT.TXT >/dev/null 2>&1 && fail "the new image already holds RESULT.TXT"

echo "== the disk browser, Run, F12, Eject"
cp "$rom" tos.img
printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n' >Kovra.ini
printf '[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\n' >>Kovra.ini
printf '[Disks]\r\nAutoInsertDiskA=1\r\nAutoAskReset=0\r\nFloppyAProtected=0\r\n' >>Kovra.ini
printf 'Directory=%s\r\n' "$folder" >>Kovra.ini
: >ui-record.txt
KOVRA_UI_RECORD=ui-record.txt \
  "${runner[@]}" "$probe" disks result.msa "$memory_rva" -- "$kovra" >probe.out 2>&1 &
probe_pid=$!
while kill -0 "$probe_pid" 2>/dev/null; do
  for ask in *.ask; do
    [[ -e "$ask" ]] || continue
    grab_shown "${ask%.ask}"
    mv "$ask" "${ask%.ask}.done"
  done
  sleep 0.1
done
status=0
wait "$probe_pid" || status=$?
tr -d '\r' <probe.out | tee probe.txt
[[ -s ui-record.txt ]] && { cat ui-record.txt; fail "a message box was shown"; }
[[ $status -eq 0 ]] || fail "the probe failed ($status)"
grep -qx 'exit code: 0' probe.txt || fail "no clean exit"

echo "== the screen"
read -r -a tree <<<"$(tree_place)"
show "the tree before Run" tree pages.png "${tree[@]}"
show "the tree after F12" tree pages-again.png "${tree[@]}"
show "the machine over the tree while running" machine pages.png running.png "${tree[@]}"
((shown)) || fail "the screen did not show the pages and the machine in turn"

echo "== the written-back image"
"$decoder" disks/result.msa after.st || fail "the written-back image does not decode"
mdir -i after.st :: || fail "mtools cannot read the written-back image"
text="$(mtype -i after.st ::RESULT.TXT)" || fail "no RESULT.TXT on the written-back image"
[[ "$text" == "$expected" ]] || fail "RESULT.TXT holds '$text', not '$expected'"
mtype -i after.st ::AUTO/RESULT.PRG | cmp -s - "$prg" || fail "AUTO\\RESULT.PRG changed on the disk"
settings="$(tr -d '\r' <Kovra.ini)"
grep -qx 'DriveA=' <<<"$settings" || fail "Eject did not empty DriveA"
grep -qxF "Directory=$folder" <<<"$settings" || fail "the settings do not keep the folder"
echo "disk_run_test: passed"
