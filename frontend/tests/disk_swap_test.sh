#!/usr/bin/env bash
# A disk swapped while the machine runs, as a user swaps it in the disk browser, under Wine on a
# virtual screen and a Wine state of the test's own, with EmuTOS 1.3 as the TOS:
#   1. Pellow.exe makes disks\a.msa of a folder holding AUTO\SWAP.PRG and disks\b.msa of a folder
#      of files and folders;
#   2. KovraScripted.exe starts plainly (auto-insert on, the reset question asked, "Directory" the
#      folder disks); disk_swap_probe.exe inserts a.msa from the disk browser (the question
#      answered yes: EmuTOS boots from it), waits for SWAP.PRG to list A:, returns to the pages
#      with F12, inserts b.msa (answered no: no reset), presses Run and, once TOS has counted 100
#      frames, lets the program write A:\NEW.TXT and make A:\NEWFOLD on disk B; then F12, Eject
#      (which writes b.msa back) and the window closed;
#   3. the written-back b.msa, decoded from MSA, holds every file of its folder byte for byte, the
#      new file and folder, and fsck.fat -n finds nothing in it; a.msa is unchanged; the two
#      questions were the only boxes.
#
#   disk_swap_test.sh --kovra EXE --probe EXE --pellow EXE --prg FILE --rom IMG --decoder MSA_TO_IMG
#                     --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/program_test.sh"
read_test_options "kovra probe pellow prg rom decoder nm objdump work" "$@"
[[ -x "$decoder" ]] || fail "no MSA decoder $decoder: build the native tree first"

memory_rva="$(symbol_rva "$kovra" g_StMemory)"
folder="Z:${work//\//\\}\\disks\\" # Wine's drive Z: is the root

rm -rf "$work"
mkdir -p "$work/MemoryShot" "$work/disks/a/AUTO" "$work/disks/b/PICTURES/OLD"
cd "$work"

start_screen "$work"
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

# pattern SIZE SEED: SIZE bytes that differ from file to file.
pattern() { { yes "$2 $(printf '%*s' "$2" '') KOVRA DISK SWAP" || true; } | head -c "$1"; }

echo "== Pellow"
cp "$prg" disks/a/AUTO/SWAP.PRG
printf 'Disk A, the boot disk.\r\n' >disks/a/README.TXT
pattern 3000 1 >disks/b/LETTER.TXT
printf 'Disk B.\r\n' >disks/b/NOTES.TXT
pattern 32034 2 >disks/b/PICTURES/CAT.PI1
pattern 32034 3 >disks/b/PICTURES/OLD/DOG.PI1
for disk in a b; do
  "${runner[@]}" "$pellow" "disks\\$disk" | tr -d '\r' | tail -n 1
  [[ -f disks/$disk.msa ]] || fail "Pellow wrote no disks/$disk.msa"
done
cp disks/a.msa a-before.msa

echo "== a.msa inserted and run, b.msa inserted without a reset, written to, ejected"
cp "$rom" tos.img
printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n' >Kovra.ini
printf '[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\n' >>Kovra.ini
printf '[Disks]\r\nAutoInsertDiskA=1\r\nAutoAskReset=1\r\nFloppyAProtected=0\r\n' >>Kovra.ini
printf 'Directory=%s\r\n' "$folder" >>Kovra.ini
printf 'yes\nno\n' >answers.txt
: >ui-record.txt
status=0
KOVRA_UI_SCRIPT=answers.txt KOVRA_UI_RECORD=ui-record.txt \
  "${runner[@]}" "$probe" a.msa b.msa "$memory_rva" -- "$kovra" >probe.out 2>&1 || status=$?
tr -d '\r' <probe.out | tee probe.txt
[[ $status -eq 0 ]] || fail "the probe failed ($status)"
grep -qx 'exit code: 0' probe.txt || fail "no clean exit"
cat ui-record.txt
questions="$(cut -f 3,4 ui-record.txt)"
[[ "$questions" == $'Do you want to RESET and run the ST ?\tyes\nDo you want to RESET and run the ST ?\tno' ]] ||
  fail "the boxes were not the two reset questions answered yes, then no"

echo "== the written-back disks"
cmp -s disks/a.msa a-before.msa || fail "disk A changed"
"$decoder" disks/b.msa after.st || fail "the written-back b.msa does not decode"
mdir -/ -a -i after.st :: || fail "mtools cannot read the written-back b.msa"
for file in LETTER.TXT NOTES.TXT PICTURES/CAT.PI1 PICTURES/OLD/DOG.PI1; do
  mtype -i after.st "::$file" | cmp -s - "disks/b/$file" || fail "$file is not as it was on disk B"
done
expected="$(for ((i = 0; i < 100; i++)); do printf 'A FILE WRITTEN AFTER THE SWAP\r\n'; done)"
[[ "$(mtype -i after.st ::NEW.TXT)" == "$expected" ]] || fail "NEW.TXT is not on disk B as written"
mdir -i after.st ::NEWFOLD >/dev/null || fail "no folder NEWFOLD on disk B"
# fsck.fat's one remark on a Pellow disk: its label stands in the root folder only.
fsck="$(fsck.fat -n after.st 2>&1)" || true
unexpected="$(grep -v -e '^fsck.fat ' -e "^Volume label 'VORLANE' stored in root directory and label '' stored in boot sector" \
                  -e '^  Auto-copying volume label' -e '^Leaving filesystem unchanged' -e '^after.st: ' -e '^$' <<<"$fsck" || true)"
[[ -z "$unexpected" ]] || fail "fsck.fat reports:"$'\n'"$fsck"
echo "disk_swap_test: passed"
