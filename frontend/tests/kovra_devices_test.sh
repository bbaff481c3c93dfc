#!/usr/bin/env bash
# Kovra.exe's DirectInput and DirectSound devices under Wine, on a virtual screen of the test's own,
# with the keyboard poller TOS under -autorun ("bArrowForJoystick" off):
#   1. keys typed with xdotool into the focused window reach the keyboard processor, whose program
#      sends their scancodes to the ACIA, where the poller keeps them: make and break, Shift, an
#      arrow as the ST's cursor key; a mouse move and a held left button give relative packets that
#      add up to the move;
#   2. on the Wine runner's null sink the sound is paced: every emulated frame writes one whole
#      block, some writes waited for room, none was dropped (counted per emulated frame, never in
#      seconds);
#   3. without a sound device (the runner's sound mode none): one "Audio Error" (recorded by the
#      scripted UI seam, answered OK), then the machine runs and writes no sound.
# EXE is KovraScripted.exe: every message box goes to the record file of its UI seam.
#
#   kovra_devices_test.sh --kovra EXE --probe EXE --rom IMG --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/program_test.sh"
read_test_options "kovra probe rom nm objdump work" "$@"

frames_read="frames=$(symbol_rva "$kovra" g_FrameCount):4"
keys_read="keys=*$(symbol_rva "$kovra" g_StMemory)+1100:f4"  # the poller's count and bytes at $1100, in host byte order
sound_read="sound=$(symbol_rva "$kovra" g_SoundOutCounters):28"  # writes, sample frames, dropped, waits, sleeps

# A screen of our own: xdotool types into whatever has the focus on it.
mkdir -p "$work"
rm -f "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for ((i = 0; i < 200; i++)); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || fail "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=":$(cat "$work/display")"

prepare() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/MemoryShot"
  cp "$rom" "$work/$1/tos.img"
  printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n[Graphics]\r\nbAskFullscreen=0\r\n' >"$work/$1/game.ini"
  printf '[Machine]\r\nbArrowForJoystick=0\r\n' >>"$work/$1/game.ini"
  cd "$work/$1"
  export KOVRA_UI_RECORD=ui-record.txt
}

# Starts the probe watching Kovra; returns once the main window is up.
watch() {
  # The frame counter just before and just after the sound counters: the program runs on while
  # the probe reads.
  "${runner[@]}" "$probe" watch done.flag "$frames_read" "$sound_read" "later$frames_read" "$keys_read" \
    -- "$kovra" -autorun game.ini \
    >probe.out 2>&1 &
  probe_pid=$!
  for ((i = 0; i < 1800; i++)); do
    grep -q '^window' probe.out 2>/dev/null && return 0
    kill -0 $probe_pid 2>/dev/null || break
    sleep 0.1
  done
  cat probe.out >&2
  fail "$1: no main window"
}

finish_watch() {
  touch done.flag
  wait $probe_pid || { cat probe.out >&2; fail "$1: the probe failed"; }
  tr -d '\r' <probe.out >probe.txt
  cat probe.txt
  grep -qx 'exit code: 0' probe.txt || fail "$1: no clean exit"
  [[ -f ui-record.txt ]] && cat ui-record.txt
  return 0
}

# The bytes of a read (first or last of the two the probe prints).
bytes_of() { grep "^$1: " probe.txt | sed -n "$2" | cut -d' ' -f2-; }
# Little-endian unsigned 64-bit field N (from 0) of the sound counters.
counter() {
  local -a b
  read -ra b <<<"$(bytes_of sound "$1")"
  local v=0 k
  for ((k = 7; k >= 0; k--)); do v=$(((v << 8) | 0x${b[$2 * 8 + k]})); done
  echo "$v"
}
frames() {
  local -a b
  read -ra b <<<"$(bytes_of "${2:-frames}" "$1")"
  echo $((0x${b[3]}${b[2]}${b[1]}${b[0]}))
}

press() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.15; }
# The program's window; a search fails with an X error when a window it reads goes away meanwhile
# (Wine makes and drops windows of its own while the program starts), so it is tried again.
main_window() {
  local found="" try
  for try in 1 2 3 4 5; do
    found="$(xdotool search --name '^Kovra v2.10$' 2>/dev/null | head -1)" || found=""
    [[ -n "$found" ]] && break
    sleep 1
  done
  echo "$found"
}

echo "== keys, mouse and paced sound"
prepare typing
watch typing
window="$(main_window)"
[[ -n "$window" ]] || fail "typing: the window is not on the screen"
xdotool windowfocus --sync "$window"
sleep 1 # the keyboard and mouse acquire themselves on the next frames
press a
xdotool keydown Shift_L; sleep 0.15; press b; xdotool keyup Shift_L; sleep 0.15
press Up
xdotool mousemove_relative -- 10 5; sleep 0.3
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.3
finish_watch typing

# The poller's buffer in ST byte order (the host block holds 68000 words in host order).
read -ra host <<<"$(bytes_of keys '$p')"
st=()
for ((k = 0; k + 1 < ${#host[@]}; k += 2)); do st+=("${host[k + 1]}" "${host[k]}"); done
count=$((0x${st[0]}${st[1]}${st[2]}${st[3]}))
received=("${st[@]:4:count}")
echo "received: ${received[*]}"
keys="${received[*]:0:9}"
[[ "$keys" == "f0 1e 9e 2a 30 b0 aa 48 c8" ]] || fail "typing: the keys arrived as '$keys'"
dx=0 dy=0 buttons=""
(((count - 9) % 3 == 0)) || fail "typing: a mouse packet is cut: ${received[*]:9}"
for ((k = 9; k + 2 < count; k += 3)); do
  header=$((0x${received[k]}))
  ((header >= 0xF8 && header <= 0xFB)) || fail "typing: no mouse packet at byte $k: ${received[*]:k}"
  buttons+=" ${received[k]}"
  x=$((0x${received[k + 1]})); y=$((0x${received[k + 2]}))
  dx=$((dx + (x > 127 ? x - 256 : x))); dy=$((dy + (y > 127 ? y - 256 : y)))
done
echo "mouse: dx $dx dy $dy, headers$buttons"
[[ $dx -eq 10 && $dy -eq 5 ]] || fail "typing: the mouse moved by $dx,$dy instead of 10,5"
[[ "$buttons" == *" fa"*" f8" ]] || fail "typing: no left button press and release"

frames_run=$(($(frames '$p') - $(frames 1p)))
frames_after=$(($(frames '$p' laterframes) - $(frames 1p)))
writes=$(($(counter '$p' 0) - $(counter 1p 0)))
written=$(($(counter '$p' 1) - $(counter 1p 1)))
waits=$(($(counter '$p' 3) - $(counter 1p 3)))
echo "sound: $frames_run to $frames_after frames, $writes blocks of $written sample frames, $waits waits, $(counter '$p' 2) dropped"
[[ $frames_run -gt 50 ]] || fail "sound: only $frames_run frames ran"
((writes >= frames_run - 1 && writes <= frames_after + 1)) ||
  fail "sound: $writes blocks in $frames_run to $frames_after frames"
((written == writes * 735 || written == writes * 882)) || fail "sound: $written sample frames in $writes blocks"
[[ $(counter '$p' 2) -eq 0 ]] || fail "sound: blocks were dropped"
[[ $waits -gt 0 ]] || fail "sound: no write waited for room: nothing paced the emulation"
[[ ! -s ui-record.txt ]] || fail "typing: a message box was shown"

echo "== no sound device"
prepare silent
export KOVRA_WINE_SOUND=none
watch silent
for ((i = 0; i < 1200; i++)); do [[ -s ui-record.txt ]] && break; sleep 0.1; done
sleep 2 # the machine runs on after the box
finish_watch silent
[[ "$(cat ui-record.txt)" == $'message\tAudio Error\tUnable to create Direct Sound device.\tok' ]] ||
  fail "silent: not the one Audio Error"
[[ $(($(frames '$p') - $(frames 1p))) -gt 10 ]] || fail "silent: the machine did not run after the box"
[[ "$(bytes_of sound '$p')" == "$(printf '00 %.0s' {1..39})00" ]] || fail "silent: sound was written"
echo "kovra_devices_test: all passed"
