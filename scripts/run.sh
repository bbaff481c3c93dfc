#!/usr/bin/env bash
# The main job: builds Kovra.exe and runs it under Wine until it is quit: the 32-bit Kovra.exe
# users run (build/win32, under 32-bit Wine), or, on a machine that runs no 32-bit programs
# (scripts/runs-32bit.sh), the 64-bit one (build/win64, under wine64), which it says.
# Kovra's working folder (its settings, snapshots, screenshots) is build/run ($KOVRA_RUN_DIR
# when set), prepared by run-folder.sh: 50 Hz copies of the EmuTOS images of ../shared/roms and,
# on the first run, settings with the 256 KB one as the TOS, for a window without a full-screen
# question. Without arguments Kovra starts
# plainly on its pages (Run starts the machine, F12 comes back); arguments go to Kovra (-debug,
# -floppy, -autorun FILE). Its sound is heard on the machine's sound card; without one it goes
# into a null sink that takes it at real time, so the ST runs at real speed either way
# (wine-run.sh --sound host). Installs what is missing first; safe to run again.
#
# Ctrl+C (SIGINT), SIGTERM and SIGHUP (a closed terminal) end Kovra as its window's close box does:
# the Wine runner asks it to close and waits up to 60 s while it does what it does at every end
# (writes the inserted disk's changes back and, unless under -autorun, saves the machine as the
# default snapshot and the settings); then it stops the virtual display and the sound server. A Kovra that has not ended by then is killed, and so is one
# whose run gets a second Ctrl+C; the runner says so, as what Kovra had not saved is lost then.
# Exit code: Kovra's (0 when it was quit); 130, 143 or 129 when it ended by itself after SIGINT,
# SIGTERM or SIGHUP; 137 when it had to be killed; 125 when Wine could not be started; non-zero when
# the build failed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
work="${KOVRA_RUN_DIR:-$build/run}"

bash "$root/scripts/install-deps.sh"

# The win32 build's configuration as scripts/test.sh makes it, so that neither remakes the other's.
options=()
if no_32bit="$(bash "$root/scripts/runs-32bit.sh" "$build/probe-32bit")"; then
  windows=win32 options=(-DKOVRA_HOST_RUNS_32BIT=ON)
else
  windows=win64
  echo "run: 32-bit programs do not run on this machine: $no_32bit; running the 64-bit Kovra.exe" >&2
fi
cmake -S "$root" -B "$build/$windows" -G Ninja --toolchain "$root/cmake/toolchain-$windows.cmake" "${options[@]}" >/dev/null
cmake --build "$build/$windows" --target Kovra --parallel "$(nproc)"
kovra="$build/$windows/frontend/Kovra.exe"

bash "$root/scripts/run-folder.sh" "$work"
if [[ -z "${DISPLAY:-}" ]]; then
  echo "run: DISPLAY is not set, so Kovra's window opens on a virtual display; stop it with Ctrl+C (it is closed as its close box closes it, so nothing is lost)" >&2
fi
cd "$work"
echo "run: starting $kovra $* in $work; it runs until it is quit (the launcher's Quit or the window's close box)"
# A year: quitting Kovra, not a time limit, ends the run.
exec bash "$root/scripts/wine-run.sh" --state "${KOVRA_WINE_STATE:-$build/wine}" --timeout 31536000 --sound host "$kovra" "$@"
