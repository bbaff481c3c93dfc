#!/usr/bin/env bash
# Kovra.exe's DirectInput and DirectSound devices under Wine, on a virtual screen of the test's own,
# with the keyboard poller TOS under -autorun ("bArrowForJoystick" off):
#   1. keys typed with xdotool into the focused window reach the keyboard processor, whose program
#      sends their scancodes to the ACIA, where the poller keeps them: make and break, Shift, an
#      arrow as the ST's cursor key, a key tapped with no pause between press and release, a text
#      typed 15 ms a key with capitals (each made while its Shift is down), every make and break
#      in the order typed; a mouse
#      move, a held left button and a click with no pause give relative packets that add up to
#      the move (a tap or click between two of the program's polls is not lost);
#      every step waits for what the program shows (its window in front, a key seen by its
#      keyboard device, the poller's bytes, emulated frames), never for a time;
#   2. on the Wine runner's null sink the sound is paced: every emulated frame writes one whole
#      block, none was refused or failed to lock (counted per emulated frame), and no more frames
#      ran than real time allows over the host's time between the first and the last reads (a
#      slow host only runs fewer; the writes that waited for room are said). A block given up
#      because the sink's play cursor stood still past the wait limit is the host's (a loaded
#      machine starves the sound server), not the program's: it is counted as an emulated frame's
#      block and said;
#   3. without a sound device (the runner's sound mode none): one "Audio Error" (recorded by the
#      scripted UI seam, answered OK), then the machine runs and writes no sound;
#   4. F12 pressed and released with no time between, far shorter than a frame, once the keyboard
#      device sees keys: under -autorun the program ends.
# EXE is KovraScripted.exe: every message box goes to the record file of its UI seam.
#
#   kovra_devices_test.sh --kovra EXE --probe EXE --rom IMG --nm NM --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/program_test.sh"
read_test_options "kovra probe rom nm objdump work" "$@"

frames_read="frames=$(symbol_rva "$kovra" g_FrameCount):4"
keys_read="keys=*$(symbol_rva "$kovra" g_StMemory)+1100:f4"  # the poller's count and bytes at $1100, in host byte order
key_state_read="keystate=$(symbol_rva "$kovra" g_HostKeysDown):100"  # the keys as the last poll left them, by DIK code
sound_read="sound=$(symbol_rva "$kovra" g_SoundOutCounters):30"  # writes, sample frames, dropped, waits, sleeps, stalled

# A screen of our own: xdotool types into whatever has the focus on it.
mkdir -p "$work"
start_screen "$work"
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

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
  "${runner[@]}" "$probe" watch done.flag ask.flag "$frames_read" "$sound_read" "later$frames_read" "$keys_read" \
    "$key_state_read" -- "$kovra" -autorun game.ini \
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

# Has the probe print the program's state now (read back with bytes_of ... '$p').
ask() {
  local i
  touch ask.flag
  for ((i = 0; i < 6000; i++)); do
    [[ -e ask.flag ]] || break
    kill -0 $probe_pid 2>/dev/null || { cat probe.out >&2; fail "the probe ended"; }
    sleep 0.05
  done
  [[ ! -e ask.flag ]] || fail "the probe did not answer"
  tr -d '\r' <probe.out >probe.txt
}

finish_watch() {
  touch done.flag
  wait $probe_pid || { cat probe.out >&2; fail "$1: the probe failed"; }
  tr -d '\r' <probe.out >probe.txt
  grep -v '^keystate: ' probe.txt
  grep -qx 'exit code: 0' probe.txt || fail "$1: no clean exit"
  [[ -f ui-record.txt ]] && cat ui-record.txt
  return 0
}

# The bytes of a read (1p: the first the probe printed, '$p': the last).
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

# The poller's bytes in ST order, from the last read: count, then received[].
read_poller() {
  local -a host st=()
  local k
  read -ra host <<<"$(bytes_of keys '$p')"
  for ((k = 0; k + 1 < ${#host[@]}; k += 2)); do st+=("${host[k + 1]}" "${host[k]}"); done
  count=$((0x${st[0]}${st[1]}${st[2]}${st[3]}))
  received=("${st[@]:4:count}")
}

# Asks until CONDITION (a command) holds; fails with WHAT once 500 frames ran without it (or the
# program stopped running them).
wait_shown() {
  local what="$1" start asks
  shift
  ask
  start=$(frames '$p')
  for ((asks = 0; asks < 3000; asks++)); do
    "$@" && return 0
    (($(frames '$p') - start < 500)) || fail "$what: not shown after 500 frames"
    ask
  done
  fail "$what: not shown, and the frames stopped"
}

frames_since() { (($(frames '$p') - $1 >= $2)); }
poller_holds() { read_poller; ((count >= $1)); }
key_state() { local -a b; read -ra b <<<"$(bytes_of keystate '$p')"; echo $((0x${b[$1]})); }
key_down() { [[ $(key_state "$1") -ne 0 ]]; }
key_up() { [[ $(key_state "$1") -eq 0 ]]; }
foreground() { grep '^foreground: ' probe.txt | tail -1 | grep -q ' 1$'; }

# One xdotool action, then the wait until the poller holds N bytes after the taps: a key is held
# until the program has seen it, however slowly it runs.
step() {
  local bytes="$1"
  shift
  xdotool "$@"
  wait_shown "typing: xdotool $*" poller_holds $((keys_at + bytes))
}

# Control is tapped until the program's keyboard device sees it down, each tap held over a few
# frames, so that the device is acquired and polled before the typing; the taps the poller got
# (make and break each) are counted off: the typed keys start at keys_at.
last_byte_is() { read_poller; ((count > 0)) && [[ "${received[count - 1]}" == "$1" ]]; }
acquire_keyboard() {
  local try start
  for ((try = 0; try < 50; try++)); do
    xdotool keydown Control_L
    ask
    start=$(frames '$p')
    until key_down 0x1d || frames_since "$start" 5; do ask; done
    if key_down 0x1d; then
      xdotool keyup Control_L
      wait_shown "typing: Control's release" last_byte_is 9d
      keys_at=$count
      return 0
    fi
    xdotool keyup Control_L
  done
  fail "typing: the keyboard device never saw a key"
}

# The mouse packets after the keys: their headers and the move they add up to.
mouse_packets() {
  local k header x y
  read_poller
  dx=0 dy=0 buttons=""
  (((count - keys_at - typed) % 3 == 0)) || return 1
  for ((k = keys_at + typed; k + 2 < count; k += 3)); do
    header=$((0x${received[k]}))
    ((header >= 0xF8 && header <= 0xFB)) || fail "typing: no mouse packet at byte $k: ${received[*]:k}"
    buttons+=" ${received[k]}"
    x=$((0x${received[k + 1]})); y=$((0x${received[k + 2]}))
    dx=$((dx + (x > 127 ? x - 256 : x))); dy=$((dy + (y > 127 ? y - 256 : y)))
  done
}
moved() { mouse_packets && ((dx == 10 && dy == 5)); }

# The make and break codes of a text as xdotool types it: a capital's make inside Shift's, its
# break after Shift's.
text_codes() {
  local -A scan=([a]=1e [d]=20 [e]=12 [i]=17 [k]=25 [n]=31 [o]=18 [p]=19 [r]=13 [s]=1f [t]=14 [v]=2f [y]=15 [" "]=39)
  local k c lower make
  codes=()
  for ((k = 0; k < ${#1}; k++)); do
    c="${1:k:1}"
    lower="${c,,}"
    make="${scan[$lower]}"
    [[ -n "$make" ]] || fail "typing: no scancode for '$c'"
    if [[ "$c" != "$lower" ]]; then
      codes+=(2a "$make" aa "$(printf '%02x' $((0x$make | 0x80)))")
    else
      codes+=("$make" "$(printf '%02x' $((0x$make | 0x80)))")
    fi
  done
}
pressed() { mouse_packets && [[ "$buttons" == *" fa"* ]]; }
released() { mouse_packets && [[ "$buttons" == *" fa"*" f8" ]]; }
clicked() { mouse_packets && [[ "$buttons" == *" fa"*" f8"*" fa"*" f8" ]]; }
# The program's window; a search fails with an X error when a window it reads goes away meanwhile
# (Wine makes and drops windows of its own while the program starts), so it is tried again.
main_window() {
  local found="" try
  for try in 1 2 3 4 5; do
    found="$(xdotool search --name "^$kovra_title\$" 2>/dev/null | head -1)" || found=""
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
for ((try = 0; try < 20; try++)); do
  xdotool windowfocus --sync "$window" || true
  ask
  foreground && break
done
foreground || fail "typing: the window never came to the front"
wait_shown "typing: the poller's first byte" poller_holds 1
acquire_keyboard
step 1 keydown a
step 2 keyup a
step 3 keydown Shift_L
step 4 keydown b
step 5 keyup b
step 6 keyup Shift_L
step 7 keydown Up
step 8 keyup Up
step 10 key c
typed=10
# Keys close together, as a fast typist or a paste tool types them: several changes inside one
# frame, Shift pressed and released with its letter. Once xdotool has typed them all, the program
# has 400 frames to report them.
text='Kovra TYPES in Order'
text_codes "$text"
xdotool type --delay 15 "$text"
ask
text_typed=$(frames '$p')
text_arrived() { poller_holds $((keys_at + typed + ${#codes[@]})) || frames_since "$text_typed" 400; }
wait_shown "typing: the text" text_arrived
read_poller
text_keys="${received[*]:keys_at+typed:${#codes[@]}}"
[[ "$text_keys" == "${codes[*]}" ]] ||
  fail "typing: '$text' typed 15 ms a key arrived as '$text_keys', not '${codes[*]}'"
echo "text: '$text' in order, ${#codes[@]} makes and breaks"
typed=$((typed + ${#codes[@]}))
xdotool mousemove_relative -- 10 5
wait_shown "typing: the mouse move" moved
xdotool mousedown 1
wait_shown "typing: the left button's press" pressed
xdotool mouseup 1
wait_shown "typing: the left button's release" released
xdotool click 1
wait_shown "typing: the quick click" clicked
# Enough frames for the sound's pacing to show.
start=$(frames 1p)
wait_shown "typing: 60 frames" frames_since "$start" 60
finish_watch typing

read_poller
echo "received: ${received[*]}"
[[ "${received[0]}" == f0 ]] || fail "typing: the keyboard processor's first byte is ${received[0]}"
taps="${received[*]:1:keys_at-1}"
[[ "$taps" =~ ^(1d 9d ?)+$ ]] || fail "typing: the taps of Control arrived as '$taps'"
keys="${received[*]:keys_at:typed}"
[[ "$keys" == "1e 9e 2a 30 b0 aa 48 c8 2e ae ${codes[*]}" ]] || fail "typing: the keys arrived as '$keys'"
mouse_packets || fail "typing: a mouse packet is cut: ${received[*]:keys_at+typed}"
echo "mouse: dx $dx dy $dy, headers$buttons"
[[ $dx -eq 10 && $dy -eq 5 ]] || fail "typing: the mouse moved by $dx,$dy instead of 10,5"
[[ "$buttons" == *" fa"*" f8"*" fa"*" f8" ]] || fail "typing: no two left button presses and releases"

frames_run=$(($(frames '$p') - $(frames 1p)))
frames_after=$(($(frames '$p' laterframes) - $(frames 1p)))
writes=$(($(counter '$p' 0) - $(counter 1p 0)))
written=$(($(counter '$p' 1) - $(counter 1p 1)))
waits=$(($(counter '$p' 3) - $(counter 1p 3)))
stalled=$(($(counter '$p' 5) - $(counter 1p 5)))
echo "sound: $frames_run to $frames_after frames, $writes blocks of $written sample frames, $waits waits," \
  "$(counter '$p' 2) dropped, $stalled given up on a play cursor that stood still"
[[ $frames_run -gt 50 ]] || fail "sound: only $frames_run frames ran"
((writes + stalled >= frames_run - 1 && writes + stalled <= frames_after + 1)) ||
  fail "sound: $writes blocks and $stalled given up in $frames_run to $frames_after frames"
((written == writes * 735 || written == writes * 882)) || fail "sound: $written sample frames in $writes blocks"
[[ $(counter '$p' 2) -eq 0 ]] || fail "sound: blocks were refused or not locked"
# The pace: the sink plays 44,100 sample frames a second and a write waits while the ring is full,
# so the frames that wrote cannot run ahead of real time by more than the ring (4,096 sample
# frames) and the sink's own buffers (the slack); a stalled frame wrote nothing and is counted
# apart, one more for the frame under way at the first read. The span is the host's clock from
# before the first reads to after the last: a slow host only runs fewer frames in it.
read -r span_start _ <<<"$(bytes_of clock 1p)"
read -r _ span_end <<<"$(bytes_of clock '$p')"
span_ms=$((span_end - span_start))
block=$((writes > 0 ? written / writes : 882))
slack_ms=500
allowed=$(((span_ms * 44100 / 1000 + 4096 + slack_ms * 44100 / 1000) / block + stalled + 1))
echo "sound: $frames_after frames in $span_ms ms of the host's time, at most $allowed allowed" \
  "(the ring and ${slack_ms} ms ahead of real time), $waits writes waited for room"
((frames_after <= allowed)) ||
  fail "sound: $frames_after frames ran in $span_ms ms, more than real time allows ($allowed): nothing paced the emulation"
[[ ! -s ui-record.txt ]] || fail "typing: a message box was shown"

echo "== no sound device"
prepare silent
export KOVRA_WINE_SOUND=none
watch silent
for ((i = 0; i < 1200; i++)); do [[ -s ui-record.txt ]] && break; sleep 0.1; done
ask
boxed=$(frames '$p')
wait_shown "silent: frames after the box" frames_since "$boxed" 11
finish_watch silent
[[ "$(cat ui-record.txt)" == $'message\tAudio Error\tUnable to create Direct Sound device.\tok' ]] ||
  fail "silent: not the one Audio Error"
[[ $(($(frames '$p') - $(frames 1p))) -gt 10 ]] || fail "silent: the machine did not run after the box"
[[ "$(bytes_of sound '$p')" == "$(printf '00 %.0s' {1..47})00" ]] || fail "silent: sound was written"
echo "== F12 tapped shorter than a frame"
prepare quit
watch quit
window="$(main_window)"
[[ -n "$window" ]] || fail "quit: the window is not on the screen"
for ((try = 0; try < 20; try++)); do
  xdotool windowfocus --sync "$window" || true
  ask
  foreground && break
done
foreground || fail "quit: the window never came to the front"
wait_shown "quit: the poller's first byte" poller_holds 1
acquire_keyboard
xdotool keydown F12 keyup F12
for ((i = 0; i < 1800; i++)); do
  kill -0 $probe_pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $probe_pid 2>/dev/null && { touch done.flag; wait $probe_pid || true; fail "quit: the tap of F12 did not end the program"; }
wait $probe_pid || { cat probe.out >&2; fail "quit: the probe failed"; }
tr -d '\r' <probe.out >probe.txt
grep -qx 'ended by itself' probe.txt || fail "quit: the program did not end by itself"
grep -qx 'exit code: 0' probe.txt || fail "quit: no clean exit"
echo "quit: F12 tapped ended the program"
echo "kovra_devices_test: all passed"
