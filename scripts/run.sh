#!/usr/bin/env bash
# The main job: builds Kovra.exe for 64-bit Windows and runs it under Wine until its window is
# closed. Kovra's working folder (its settings, snapshots, screenshots) is build/run; when no
# KovraDefault.ROM of the user's own is there, EmuTOS from ../shared/roms is linked in as the
# TOS Kovra starts with unless another is chosen in its settings. Arguments are passed to Kovra
# (-debug, -floppy, -autorun FILE). Installs what is missing first; safe to run again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
work="$build/run"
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
echo "run: starting $kovra in $work; it runs until its window is closed"
cd "$work"
# A year: the window, not a time limit, ends the run.
# With a sound card, Kovra is heard (and paced) through it; without one, ALSA's null device.
exec bash "$root/scripts/wine-run.sh" --state "$build/wine" --timeout 31536000 --host-sound "$kovra" "$@"
