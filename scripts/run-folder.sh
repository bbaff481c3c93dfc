#!/usr/bin/env bash
# Makes DIR the working folder Kovra starts in as scripts/run.sh starts it (so do the tests that
# walk a user's session and bench.sh's pace):
#   - etos256us-50hz.img and etos192us-50hz.img: the two EmuTOS images of ../shared/roms as copies
#     that boot at 50 Hz (tos-50hz.sh), made when missing; the shared images stay as they are;
#   - KovraDefault.ROM, the TOS Kovra falls back on: a copy of etos256us-50hz.img, unless DIR holds
#     a file of that name of the user's own (a link, as earlier run folders had, is replaced);
#   - Kovra.ini, only when DIR has none yet: the ROM list holds the 50 Hz copies, the 256 KB EmuTOS
#     active (it knows the STE), the window (no full screen) and no full-screen question at start;
#     the settings are the user's from then on.
#
#   run-folder.sh DIR
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: run-folder.sh DIR" >&2; exit 2; }
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
roms="$root/../shared/roms"
mkdir -p "$1"
work="$(cd "$1" && pwd)"

# The 50 Hz copies made here, the active TOS first.
copies=()
for image in etos256us etos192us; do
  copy="$work/$image-50hz.img"
  if [[ ! -f "$copy" && -f "$roms/$image.img" ]]; then bash "$root/scripts/tos-50hz.sh" "$roms/$image.img" "$copy"; fi
  if [[ -f "$copy" ]]; then copies+=("$copy"); fi
done

default_rom="$work/KovraDefault.ROM"
if [[ ${#copies[@]} -gt 0 && (! -e "$default_rom" || -L "$default_rom") ]]; then
  rm -f "$default_rom"
  cp "${copies[0]}" "$default_rom"
fi
[[ -e "$default_rom" ]] || echo "run: no EmuTOS in $roms and no $default_rom: choose a TOS image in Kovra's options" >&2

if [[ ! -e "$work/Kovra.ini" ]]; then
  {
    printf '[Graphics]\r\nbFullscreen=0\r\nbAskFullscreen=0\r\n'
    if [[ ${#copies[@]} -gt 0 ]]; then
      printf '[ROMS]\r\nCount=%d\r\n' "${#copies[@]}"
      for i in "${!copies[@]}"; do
        # Wine's drive Z: is the root of the host's files.
        printf 'ROM%d=Z:%s\r\nActive%d=%d\r\n' "$i" "${copies[i]//\//\\}" "$i" "$((i == 0))"
      done
    fi
  } >"$work/Kovra.ini.new"
  mv "$work/Kovra.ini.new" "$work/Kovra.ini"
fi
