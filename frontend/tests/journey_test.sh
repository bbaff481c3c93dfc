#!/usr/bin/env bash
# A user's session, walked through the X server with xdotool (pointer moves, presses and
# double-clicks at a person's pace, keys) and checked on grabbed screens, as the README's run
# command sets Kovra up: the working folder that scripts/run-folder.sh makes (the 256 KB EmuTOS's
# 50 Hz copy as the TOS, the window, no full-screen question) and the Wine runner with run.sh's sound (the null sink
# that takes it at real time where there is no sound card). On a screen and a Wine state of the
# test's own; the program is KovraScripted.exe, so every message box lands in the UI record.
#   1. a plain start shows the pages;
#   2. Run: EmuTOS boots to its desktop, at 50 Hz (up once its pointer is the arrow: it starts on a bare
#      desktop with the busy bee, which stays still for many frames);
#   3. the pointer taken to the floppy icon A and double-clicked: the drive's window opens;
#   4. F12, then Record (the tools page), Slot 1 and Overwrite Slot: slot 1 is written;
#   5. Run: a mouse move moves the ST pointer;
#   6. F12, Load & Run Slot: the machine runs again, and a mouse move moves the pointer;
#   7. F12, Quit (answered Yes): Kovra ends with 0 and keeps the machine as the default snapshot;
#   8. the disk image moved away, a second start: the saved machine runs at once, showing the
#      screen it was left with, and no message box is asked.
# Then the pace: while EmuTOS booted the ST ran no faster than 1.25 x real time (real time is 50
# frames a second at 50 Hz); a loaded machine makes it slower, never faster. Every step waits for what the screen
# shows or the probe reports, with a bound, never for a fixed time.
# journey_probe.exe reports what the program shows and where (frontend/tests/journey_probe.cpp);
# journey_screen.py reads the grabbed screens.
#
#   journey_test.sh --kovra EXE --probe EXE --disk IMAGE --python PYTHON_WITH_PILLOW --nm NM
#                   --objdump OBJDUMP --work DIR -- RUNNER...
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/program_test.sh"
read_test_options "kovra probe disk python nm objdump work" "$@"
scripts="$here/../../scripts"
started=$SECONDS

frame_rva="$(symbol_rva "$kovra" g_FrameCount)"
sync_rva="$(symbol_rva "$kovra" g_FrameSyncMode)"
readonly kWaitS=300 # the bound of one step's wait; a loaded machine runs the ST at a fraction of its pace
readonly kRealFps=50 # real time at 50 Hz, the rate of the run command's TOS

rm -rf "$work"
mkdir -p "$work"
cd "$work"
bash "$scripts/run-folder.sh" run
cp "$disk" run/disk.st
chmod u+w run/disk.st
printf '[Disks]\r\nDriveA=disk.st\r\n' >>run/Kovra.ini
printf 'ok\nyes\n' >run/ui-script.txt # the note "Slot 1 has been overwritten.", the quit question
: >run/ui-record.txt

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>display </dev/null >xvfb.log 2>&1 &
xvfb=$!
kovra_pid=""
probe_pid=""
cleanup() {
  local status=$?
  if [[ $status -ne 0 ]]; then
    echo "-- what the probe saw last:" && cat state.txt 2>/dev/null
    echo "-- the UI record:" && cat run/ui-record.txt 2>/dev/null
    echo "-- Kovra's output:" && cat kovra.log 2>/dev/null
  fi >&2
  touch stop.flag
  # Kovra's runner leads a process group of its own: a failed walk ends it with the test.
  if [[ -n "$kovra_pid" ]] && kill -0 "$kovra_pid" 2>/dev/null; then kill -- "-$kovra_pid" 2>/dev/null || true; fi
  [[ -z "$probe_pid" ]] || wait "$probe_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for ((i = 0; i < 200; i++)); do [[ -s display ]] && break; sleep 0.05; done
[[ -s display ]] || fail "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=":$(cat display)"

"${runner[@]}" "$probe" state.txt stop.flag "$frame_rva" "$sync_rva" >probe.log 2>&1 &
probe_pid=$!

# state KEY: the fields the probe gives for KEY, empty when it gives none.
state() { awk -v key="$1" '$1 == key { $1 = ""; print substr($0, 2) }' state.txt 2>/dev/null; }

# wait_for WHAT COMMAND...: until the command succeeds, at most kWaitS seconds.
wait_for() {
  local what="$1" deadline=$((SECONDS + kWaitS))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || fail "waited ${kWaitS} s in vain for $what"
    sleep 0.2
  done
}
shown_page() { [[ "$(state process)" != none && "$(state page)" == "$1" && -n "$(state "$2")" ]]; }
on_pages() { [[ "$(state process)" != none && "$(state running)" == 0 && "$(state page)" -ge 0 ]]; }
running() { [[ "$(state running)" == 1 && -n "$(state screen)" ]]; }
ended() { ! kill -0 "$kovra_pid" 2>/dev/null; }

start_kovra() {
  (cd run && KOVRA_UI_SCRIPT=ui-script.txt KOVRA_UI_RECORD=ui-record.txt exec setsid "${runner[@]}" "$kovra") \
    >>kovra.log 2>&1 </dev/null &
  kovra_pid=$!
}

# The X pointer to the middle of NAME's place in a few steps, then a press of the left button.
click() {
  local l t r b x y x0 y0 steps=8 i
  read -r l t r b <<<"$(state "$1")"
  [[ -n "$b" ]] || fail "no $1 on the screen"
  x=$(((l + r) / 2)) y=$(((t + b) / 2))
  eval "$(xdotool getmouselocation --shell)"
  x0=$X y0=$Y
  local moves=()
  for ((i = 1; i <= steps; i++)); do
    moves+=(mousemove $((x0 + (x - x0) * i / steps)) $((y0 + (y - y0) * i / steps)) sleep 0.03)
  done
  # The last two steps come onto the place from beside it, also when the pointer was there
  # already: the launcher lights the icon that the pointer moves over, and clicks that one.
  moves+=(mousemove $((x + 3)) $((y + 2)) sleep 0.05 mousemove "$x" "$y")
  xdotool "${moves[@]}"
  # A launcher icon is pressed once it is lit: a slow program may take the two steps as one move
  # to where the pointer was already, which is none, so they come again until it lights.
  case "$1" in disk | options | tools | run | quit) wait_for "the launcher to light $1" onto "$1" "$x" "$y" ;; esac
  xdotool sleep 0.25 mousedown 1 sleep 0.08 mouseup 1
  echo "clicked $1 at $x $y"
}
# onto NAME X Y: the launcher icon NAME is lit, else the pointer comes onto X Y from beside it again.
onto() {
  state lit | grep -qx "$1" && return 0
  xdotool mousemove $(($2 + 3)) $(($3 + 2)) sleep 0.05 mousemove "$2" "$3"
  return 1
}

# The mouse moved by DX DY in steps of a few pixels, as a hand moves it.
move_mouse() {
  local dx="$1" dy="$2" steps i moves=()
  steps=$(((${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}) / 6 + 1))
  for ((i = 1; i <= steps; i++)); do
    moves+=(mousemove_relative -- $((dx * i / steps - dx * (i - 1) / steps)) $((dy * i / steps - dy * (i - 1) / steps)) sleep 0.02)
  done
  xdotool "${moves[@]}"
}

press() { xdotool keydown "$1" sleep 0.15 keyup "$1"; }

grab() { import -window root -depth 8 "$1.png"; }
# look COMMAND SHOT...: journey_screen.py on the emulated screen's place; its output in $seen.
look() {
  local command="$1"
  shift
  seen="$("$python" "$here/journey_screen.py" "$command" "${@/%/.png}" $(state screen))"
}
desktop_shown() { grab desktop && look desktop desktop; }

# Grabs NAME until it shows what `look COMMAND BEFORE NAME` looks for.
grab_until() {
  local command="$1" before="$2" name="$3"
  check() { grab "$name" && look "$command" "$before" "$name"; }
  wait_for "$4" check
  echo "$seen"
}

# Grabs NAME until two grabs at least 10 emulated frames apart are the same: the ST screen has
# settled (on a starved host two grabs in a row can fall within one frame).
settle() {
  local name="$1" grabbed_at
  grab "$name"
  grabbed_at=$(state frames)
  unchanged() {
    (($(state frames) - ${grabbed_at:-0} >= 10)) || return 1
    grab "$name-next" && look still "$name" "$name-next" && return 0
    mv "$name-next.png" "$name.png"
    grabbed_at=$(state frames)
    return 1
  }
  wait_for "the ST screen to settle ($name)" unchanged
}

# The ST pointer moved by DX DY from the settled screen BEFORE: its tip before and after in
# $tip0 and $tip1, the settled screen after in NAME. The tips are found surely only on plain
# desktop: for a move "off" or onto an icon (whose dark pixels, uncovered, look like a tip) only
# the move itself is checked, not its way.
pointer_moves() {
  local before="$1" name="$2" dx="$3" dy="$4" off="${5:-}" x0 y0 x1 y1
  move_mouse "$dx" "$dy"
  grab_until pointer "$before" "$name" "the ST pointer to move ($name)"
  settle "$name"
  look pointer "$before" "$name" || fail "$name: the pointer is not to be seen"
  read -r _ x0 y0 x1 y1 <<<"$(grep '^pointer ' <<<"$seen")"
  tip0=("$x0" "$y0") tip1=("$x1" "$y1")
  echo "the pointer's tip went from $x0,$y0 to $x1,$y1"
  # A move right and down takes the tip right and down.
  [[ -n "$off" ]] || { ((dx <= 0 || x1 > x0)) && ((dy <= 0 || y1 > y0)); } ||
    fail "$name: the pointer went the wrong way for $dx,$dy"
}

# F12 while the machine runs, then the tools page (its icon is Record).
tools_page() {
  press F12
  wait_for "the pages after F12" on_pages
  [[ "$(state page)" == 3 ]] || click tools
  wait_for "the tools page" shown_page 3 loadrun
}

# The pace since the probe's reading T0 F0: frames per host second.
pace() { awk -v f="$(state frames)" -v t="$(state time)" -v f0="$2" -v t0="$1" 'BEGIN { printf "%.1f", (f - f0) * 1000 / (t - t0) }'; }

echo "== a plain start: the pages"
start_kovra
wait_for "the pages" shown_page 1 run
xdotool search --sync --name "^$kovra_title\$" windowfocus --sync >/dev/null 2>&1 || true
grab pages

echo "== Run: the EmuTOS desktop"
click run
wait_for "the machine to run" running
read -r boot_time boot_frames <<<"$(state time) $(state frames)"
wait_for "the EmuTOS desktop with its arrow" desktop_shown
boot_pace="$(pace "$boot_time" "$boot_frames")"
echo "the ST ran at $boot_pace frames per host second while EmuTOS booted"
[[ "$(state hz)" == 50 ]] || fail "EmuTOS runs its desktop at $(state hz) Hz, not 50"
settle desktop
look desktop desktop || fail "the desktop went away"
echo "$seen"
read -r _ icon_x icon_y <<<"$(grep '^icon ' <<<"$seen")"

echo "== the floppy icon double-clicked: its window"
pointer_moves desktop wiggle 16 16
# The ST pointer takes a mouse unit as a pixel of the ST screen; what that is here, rounded.
scale_x=$(((tip1[0] - tip0[0] + 8) / 16)) scale_y=$(((tip1[1] - tip0[1] + 8) / 16))
((scale_x >= 1 && scale_y >= 1)) || fail "the pointer moved by $((tip1[0] - tip0[0])),$((tip1[1] - tip0[1])) for 16,16"
aimed=wiggle
for attempt in 1 2 3; do
  dx=$(((icon_x - tip1[0]) / scale_x)) dy=$(((icon_y - tip1[1]) / scale_y))
  ((${dx#-} <= 2 && ${dy#-} <= 2)) && break
  pointer_moves "$aimed" "aim$attempt" "$dx" "$dy" off
  aimed="aim$attempt"
done
echo "the pointer's tip is at ${tip1[*]}, the icon at $icon_x $icon_y"
xdotool mousedown 1 sleep 0.06 mouseup 1 sleep 0.09 mousedown 1 sleep 0.06 mouseup 1
grab_until opened "$aimed" floppy-window "the floppy's window to open"
settle floppy-window

echo "== F12, Record, Slot 1, Overwrite Slot"
tools_page
click slot1
click overwrite
wait_for "slot 1 to be written" grep -q 'Slot 1 has been overwritten' run/ui-record.txt
[[ -s run/MemoryShot/KovraMemoryShot_1.Kovra ]] || fail "no slot 1 file"

echo "== Run: the pointer moves"
click run
wait_for "the machine to run again" running
grab_until same floppy-window resumed "the desktop with the floppy's window back"
settle resumed
pointer_moves resumed off-icon 40 40 off
pointer_moves off-icon after-run 12 12

echo "== F12, Load & Run Slot: the pointer still moves"
tools_page
click loadrun
wait_for "the slot to run" running
grab_until same floppy-window slot-loaded "the slot's desktop with the floppy's window"
settle slot-loaded
pointer_moves slot-loaded off-icon-again 40 40 off
pointer_moves off-icon-again after-load 12 12
cp after-load.png last-running.png

echo "== F12, Quit"
tools_page
click quit
wait_for "Kovra to end" ended
status=0
wait "$kovra_pid" || status=$?
[[ $status -eq 0 ]] || fail "Kovra ended with $status"
[[ -s run/MemoryShot/DefaultSnapshot.Kovra ]] || fail "no default snapshot was saved"
first_record="$(cat run/ui-record.txt)"
tab=$'\t'
[[ "$first_record" == "message${tab}${kovra_title}${tab}Slot 1 has been overwritten.${tab}ok"$'\n'"message${tab}Quit...${tab}Do you really want to quit Kovra?${tab}yes" ]] ||
  fail "the questions asked were: $first_record"

echo "== a second start, the disk moved away: the machine resumes without a box"
mv run/disk.st moved.st
: >run/ui-record.txt
printf 'yes\n' >run/ui-script.txt
start_kovra
wait_for "the resumed machine to run" running
grab_until same last-running resumed-start "the screen the machine was left with"
[[ ! -s run/ui-record.txt ]] || fail "a message box at the second start: $(cat run/ui-record.txt)"
tools_page
click quit
wait_for "Kovra to end" ended
wait "$kovra_pid" || fail "the second run did not end cleanly"
[[ "$(cat run/ui-record.txt)" == "message${tab}Quit...${tab}Do you really want to quit Kovra?${tab}yes" ]] ||
  fail "the questions asked at the second run were: $(cat run/ui-record.txt)"

echo "== the pace"
awk -v p="$boot_pace" -v real="$kRealFps" 'BEGIN { exit !(p <= 1.25 * real) }' ||
  fail "the ST ran at $boot_pace frames per host second, faster than 1.25 x real time"
echo "journey_test: passed in $((SECONDS - started)) s (the ST's pace while booting: $boot_pace frames per host second)"
