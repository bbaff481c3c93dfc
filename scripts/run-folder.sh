#!/usr/bin/env bash
# Makes DIR the working folder Kovra starts in as scripts/run.sh starts it (so do the tests that
# walk a user's session and bench.sh's pace):
#   - KovraDefault.ROM, the TOS Kovra falls back on: a link to EmuTOS (../shared/roms/etos192us.img),
#     unless DIR holds a file of that name of the user's own;
#   - Kovra.ini, only when DIR has none yet: EmuTOS as the active TOS of the ROM list, the window
#     (no full screen) and no full-screen question at start; the settings are the user's from then on.
#
#   run-folder.sh DIR
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: run-folder.sh DIR" >&2; exit 2; }
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
emutos="$root/../shared/roms/etos192us.img"
mkdir -p "$1"
work="$(cd "$1" && pwd)"

default_rom="$work/KovraDefault.ROM"
if [[ -f "$emutos" ]]; then
  emutos="$(cd "$(dirname "$emutos")" && pwd)/$(basename "$emutos")"
  [[ -e "$default_rom" && ! -L "$default_rom" ]] || ln -sfn "$emutos" "$default_rom"
fi
[[ -e "$default_rom" ]] || echo "run: no $emutos and no $default_rom: choose a TOS image in Kovra's options" >&2

if [[ ! -e "$work/Kovra.ini" ]]; then
  {
    printf '[Graphics]\r\nbFullscreen=0\r\nbAskFullscreen=0\r\n'
    # Wine's drive Z: is the root of the host's files.
    if [[ -f "$emutos" ]]; then printf '[ROMS]\r\nCount=1\r\nROM0=Z:%s\r\nActive0=1\r\n' "${emutos//\//\\}"; fi
  } >"$work/Kovra.ini.new"
  mv "$work/Kovra.ini.new" "$work/Kovra.ini"
fi
