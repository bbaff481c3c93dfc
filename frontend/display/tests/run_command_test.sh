#!/usr/bin/env bash
# The README's run command on a virtual X screen started here: `bash scripts/run.sh` in a fresh
# working folder shows the pages; the launcher's Run, clicked, must lead to EmuTOS's desktop (a
# light menu bar with dark text above the desktop's pattern) within the time limit; then the
# window is closed and the command must end.
#
#   run_command_test.sh --root DIR --probe EXE --check PY --work DIR --limit SECONDS -- RUNNER...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/kovra_title.sh"

while [[ $# -gt 0 ]]; do
  case "$1" in
    --root) root="$2"; shift 2 ;;
    --probe) probe="$2"; shift 2 ;;
    --check) check="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --limit) limit="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "run_command_test: unknown option $1" >&2; exit 2 ;;
  esac
done
runner=("$@")

fail() { echo "run_command_test: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
number_file="$work/xvfb.number"
: >"$number_file"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$number_file" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
run_pid=
cleanup() {
  [[ -z "$run_pid" ]] || kill "$run_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
display=""
for ((i = 0; i < 600; i++)); do
  read -r display <"$number_file" 2>/dev/null && [[ -n "$display" ]] && break
  sleep 0.05
done
[[ -n "$display" ]] || fail "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=":$display"

# The run command as the README gives it, in a working folder of its own.
KOVRA_RUN_DIR="$work/run" bash "$root/scripts/run.sh" >"$work/run.log" 2>&1 &
run_pid=$!

readonly kRunX=650 kRunY=38
found=""
clicked=-30
for ((waited = 0; waited < limit; waited += 5)); do
  sleep 5
  kill -0 "$run_pid" 2>/dev/null || fail "the run command ended early: $(tail -5 "$work/run.log")"
  # Wine's top-level X window of the main window is its client area.
  position="$(xwininfo -root -tree | awk -v title="\"$kovra_title\": (\"kovra.exe\"" 'index($0, title) && / 800x548\+/ { print $NF; exit }')"
  [[ -n "$position" ]] || continue
  IFS=+ read -r _ left top <<<"$position"
  import -window root -depth 8 "$work/grab.ppm"
  if python3 "$check" "$work/grab.ppm" "$left" "$top" desktop; then
    found=yes
    break
  fi
  # The launcher's Run lies at a fixed place of the client area. A click that came before the
  # pages were up is made again; one on the running ST's desktop does nothing there.
  if ((waited - clicked >= 30)); then
    xdotool mousemove $((left + kRunX)) $((top + kRunY)) sleep 0.3 mousedown 1 sleep 0.08 mouseup 1
    clicked=$waited
  fi
done
[[ -n "$found" ]] || fail "no EmuTOS desktop within $limit s (see $work/grab.ppm, $work/run.log)"

"${runner[@]}" "$probe" close | tr -d '\r'
for ((i = 0; i < 600; i++)); do
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$run_pid" 2>/dev/null && fail "the run command did not end when the window was closed"
wait "$run_pid" || fail "the run command failed: $(tail -5 "$work/run.log")"
run_pid=
echo "run_command_test: passed"
