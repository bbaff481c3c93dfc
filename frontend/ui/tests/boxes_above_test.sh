#!/usr/bin/env bash
# Real message boxes of Kovra.exe on an X screen of the test's own, with a window manager (openbox)
# or, with --desktop bare, without one. One start under -autorun with full screen asked for, which the screen
# (of one mode) lacks:
#   1. the "Graphics Error" box of the window instead
#   2. the machine runs changed_disk_tos.s, which writes to the disk and turns the screen magenta;
#      the disk's file is then replaced and the window closed while the machine runs, and the
#      write-back finds the file replaced: the "Kovra Floppy" box says where the changes went
# Each box must be owned by Kovra's window, which it keeps from input, and drawn above it: its text
# and OK button on the grabbed screen (box_check.py); a click on OK, pressed and released at once,
# must answer it (the write-back box, shown while DirectInput held the mouse and keyboard, with
# --answer return a tap of Return). Then Kovra must end with 0 and the changes be in the
# "-changed" file.
#
# Every wait has its time limit; on a failure Kovra is stopped (the runner's second signal kills
# it), then openbox and the screen.
#
#   boxes_above_test.sh --kovra EXE --probe EXE --rom IMG --disk IMG --check PY --work DIR
#                       [--desktop openbox|bare] [--answer click|return] -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/program_test.sh"
desktop=openbox
answer=click
read_test_options "kovra probe rom disk check work desktop answer" "$@"
[[ "$desktop" =~ ^(openbox|bare)$ ]] || fail "no such desktop: $desktop"
[[ "$answer" =~ ^(click|return)$ ]] || fail "no such answer: $answer"

readonly kWaitS=180 # what a loaded machine may take to show a box, the ST's screen or Kovra's end

xvfb_pid=
openbox_pid=
kovra_pid=
stop_all() {
  if [[ -n "$kovra_pid" ]] && kill -0 "$kovra_pid" 2>/dev/null; then
    kill -TERM "$kovra_pid" 2>/dev/null || true # the runner asks Kovra to close...
    sleep 1
    kill -TERM "$kovra_pid" 2>/dev/null || true # ...and kills it at the second signal
    wait "$kovra_pid" 2>/dev/null || true
  fi
  [[ -z "$openbox_pid" ]] || kill "$openbox_pid" 2>/dev/null || true
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_all EXIT

rm -rf "${work:?}"
mkdir -p "$work/run/MemoryShot" "$work/home"
start_screen "$work"
if [[ "$desktop" == openbox ]]; then
  HOME="$work/home" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  for ((i = 0; i < kWaitS * 10; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$openbox_pid" 2>/dev/null || fail "openbox ended (see $work/openbox.log)"
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not take the screen"
fi

cd "$work/run"
cp "$rom" tos.img
cp "$disk" disk.st
chmod u+w disk.st
printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n[Graphics]\r\nbAskFullscreen=0\r\nbConfirmQuit=0\r\n%s' \
  $'bFullscreen=1\r\nbForceDesktop=0\r\n[Disks]\r\nDriveA=disk.st\r\n' >box.ini
"${runner[@]}" "$kovra" -autorun box.ini >kovra.out 2>&1 &
kovra_pid=$!

ask_probe() { "${runner[@]}" "$probe" "$@" | tr -d '\r'; }

# shown NAME: the screen grabbed into NAME.ppm until box_check.py finds what NAME needs, at most
# kWaitS seconds (a loaded X server draws late); the last check's verdict stays in NAME.txt.
shown() {
  local name="$1" deadline=$((SECONDS + kWaitS))
  shift
  until import -window root -depth 8 "$name.ppm" && python3 "$check" "$name.ppm" "$@" >"$name.txt" 2>&1; do
    ((SECONDS < deadline)) || fail "$name: $(cat "$name.txt") (see $work/run/$name.ppm)"
    sleep 0.5
  done
}

# answer_box CAPTION NAME HOW: the box is Kovra's, above its window, and a click on OK or a tap of
# Return (HOW) answers it.
answer_box() {
  local caption="$1" name="$2" how="$3" seen text button deadline=$((SECONDS + kWaitS))
  # The box's place is asked again before each grab: the window manager may move the box after
  # it shows, later on a loaded machine.
  while :; do
    seen="$(ask_probe box "$caption" "$kWaitS")" || fail "$name: $seen"
    read -r -a text <<<"$(sed -n 's/^text: //p' <<<"$seen")"
    read -r -a button <<<"$(sed -n 's/^button: //p' <<<"$seen")"
    import -window root -depth 8 "$name.ppm" &&
      python3 "$check" "$name.ppm" box "${text[@]}" "${button[@]}" >"$name.txt" 2>&1 && break
    ((SECONDS < deadline)) || fail "$name: $(cat "$name.txt") (see $work/run/$name.ppm)"
    sleep 0.5
  done
  echo "$seen"
  grep -qx 'owner: kovra' <<<"$seen" || fail "$name: the box is not owned by Kovra's window"
  grep -qx 'kovra: disabled' <<<"$seen" || fail "$name: Kovra's window takes input while the box is up"
  if [[ "$how" == click ]]; then
    xdotool mousemove $(((button[0] + button[2]) / 2)) $(((button[1] + button[3]) / 2)) click 1
  else
    xdotool key Return
  fi
  ask_probe gone "$caption" 60 >/dev/null || fail "$name: the box was not answered by a $how"
}

answer_box "Graphics Error" fallback click
client="$(ask_probe window "$kWaitS")" || fail "no window after the full-screen box: $client"
read -r -a place <<<"${client#window: }"
shown running magenta "${place[@]}"

# The disk's file replaced under the running machine: its changes cannot go back to it.
cp "$disk" replaced.st
chmod u+w replaced.st
mv -f replaced.st disk.st
ask_probe close "$kWaitS" >/dev/null || fail "no window to close"
answer_box "Kovra Floppy" write-back "$answer"

for ((i = 0; i < kWaitS * 10; i++)); do
  kill -0 "$kovra_pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$kovra_pid" || status=$?
kovra_pid=
tr -d '\r' <kovra.out
[[ $status -eq 0 ]] || fail "Kovra ended with $status"
[[ -f disk-changed.st ]] || fail "no disk-changed.st with the disk's changes"
cmp -s disk.st "$disk" || fail "the file put in the disk's place was changed"
cmp -s disk-changed.st "$disk" && fail "disk-changed.st lacks the sector the ST wrote"
echo "boxes_above_test: both boxes drawn above Kovra's window and answered ($answer for the write-back box)"
