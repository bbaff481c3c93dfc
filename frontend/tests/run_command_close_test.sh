#!/usr/bin/env bash
# The README's run command stopped with a signal, as a user stops it with Ctrl+C, kill or a closed
# terminal: `bash scripts/run.sh` without DISPLAY (so on the Wine runner's own virtual display), in
# a working folder of its own, a process group of its own, the Wine state $KOVRA_WINE_STATE. The
# disk is Pellow's image of a folder whose AUTO\CLOSE.PRG (close_prg.s) writes A:\CLOSE.TXT and
# then turns the screen magenta. Once the screen is magenta (the file is written in the machine,
# not yet in the image on the host) the run command's process group gets the signal:
#   1. SIGINT under -autorun (the ini inserts the disk and runs at once): the command ends with
#      130, the image on the host holds the file, the settings are untouched (-autorun saves none);
#   2. SIGTERM on a plain start (the disk in Kovra.ini, the launcher's Run clicked): 143, the image
#      holds the file, the settings and the default snapshot are saved;
#   3. SIGINT, then SIGTERM half a second later, while the full-screen question is up (Kovra has
#      no main window yet, so it cannot have ended): stopped at once, 137, and the command says so.
# After each the virtual display and the sound server are gone, and the command said what it did.
#
#   run_command_close_test.sh --root DIR --prg FILE --pellow EXE --decoder MSA_TO_IMG
#                             --python PYTHON_WITH_PILLOW --work DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/kovra_title.sh"

while [[ $# -gt 0 ]]; do
  case "$1" in
    --root | --prg | --pellow | --decoder | --python | --work) printf -v "${1#--}" '%s' "$2"; shift 2 ;;
    *) echo "run_command_close_test: unknown option $1" >&2; exit 2 ;;
  esac
done
state="${KOVRA_WINE_STATE:?the Wine state of the test}"
readonly kWaitS=300                    # the bound of one wait; a loaded machine runs the ST slowly
readonly kRunX=650 kRunY=38            # the launcher's Run in the client area
expected=$'KOVRA RUN COMMAND CLOSE: RESULT OK\r'

fail() {
  echo "run_command_close_test: $*" >&2
  exit 1
}

run_pid=""
cleanup() {
  # The command leads a process group of its own: a failed test stops it at once.
  if [[ -n "$run_pid" ]] && kill -0 "$run_pid" 2>/dev/null; then
    kill -INT -- "-$run_pid" 2>/dev/null || true
    sleep 1
    kill -TERM -- "-$run_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/disk/AUTO"
cd "$work"
cp "$prg" disk/AUTO/CLOSE.PRG
"$pellow" disk >/dev/null || fail "Pellow failed"
[[ -f disk.msa ]] || fail "Pellow wrote no disk.msa"

# start NAME ARGS...: the run command in the working folder NAME with the ARGS, in the background.
start() {
  local name="$1"
  shift
  (KOVRA_RUN_DIR="$work/$name" exec setsid env -u DISPLAY bash "$root/scripts/run.sh" "$@") \
    >"$name.log" 2>&1 </dev/null &
  run_pid=$!
}

# The runner's virtual display, once it is up (empty until then).
runner_display() {
  local display pid
  { read -r display pid <"$state/xvfb"; } 2>/dev/null || return 0
  if [[ -S "/tmp/.X11-unix/X$display" ]] && kill -0 "$pid" 2>/dev/null; then echo ":$display"; fi
}

# The place of the main window's client area on the runner's display ("+LEFT+TOP"), if shown.
kovra_window() {
  [[ -n "$1" ]] || return 0
  DISPLAY="$1" xwininfo -root -tree 2>/dev/null |
    awk -v title="\"$kovra_title\": (\"kovra.exe\"" 'index($0, title) && / 800x548\+/ { print $NF; exit }' || true
}

# screen NAME: what the runner's display shows ("magenta", "red" or "other").
screen() {
  local display
  display="$(runner_display)"
  [[ -n "$display" ]] || { echo other; return; }
  DISPLAY="$display" import -window root -depth 8 "$1.png" 2>/dev/null || { echo other; return; }
  "$python" - "$1.png" <<'EOF'
import sys
from PIL import Image
pixels = Image.open(sys.argv[1]).convert("RGB").getdata()
magenta = sum(1 for r, g, b in pixels if r > 150 and g < 60 and b > 150)
red = sum(1 for r, g, b in pixels if r > 150 and g < 60 and b < 60)
# The emulated screen alone is 640 x 400 of the 800 x 548 client area.
print("magenta" if magenta > 200000 else "red" if red > 200000 else "other")
EOF
}

# wait_until_written NAME [click]: until the screen turns magenta; with click, the launcher's Run
# is clicked (again each 20 s, as the pages may not have been up yet).
wait_until_written() {
  local name="$1" click="${2:-}" deadline=$((SECONDS + kWaitS)) clicked=-100 shown place left top
  while :; do
    kill -0 "$run_pid" 2>/dev/null || fail "$name: the run command ended early: $(tail -5 "$name.log")"
    shown="$(screen "$name")"
    [[ "$shown" == magenta ]] && return 0
    [[ "$shown" == red ]] && fail "$name: CLOSE.PRG could not write A:\\CLOSE.TXT"
    ((SECONDS < deadline)) || fail "$name: the screen did not turn magenta within $kWaitS s (see $work/$name.png)"
    if [[ -n "$click" ]] && ((SECONDS - clicked >= 20)); then
      place="$(kovra_window "$(runner_display)")"
      if [[ -n "$place" ]]; then
        IFS=+ read -r _ left top <<<"$place"
        DISPLAY="$(runner_display)" xdotool mousemove $((left + kRunX)) $((top + kRunY)) sleep 0.3 \
          mousedown 1 sleep 0.08 mouseup 1
        clicked=$SECONDS
      fi
    fi
    sleep 1
  done
}

# signal NAME SIGNAL... : the signals to the command's process group, then the wait for its end;
# the exit code in $rc. The servers it started must be gone after it.
signal() {
  local name="$1" xvfb_pid pulse_pid sig deadline
  shift
  read -r _ xvfb_pid <"$state/xvfb" || fail "$name: no virtual display"
  pulse_pid="$(cat "$state/pulse" 2>/dev/null)" || fail "$name: no sound server"
  for sig in "$@"; do
    kill "-$sig" -- "-$run_pid"
    sleep 0.5
  done
  deadline=$((SECONDS + 120))
  while kill -0 "$run_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "$name: the run command did not end within 120 s of $*"
    sleep 0.2
  done
  rc=0
  wait "$run_pid" || rc=$?
  run_pid=""
  echo "$name: exit code $rc after $*; the command said:"
  grep '^wine-run: ' "$name.log" || true
  ! kill -0 "$xvfb_pid" 2>/dev/null || fail "$name: the virtual display was left running"
  ! kill -0 "$pulse_pid" 2>/dev/null || fail "$name: the sound server was left running"
}

# holds_file NAME: the image NAME/disk.msa on the host holds CLOSE.TXT with the program's line.
holds_file() {
  "$decoder" "$1/disk.msa" "$1.st" || fail "$1: the image does not decode"
  local text
  text="$(mtype -i "$1.st" ::CLOSE.TXT 2>/dev/null)" || fail "$1: the image on the host lacks CLOSE.TXT"
  [[ "$text" == "$expected" ]] || fail "$1: CLOSE.TXT holds '$text', not '$expected'"
  mtype -i "$1.st" ::AUTO/CLOSE.PRG | cmp -s - "$prg" || fail "$1: AUTO\\CLOSE.PRG changed on the disk"
}

# prepare NAME: the working folder as the run command makes it, with a copy of the disk.
prepare() {
  bash "$root/scripts/run-folder.sh" "$1"
  cp disk.msa "$1/disk.msa"
}

echo "== SIGINT under -autorun"
prepare autorun
printf '[Graphics]\r\nbFullscreen=0\r\nbAskFullscreen=0\r\n[Disks]\r\nDriveA=disk.msa\r\nFloppyAProtected=0\r\n' \
  >autorun/game.ini
cp autorun/Kovra.ini autorun.ini
start autorun -autorun game.ini
wait_until_written autorun
signal autorun INT
[[ $rc -eq 130 ]] || fail "autorun: exit code $rc, not 130 (see $work/autorun.log)"
grep -q '^wine-run: SIGINT: closing Kovra.exe' autorun.log || fail "autorun: the command did not say it closes Kovra"
grep -q '^wine-run: Kovra.exe ended after SIGINT' autorun.log || fail "autorun: the command did not say Kovra ended"
holds_file autorun
cmp -s autorun/Kovra.ini autorun.ini || fail "autorun: the settings were written"

echo "== SIGTERM on a plain start"
prepare plain
printf '[Disks]\r\nDriveA=disk.msa\r\nFloppyAProtected=0\r\n' >>plain/Kovra.ini
start plain
wait_until_written plain click
signal plain TERM
[[ $rc -eq 143 ]] || fail "plain: exit code $rc, not 143 (see $work/plain.log)"
grep -q '^wine-run: Kovra.exe ended after SIGTERM' plain.log || fail "plain: the command did not say Kovra ended"
holds_file plain
tr -d '\r' <plain/Kovra.ini | grep -qx 'nCurrentSlot=-1' || fail "plain: the settings were not saved"
tr -d '\r' <plain/Kovra.ini | grep -qx 'DriveA=disk.msa' || fail "plain: the settings lost the disk"
[[ "$(head -c 4 plain/MemoryShot/DefaultSnapshot.Kovra 2>/dev/null)" == MAIN ]] ||
  fail "plain: no default snapshot was saved"

echo "== a second signal"
prepare second
sed -i 's/bAskFullscreen=0/bAskFullscreen=1/' second/Kovra.ini
start second
deadline=$((SECONDS + kWaitS))
question_shown() {
  local display
  display="$(runner_display)"
  [[ -n "$display" ]] && DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -qF "\"$kovra_title\""
}
until question_shown; do
  kill -0 "$run_pid" 2>/dev/null || fail "second: the run command ended early: $(tail -5 second.log)"
  ((SECONDS < deadline)) || fail "second: no full-screen question within $kWaitS s"
  sleep 0.5
done
signal second INT TERM
[[ $rc -eq 137 ]] || fail "second: exit code $rc, not 137 (see $work/second.log)"
grep -q '^wine-run: Kovra.exe was stopped at once on a second signal (SIGTERM)' second.log ||
  fail "second: the command did not say it stopped Kovra at once"
echo "run_command_close_test: passed"
