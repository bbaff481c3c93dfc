#!/usr/bin/env bash
# Kovra's three display paths as a user meets them, on a virtual X screen of 1280x1024 at depth
# 24 and one at depth 16 (DEPTHS, default both), each started here. KovraScripted.exe starts plainly with the TOS image
# display_pattern.s (known colour bars, border in its own colour) and a blank disk, under
# display_probe.exe, which clicks Run, asks for the screen to be grabbed (ImageMagick's import)
# while the machine runs and after F12, and at the end quits:
#   texture      a window; the picture in the client area
#   back-buffer  a window, "bUseTexture" turned on under the pages and off again after each Run,
#                while the machine runs; the same picture
#   full-screen  full screen in the desktop's mode ("bForceDesktop"); the window covers the
#                screen and the texture stretches the picture over all of it
#   no-mode      full screen in a mode of its own, which this screen of one mode lacks: one box
#                says so and the program goes on in its window, as on the texture path; the
#                setting stays, and the next such start (from the settings the last one saved)
#                falls back the same way
# At each depth the program starts once on the texture path, once on the back-buffer path,
# twice in full screen and twice without its mode (STARTS times over), each start RUNS times Run and F12: every grab while
# running must show the pattern where the path puts it (screen_check.py, at RGB565 precision),
# every grab after F12 the launcher's stripes; the launcher's Quit or Alt+F4, as the start's
# journey says, must end the program with exit code 0 and no question asked (but the one box
# without the mode).
#
#   display_screen_test.sh --kovra EXE --probe EXE --rom IMG --disk IMG --check PY --nm NM
#                          --objdump OBJDUMP --work DIR [--depths "24 16"] [--starts N] [--runs N] -- RUNNER...
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/program_test.sh"
depths="24 16"
starts=1
runs=3
read_test_options "kovra probe rom disk check nm objdump work depths starts runs" "$@"

counter="$(symbol_rva "$kovra" g_FrameCount)"
use_texture="$(symbol_rva "$kovra" g_bUseTexture)"
readonly screen_width=1280 screen_height=1024

xvfb_pid=
stop_xvfb() { [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true; xvfb_pid=; }
trap stop_xvfb EXIT

# start_xvfb DEPTH: a virtual screen of its own; sets DISPLAY.
start_xvfb() {
  local number_file="$work/xvfb.number" display=""
  : >"$number_file"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen_width}x${screen_height}x$1" 3>"$number_file" </dev/null \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 600; i++)); do
    read -r display <"$number_file" 2>/dev/null && [[ -n "$display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start at depth $1 (see $work/xvfb.log)"
    sleep 0.05
  done
  [[ -n "$display" ]] || fail "Xvfb gave no display number"
  export DISPLAY=":$display"
}

# The picture's place on the screen for a path, from the probe's "client: X Y W H": the client
# area's corner in a window, stretched over the whole client (the mode) in full screen.
picture_place() {
  local path="$1" left top width height
  read -r left top width height <<<"$2"
  case "$path" in
    full-screen)
      [[ "$width $height" == "$screen_width $screen_height" ]] ||
        fail "$path: the window is ${width}x$height, not the desktop's ${screen_width}x$screen_height"
      echo "$left $top $width $height" ;;
    *)
      [[ "$width $height" == "800 548" ]] || fail "$path: the client area is ${width}x$height"
      echo "$left $top 800 548" ;;
  esac
}

# grab_shown DIR PATH NAME: the screen grabbed into DIR/NAME.ppm until it shows what the grab is
# for (running-N: the pattern where the path puts it; pages-N: the launcher's stripes), at most
# kShowS seconds. The probe asks once the program has drawn it, but a loaded X server shows it
# later; the checks after the run tell what the last grab lacks.
readonly kShowS=120
grab_shown() {
  local dir="$1" path="$2" name="$3" deadline=$((SECONDS + kShowS)) what place
  while :; do
    import -window root -depth 8 "$dir/$name.ppm"
    case "$name" in
      running-*)
        what="$(tr -d '\r' <"$dir/probe.out" | sed -n 's/^client: //p' | tail -1)"
        read -r -a place <<<"$(picture_place "$path" "$what" 2>/dev/null)" || return 0
        [[ ${#place[@]} -eq 4 ]] || return 0
        python3 "$check" "$dir/$name.ppm" "${place[0]}" "${place[1]}" pattern "${place[2]}" "${place[3]}" ;;
      pages-*)
        read -r -a place <<<"$(tr -d '\r' <"$dir/probe.out" | sed -n 's/^launcher: //p' | tail -1)"
        [[ ${#place[@]} -eq 2 ]] || return 0
        python3 "$check" "$dir/$name.ppm" "${place[@]}" launcher ;;
      *) return 0 ;;
    esac >/dev/null 2>&1 && return 0
    ((SECONDS < deadline)) || return 0
    sleep 0.2
  done
}

# start NAME PATH QUIT: one start of the program through the probe, the screen grabbed whenever
# the probe asks (until it shows what the grab is for), then every grab checked.
start() {
  local name="$1" path="$2" quit="$3" dir="$work/$1" graphics value=- status=0 round left top width height launcher
  echo "== $name ($path, $quit)"
  rm -rf "$dir"
  mkdir -p "$dir/MemoryShot"
  cp "$rom" "$dir/tos.img"
  cp "$disk" "$dir/disk.st"
  graphics=$'bAskFullscreen=0\r\nbConfirmQuit=0\r\n'
  [[ "$path" == full-screen ]] && graphics+=$'bFullscreen=1\r\nbForceDesktop=1\r\n'
  [[ "$path" == no-mode ]] && graphics+=$'bFullscreen=1\r\nbForceDesktop=0\r\n'
  [[ "$path" == back-buffer ]] && value=0
  printf '[ROMS]\r\nCount=1\r\nROM0=tos.img\r\nActive0=1\r\n[Graphics]\r\n%s[Disks]\r\nDriveA=disk.st\r\n' \
    "$graphics" >"$dir/Kovra.ini"
  if [[ "$path" == no-mode && -f "$work/no-mode-saved.ini" ]]; then cp "$work/no-mode-saved.ini" "$dir/Kovra.ini"; fi
  : >"$dir/ui_record.txt"
  (cd "$dir" && KOVRA_UI_SCRIPT=/dev/null KOVRA_UI_RECORD=ui_record.txt \
    "${runner[@]}" "$probe" "$counter" "$use_texture" "$value" "$runs" "$quit" "$kovra" \
    >probe.out 2>&1) &
  local probe_pid=$!
  while kill -0 "$probe_pid" 2>/dev/null; do
    for ask in "$dir"/*.ask; do
      [[ -e "$ask" ]] || continue
      grab_shown "$dir" "$path" "$(basename "${ask%.ask}")"
      mv "$ask" "${ask%.ask}.done"
    done
    sleep 0.1
  done
  wait "$probe_pid" || status=$?
  tr -d '\r' <"$dir/probe.out" | tee "$dir/probe.txt"
  [[ $status -eq 0 ]] || fail "$name: the probe failed ($status)"
  grep -qx 'exit code: 0' "$dir/probe.txt" || fail "$name: no clean exit"
  if [[ "$path" == no-mode ]]; then
    [[ "$(wc -l <"$dir/ui_record.txt")" -eq 1 ]] &&
      grep -q $'^message\tGraphics Error\tKovra could not go full screen on this display, so it runs in its window\.' \
        "$dir/ui_record.txt" || fail "$name: not the one box of the window instead: $(cat "$dir/ui_record.txt")"
    grep -q $'^bFullscreen=1\r\\?$' "$dir/Kovra.ini" || fail "$name: \"bFullscreen\" was not kept for the next start"
    cp "$dir/Kovra.ini" "$work/no-mode-saved.ini"
  else
    [[ ! -s "$dir/ui_record.txt" ]] || fail "$name: a question was asked: $(cat "$dir/ui_record.txt")"
  fi
  for ((round = 1; round <= runs; round++)); do
    read -r left top width height \
      <<<"$(picture_place "$path" "$(sed -n 's/^client: //p' "$dir/probe.txt" | sed -n "${round}p")")"
    python3 "$check" "$dir/running-$round.ppm" "$left" "$top" pattern "$width" "$height" ||
      fail "$name: not the picture while running, round $round (see $dir/running-$round.ppm)"
    launcher="$(sed -n 's/^launcher: //p' "$dir/probe.txt" | sed -n "${round}p")"
    # shellcheck disable=SC2086 # launcher holds two numbers
    python3 "$check" "$dir/pages-$round.ppm" $launcher launcher ||
      fail "$name: no launcher after F12, round $round (see $dir/pages-$round.ppm)"
  done
}

# The starts at each depth: the path and how the program is left.
journeys=("texture quit" "back-buffer alt-f4" "full-screen quit" "full-screen alt-f4" "no-mode quit" "no-mode alt-f4")
mkdir -p "$work"
for depth in $depths; do
  start_xvfb "$depth"
  rm -f "$work/no-mode-saved.ini"
  for ((n = 1; n <= starts; n++)); do
    for journey in "${journeys[@]}"; do
      read -r path quit <<<"$journey"
      start "depth${depth}_${path}_${quit}_$n" "$path" "$quit"
    done
  done
  stop_xvfb
done
echo "display_screen_test: all passed (${#journeys[@]} starts of $runs runs each at depth $depths, $starts times)"
