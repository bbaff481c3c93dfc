#!/usr/bin/env bash
# The main job: builds Kovra.exe for 64-bit Windows and runs it under Wine until its window is
# closed. Kovra's working folder (its settings, snapshots, screenshots) is build/run
# ($KOVRA_RUN_DIR when set); when no KovraDefault.ROM of the user's own is there, EmuTOS from
# ../shared/roms is linked in as the TOS Kovra starts with unless another is chosen in its
# settings. Without arguments the machine starts at once: Kovra gets -autorun run.ini, a
# settings file of the working folder made on the first run (no full-screen question; yours to
# edit). Arguments are passed to Kovra instead (-debug, -floppy, -autorun FILE), which then
# starts plainly. Installs what is missing first; safe to run again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
work="${KOVRA_RUN_DIR:-$build/run}"
emutos="$root/../shared/roms/etos192us.img"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build/win64" -G Ninja --toolchain "$root/cmake/toolchain-win64.cmake" >/dev/null
cmake --build "$build/win64" --target Kovra --parallel "$(nproc)"
kovra="$build/win64/frontend/Kovra.exe"

mkdir -p "$work"
default_rom="$work/KovraDefault.ROM"
if [[ -f "$emutos" && ( ! -e "$default_rom" || -L "$default_rom" ) ]]; then
  ln -sfn "$(cd "$(dirname "$emutos")" && pwd)/$(basename "$emutos")" "$default_rom"
fi
[[ -e "$default_rom" ]] || echo "run: no $emutos and no $default_rom: choose a TOS image in Kovra's settings" >&2

if [[ -z "${DISPLAY:-}" ]]; then
  echo "run: DISPLAY is not set, so Kovra's window opens on a virtual display; stop it with Ctrl+C" >&2
fi
cd "$work"
if [[ $# -eq 0 ]]; then
  [[ -e run.ini ]] || printf '[Graphics]\r\nbAskFullscreen=0\r\n' >run.ini
  set -- -autorun run.ini
fi
echo "run: starting $kovra $* in $work; it runs until its window is closed"
# A year: the window, not a time limit, ends the run.
# With a sound card, Kovra is heard (and paced) through it; without one, ALSA's null device.
exec bash "$root/scripts/wine-run.sh" --state "${KOVRA_WINE_STATE:-$build/wine}" --timeout 31536000 --host-sound "$kovra" "$@"
