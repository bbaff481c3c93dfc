#!/usr/bin/env bash
# Runs a Windows program under Wine, unattended, and passes its exit code,
# standard output and standard error through. A 64-bit program runs under
# wine64 in the prefix DIR/prefix, a 32-bit one under the 32-bit loader (wine32)
# in a 32-bit prefix of its own, DIR/prefix32: the loader is picked from the
# program's PE header.
#
#   wine-run.sh [--state DIR] [--timeout SECONDS] [--sound MODE] PROGRAM.exe [ARGS...]
#
# DIR (default: build/wine in the repository) holds everything Wine needs:
# the prefixes (created once, reused), Wine's HOME, the logs and the locks.
#
# MODE (default: $KOVRA_WINE_SOUND, else sink) is where Wine's sound goes:
#   sink  a PulseAudio server of DIR's own whose one sink is a null sink: it
#         takes the samples at real time, so a program paced by its sound
#         output (Kovra) runs at real speed, as on a PC with a sound card.
#         Wine's ALSA driver is turned off, so Wine plays through PulseAudio;
#   host  the machine's sound card when it has one (/dev/snd): heard; else sink;
#   none  no sound driver: opening a sound device fails.
#
# Runs that use the same DIR at the same time share one wineserver, one sound
# server and, when DISPLAY is not set, one Xvfb display; the last run to finish
# stops them. The servers and Wine's own processes are started detached from
# the program's output, so a caller reading that output (CTest) sees it end
# when the program ends.
#
# SIGINT (Ctrl+C), SIGTERM and SIGHUP (a closed terminal) reach this script,
# not the program, which runs in a session of its own: the script asks the
# program's windows to close as their close box does (WM_DELETE_WINDOW, which
# Wine turns into WM_CLOSE; scripts/close-windows.py), again every few
# seconds, and waits up to 60 s for it to end by itself, so that it saves what
# it saves at its end. One that has not ended by then is killed, and so is one
# whose run gets a second such signal; either is said on standard error.
#
# Exit code: the program's; 124 when the time limit stopped it; 125 when Wine
# could not be started; after SIGINT, SIGTERM or SIGHUP 130, 143 or 129 when
# the program ended by itself with 0 (its own code when that is not 0), 137
# when it had to be killed (what it had not saved is lost).
set -euo pipefail

# Per kind of program: its loader, its server and its prefix's name in DIR.
declare -rA LOADERS=([win64]=/usr/lib/wine/wine64 [win32]=/usr/lib/wine/wine)
declare -rA SERVERS=([win64]=/usr/lib/wine/wineserver64 [win32]=/usr/lib/wine/wineserver32)
declare -rA PREFIXES=([win64]=prefix [win32]=prefix32)
declare -rA PACKAGES=([win64]=wine64 [win32]=wine32)
REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly REPO_ROOT

readonly CLOSE_WAIT_S=60    # how long a program asked to close has to end by itself
readonly CLOSE_AGAIN_S=5    # how often its windows are asked again (one may not be up yet)

state_dir="${KOVRA_WINE_STATE:-$REPO_ROOT/build/wine}"
time_limit="${KOVRA_WINE_TIMEOUT:-600}"
sound="${KOVRA_WINE_SOUND:-sink}"

die() { echo "wine-run: $*" >&2; exit 125; }

while [[ $# -gt 0 ]]; do
  case "$1" in
    --state) state_dir="$2"; shift 2 ;;
    --timeout) time_limit="$2"; shift 2 ;;
    --sound) sound="$2"; shift 2 ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
[[ $# -ge 1 ]] || die "usage: wine-run.sh [--state DIR] [--timeout SECONDS] [--sound sink|host|none] PROGRAM.exe [ARGS...]"
[[ -f "$1" ]] || die "no such program: $1"
[[ "$time_limit" =~ ^[1-9][0-9]*$ ]] || die "bad time limit: $time_limit"
[[ "$sound" =~ ^(sink|host|none)$ ]] || die "bad sound mode: $sound"

# pe_kind FILE: win64 or win32, from the machine field of the file's PE header.
pe_kind() {
  local header
  [[ "$(head -c 2 "$1")" == MZ ]] || return 1
  header="$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')"
  [[ -n "$header" && "$(od -An -tx1 -j "$header" -N 4 "$1" | tr -d ' ')" == 50450000 ]] || return 1
  case "$(od -An -tx2 -j $((header + 4)) -N 2 "$1" | tr -d ' ')" in
    8664) echo win64 ;;
    014c) echo win32 ;;
    *) return 1 ;;
  esac
}
kind="$(pe_kind "$1")" || die "$1 is no 64-bit or 32-bit x86 Windows program"
readonly WINE_BIN="${LOADERS[$kind]}" WINESERVER_BIN="${SERVERS[$kind]}"
[[ -x "$WINE_BIN" ]] || die "$WINE_BIN is missing (install ${PACKAGES[$kind]})"
if [[ $sound == host ]]; then
  if compgen -G '/dev/snd/pcmC*p' >/dev/null; then sound=card; else sound=sink; fi
fi

mkdir -p "$state_dir/home" "$state_dir/log"
state_dir="$(cd "$state_dir" && pwd)"
export WINEPREFIX="$state_dir/${PREFIXES[$kind]}"
if [[ $kind == win32 ]]; then export WINEARCH=win32; else unset WINEARCH; fi # the kind of prefix wineboot makes
export WINEDEBUG="${KOVRA_WINEDEBUG:--all}" # Wine's traces only when asked for
overrides="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d" # no installer dialogs, no debugger on a crash
case "$sound" in
  sink) overrides+=";winealsa.drv=d" ;;
  none) overrides+=";winealsa.drv,winepulse.drv=d" ;;
esac
export WINEDLLOVERRIDES="$overrides"
export HOME="$state_dir/home"
export WINESERVER="$WINESERVER_BIN"
unset WINELOADER
log_dir="$state_dir/log"
xvfb_file="$state_dir/xvfb"   # "<display number> <pid>" of the Xvfb we started
pulse_file="$state_dir/pulse" # the pid of the sound server we started
# The sound server's socket lies in a short folder of DIR's own: a socket's path holds 107 bytes.
pulse_dir="${TMPDIR:-/tmp}/kovra-pulse-$(printf '%s' "$state_dir" | sha256sum | cut -c1-16)"

# fd 7: held exclusively while shared state is checked, started or stopped.
# fd 8: held shared by every run for its whole life.
exec 7>"$state_dir/state.lock" 8>"$state_dir/users.lock"
lock_state() { flock -w 900 7 || die "timed out waiting for $state_dir/state.lock"; }

# process_is FILE NAME: the pid that ends the file's line (printed) is a live process called NAME.
process_is() {
  local -a fields
  local pid
  [[ -f "$1" ]] || return 1
  read -r -a fields <"$1" || return 1
  [[ ${#fields[@]} -gt 0 ]] || return 1
  pid="${fields[-1]}"
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == "$2" ]] || return 1
  echo "$pid"
}

# stop_process PIDFILE NAME: ends the process named in the file and removes the file.
stop_process() {
  local pid i
  if pid="$(process_is "$1" "$2")"; then
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  rm -f "$1"
}

xvfb_alive() {
  local display
  process_is "$xvfb_file" Xvfb >/dev/null || return 1
  read -r display _ <"$xvfb_file"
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

pulse_alive() {
  process_is "$pulse_file" pulseaudio >/dev/null && timeout 20 pactl info >/dev/null 2>&1
}

start_pulse() {
  local i
  stop_process "$pulse_file" pulseaudio
  rm -rf "$pulse_dir"
  mkdir -p "$pulse_dir" "$state_dir/pulse-state"
  printf '%s\n' \
    'load-module module-null-sink sink_name=kovra_null format=s16le rate=44100 channels=2' \
    'set-default-sink kovra_null' \
    "load-module module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" >"$state_dir/pulse.pa"
  # Without a display or a session bus the server makes no X11 or D-Bus connection of its own.
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS PULSE_RUNTIME_PATH="$pulse_dir" PULSE_STATE_PATH="$state_dir/pulse-state" \
    setsid pulseaudio -n -F "$state_dir/pulse.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --realtime=no --high-priority=no --log-target=stderr --log-level=warning \
    7>&- 8>&- </dev/null >"$log_dir/pulse.log" 2>&1 &
  echo $! >"$pulse_file"
  for ((i = 0; i < 600; i++)); do
    timeout 20 pactl info >/dev/null 2>&1 && return 0
    kill -0 $! 2>/dev/null || break
    sleep 0.05
  done
  die "the sound server did not start (see $log_dir/pulse.log)"
}

# The marker names the prefix's make-up: a prefix made by an older make-up is made again.
readonly prefix_marker_name=.kovra-ready-2
prefix_marker="$WINEPREFIX/$prefix_marker_name"
# Every prefix of this checkout is a copy of one of its kind made by wineboot once: a copy takes a
# few seconds of input and output where wineboot takes twenty of a core.
readonly template_dir="$REPO_ROOT/build/wine-template"
readonly template="$template_dir/${PREFIXES[$kind]}"

# make_template: wineboot makes the template prefix, with its own server, stopped after.
make_template() {
  local prefix="$template"
  [[ -f "$prefix/$prefix_marker_name" ]] && return 0
  WINEPREFIX="$prefix" "$WINESERVER_BIN" -k 2>/dev/null || true
  rm -rf "$prefix"
  echo "wine-run: creating the Wine prefix $prefix that new prefixes copy" >&2
  if ! WINEPREFIX="$prefix" timeout 300 setsid "$WINE_BIN" wineboot.exe -i 7>&- 8>&- 9>&- </dev/null \
    >"$log_dir/wineboot.log" 2>&1; then
    WINEPREFIX="$prefix" "$WINESERVER_BIN" -k 2>/dev/null || true
    die "wineboot failed (see $log_dir/wineboot.log)"
  fi
  # Direct3D without its command-stream thread: that thread spins while it waits for work, which
  # took most of a host core beside a program that presents 50 frames a second.
  WINEPREFIX="$prefix" timeout 120 "$WINE_BIN" reg.exe add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD \
    /d 0 /f 7>&- 8>&- 9>&- </dev/null >>"$log_dir/wineboot.log" 2>&1 ||
    die "the Direct3D setting was not stored (see $log_dir/wineboot.log)"
  WINEPREFIX="$prefix" timeout 120 "$WINESERVER_BIN" -w || die "wineserver did not finish after wineboot"
  touch "$prefix/$prefix_marker_name"
}

create_prefix() {
  [[ -f "$prefix_marker" ]] && return 0
  "$WINESERVER_BIN" -k 2>/dev/null || true
  "$WINESERVER_BIN" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$template_dir"
  exec 9>"$template_dir/lock"
  flock -w 900 9 || die "timed out waiting for $template_dir/lock"
  make_template
  echo "wine-run: making the Wine prefix $WINEPREFIX" >&2
  rm -rf "$WINEPREFIX.new" # left by a copy that was killed: cp would copy into it
  cp -a --reflink=auto "$template" "$WINEPREFIX.new" && mv "$WINEPREFIX.new" "$WINEPREFIX" ||
    { rm -rf "$WINEPREFIX.new"; die "the Wine prefix $WINEPREFIX could not be copied"; }
  exec 9>&-
}

start_wineserver() {
  # A persistent server keeps Wine's own processes (services, explorer...) alive between
  # runs; they are started here with their output in the log, not the program's.
  if "$WINESERVER_BIN" -p 7>&- 8>&- </dev/null >>"$log_dir/wineserver.log" 2>&1; then
    # In a session of its own, like the processes it starts: a terminal's signals never reach them.
    timeout 120 setsid "$WINE_BIN" cmd.exe /c exit 0 7>&- 8>&- </dev/null >>"$log_dir/wineserver.log" 2>&1 ||
      die "Wine did not start in $WINEPREFIX (see $log_dir/wineserver.log)"
  fi
}

# stop_wineservers: the server of each of DIR's prefixes, which runs of both kinds may have left.
stop_wineservers() {
  local each prefix
  for each in "${!PREFIXES[@]}"; do
    prefix="$state_dir/${PREFIXES[$each]}"
    [[ -d "$prefix" && -x "${SERVERS[$each]}" ]] || continue
    WINEPREFIX="$prefix" "${SERVERS[$each]}" -k 2>/dev/null || true
    WINEPREFIX="$prefix" timeout 30 "${SERVERS[$each]}" -w 2>/dev/null || true
  done
}

finish() {
  local rc=$?
  trap '' INT TERM HUP # the servers are stopped in any case
  trap - EXIT
  lock_state
  flock -u 8
  if flock -n -x 8; then # no other run is using the servers or the display
    stop_wineservers
    stop_process "$pulse_file" pulseaudio
    rm -rf "$pulse_dir"
    stop_process "$xvfb_file" Xvfb
  fi
  exit "$rc"
}

# Said on standard error, which may be a closed terminal or pipe by now.
say() { echo "wine-run: $*" >&2 2>/dev/null || true; }

program=""      # the program's session: its leader's pid (timeout's, whose child is the program)
close_signal="" # the signal that asked the program to close
close_code=0    # 128 + its number
close_asked=0   # when its windows were last asked (SECONDS)
close_by=0      # when it is killed if it has not ended (SECONDS)
killed=""       # why it was killed

# running PID: the process has not ended (a zombie not yet waited for has); its state is the
# field after the name, which ends with the last ")".
running() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat="${stat##*) }"
  [[ -n "$stat" && "${stat:0:1}" != Z ]]
}

# kill_program: the program's own process (the leader's child) and the leader are killed; Wine's
# own processes that the program started in its session (its desktop, which other runs may share)
# are left to the servers' stop.
kill_program() {
  local stat line fields pid
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    read -r -a fields <<<"${line##*) }"
    pid="${stat#/proc/}"
    [[ "${fields[1]:-}" == "$program" ]] && kill -KILL "${pid%/stat}" 2>/dev/null
  done
  kill -KILL "$program" 2>/dev/null || true
}

# ask_to_close: every window of the program's session is asked to close as its close box does.
ask_to_close() {
  close_asked=$SECONDS
  python3 "$REPO_ROOT/scripts/close-windows.py" "$program" >/dev/null 2>&1 || true
}

# on_signal NAME NUMBER: before the program runs, the end; then the close, or a second signal's kill.
on_signal() {
  [[ -n "$program" ]] || exit $((128 + $2))
  trap '' PIPE # a closed pipe on standard error must not end the script before the program
  if [[ -n "$close_signal" ]]; then
    running "$program" || return 0 # it has ended by itself
    killed="stopped at once on a second signal (SIG$1)"
    kill_program
    return
  fi
  close_signal="SIG$1"
  close_code=$((128 + $2))
  close_by=$((SECONDS + CLOSE_WAIT_S))
  say "$close_signal: closing $program_name as its window's close box does and waiting up to $CLOSE_WAIT_S s" \
    "for it to save and end; a second Ctrl+C (or signal) stops it at once, losing what it has not saved"
  ask_to_close
}

lock_state
flock -s 8
trap finish EXIT
trap 'on_signal INT 2' INT
trap 'on_signal TERM 15' TERM
trap 'on_signal HUP 1' HUP
rm -f "$HOME/.asoundrc" # ALSA's own default, where Wine's ALSA driver is used
if [[ $sound == sink ]]; then
  # Wine's PulseAudio driver and pactl reach this server only, and none starts a server of its own.
  export PULSE_SERVER="unix:$pulse_dir/native"
  mkdir -p "$HOME/.config/pulse"
  echo 'autospawn = no' >"$HOME/.config/pulse/client.conf"
  pulse_alive || start_pulse
fi
if [[ -z "${DISPLAY:-}" ]]; then
  display="$(xvfb_alive)" || display="$(start_xvfb)" || exit 125
  export DISPLAY=":$display"
fi
create_prefix
start_wineserver
flock -u 7

program_name="$(basename "$1")"
set +e
# setsid execs timeout in place (a background job leads no process group), so $! is the session's.
setsid timeout --foreground --kill-after=10 "$time_limit" "$WINE_BIN" "$@" 7>&- 8>&- <&0 &
program=$!
while :; do
  if [[ -z "$close_signal" ]]; then
    wait "$program" 2>/dev/null # no job notice: a kill is said below
    rc=$?
    [[ -n "$close_signal" ]] || break # else a signal broke the wait off
  elif ! running "$program"; then
    wait "$program" 2>/dev/null # no job notice: a kill is said below
    rc=$?
    break
  elif [[ -z "$killed" && $SECONDS -ge $close_by ]]; then
    killed="killed: it had not ended $CLOSE_WAIT_S s after $close_signal"
    kill_program
  else
    if [[ -z "$killed" && $((SECONDS - close_asked)) -ge $CLOSE_AGAIN_S ]]; then ask_to_close; fi
    sleep 0.2
  fi
done
set -e
if [[ -n "$killed" ]]; then
  say "$program_name was $killed; what it had not saved (disks, snapshots, settings) may be lost"
  exit 137
fi
if [[ $rc -eq 124 ]]; then
  say "$program_name was stopped after the time limit of $time_limit s"
fi
if [[ -n "$close_signal" && $rc -eq 0 ]]; then
  say "$program_name ended after $close_signal: closed as its close box closes it"
  exit "$close_code"
fi
exit "$rc"
