#!/usr/bin/env bash
# Runs a Windows program under wine64, unattended, and passes its exit code,
# standard output and standard error through.
#
#   wine-run.sh [--state DIR] [--timeout SECONDS] [--host-sound] PROGRAM.exe [ARGS...]
#
# DIR (default: build/wine in the repository) holds everything Wine needs:
# the prefix (created once, reused), a HOME whose ALSA default device is the
# null device (with --host-sound, on a machine with a sound card, ALSA's own
# default: the program is heard), the Xvfb and wineserver logs and the locks.
#
# Runs that use the same DIR at the same time share one wineserver and, when
# DISPLAY is not set, one Xvfb display; the last run to finish stops both.
# The wineserver and Wine's own processes are started detached from the
# program's output, so a caller reading that output (CTest) sees it end when
# the program ends.
set -euo pipefail

readonly WINE_BIN=/usr/lib/wine/wine64
readonly WINESERVER_BIN=/usr/lib/wine/wineserver64
REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly REPO_ROOT

state_dir="${KOVRA_WINE_STATE:-$REPO_ROOT/build/wine}"
time_limit="${KOVRA_WINE_TIMEOUT:-600}"
host_sound=0

die() { echo "wine-run: $*" >&2; exit 125; }

while [[ $# -gt 0 ]]; do
  case "$1" in
    --state) state_dir="$2"; shift 2 ;;
    --timeout) time_limit="$2"; shift 2 ;;
    --host-sound) host_sound=1; shift ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
[[ $# -ge 1 ]] || die "usage: wine-run.sh [--state DIR] [--timeout SECONDS] PROGRAM.exe [ARGS...]"
[[ -f "$1" ]] || die "no such program: $1"
[[ "$time_limit" =~ ^[1-9][0-9]*$ ]] || die "bad time limit: $time_limit"
[[ -x "$WINE_BIN" ]] || die "$WINE_BIN is missing (install wine64)"

mkdir -p "$state_dir/home" "$state_dir/log"
state_dir="$(cd "$state_dir" && pwd)"
export WINEPREFIX="$state_dir/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d" # no installer dialogs, no debugger on a crash
export HOME="$state_dir/home"
export WINESERVER="$WINESERVER_BIN"
unset WINELOADER
log_dir="$state_dir/log"
xvfb_file="$state_dir/xvfb" # "<display number> <pid>" of the Xvfb we started

# fd 7: held exclusively while shared state is checked, started or stopped.
# fd 8: held shared by every run for its whole life.
exec 7>"$state_dir/state.lock" 8>"$state_dir/users.lock"
lock_state() { flock -w 900 7 || die "timed out waiting for $state_dir/state.lock"; }

write_alsa_config() {
  # Without a sound card, DirectSoundCreate fails unless ALSA's default is null.
  if [[ $host_sound -eq 1 ]] && compgen -G '/dev/snd/pcmC*p' >/dev/null; then
    rm -f "$HOME/.asoundrc"
  else
    echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
  fi
}

xvfb_alive() {
  local display pid
  [[ -f "$xvfb_file" ]] || return 1
  read -r display pid <"$xvfb_file" || return 1
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == Xvfb ]] || return 1
  [[ -S "/tmp/.X11-unix/X$display" ]] || return 1
  echo "$display"
}

start_xvfb() {
  local number_file="$state_dir/xvfb.number" display pid i
  : >"$number_file"
  # -displayfd: Xvfb takes the first free display number and reports it once it accepts connections.
  setsid Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 \
    3>"$number_file" 7>&- 8>&- </dev/null >"$log_dir/xvfb.log" 2>&1 &
  for ((i = 0; i < 600; i++)); do
    read -r display <"$number_file" 2>/dev/null && [[ -n "$display" ]] && break
    kill -0 $! 2>/dev/null || die "Xvfb did not start (see $log_dir/xvfb.log)"
    sleep 0.05
  done
  [[ -n "${display:-}" ]] || { kill $! 2>/dev/null; die "Xvfb gave no display number (see $log_dir/xvfb.log)"; }
  pid=$! # setsid execs Xvfb in place: a background job is no process group leader
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == Xvfb ]] || die "lost track of Xvfb"
  echo "$display $pid" >"$xvfb_file"
  echo "$display"
}

stop_xvfb() {
  local display pid i
  [[ -f "$xvfb_file" ]] || return 0
  read -r display pid <"$xvfb_file" || true
  if [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == Xvfb ]]; then
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  rm -f "$xvfb_file"
}

create_prefix() {
  [[ -f "$WINEPREFIX/.kovra-ready" ]] && return 0
  "$WINESERVER_BIN" -k 2>/dev/null || true
  "$WINESERVER_BIN" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  echo "wine-run: creating the Wine prefix $WINEPREFIX" >&2
  if ! timeout 300 "$WINE_BIN" wineboot.exe -i 7>&- 8>&- </dev/null >"$log_dir/wineboot.log" 2>&1; then
    "$WINESERVER_BIN" -k 2>/dev/null || true
    die "wineboot failed (see $log_dir/wineboot.log)"
  fi
  timeout 120 "$WINESERVER_BIN" -w || die "wineserver did not finish after wineboot"
  touch "$WINEPREFIX/.kovra-ready"
}

start_wineserver() {
  # A persistent server keeps Wine's own processes (services, explorer...) alive between
  # runs; they are started here with their output in the log, not the program's.
  if "$WINESERVER_BIN" -p 7>&- 8>&- </dev/null >>"$log_dir/wineserver.log" 2>&1; then
    timeout 120 "$WINE_BIN" cmd.exe /c exit 0 7>&- 8>&- </dev/null >>"$log_dir/wineserver.log" 2>&1 ||
      die "Wine did not start in $WINEPREFIX (see $log_dir/wineserver.log)"
  fi
}

finish() {
  local rc=$?
  trap - EXIT INT TERM
  lock_state
  flock -u 8
  if flock -n -x 8; then # no other run is using the server or the display
    "$WINESERVER_BIN" -k 2>/dev/null || true
    timeout 30 "$WINESERVER_BIN" -w 2>/dev/null || true
    stop_xvfb
  fi
  exit "$rc"
}

lock_state
flock -s 8
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
write_alsa_config
if [[ -z "${DISPLAY:-}" ]]; then
  display="$(xvfb_alive)" || display="$(start_xvfb)" || exit 125
  export DISPLAY=":$display"
fi
create_prefix
start_wineserver
flock -u 7

set +e
timeout --foreground --kill-after=10 "$time_limit" "$WINE_BIN" "$@" 7>&- 8>&-
rc=$?
set -e
if [[ $rc -eq 124 ]]; then
  echo "wine-run: $1 was stopped after the time limit of $time_limit s" >&2
fi
exit "$rc"
