#!/usr/bin/env bash
# Writes COPY, a copy of the TOS image SOURCE that boots at 50 Hz: bit 0 of its header's word at
# $1C (the byte at $1D) is the PAL flag the TOS reads at boot. SOURCE is only read; COPY is
# written whole beside itself first, then put in place.
#
#   tos-50hz.sh SOURCE COPY
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: tos-50hz.sh SOURCE COPY" >&2; exit 2; }
source_image="$1" copy="$2"
flags="$(od -An -tu1 -j29 -N1 "$source_image" | tr -d ' ')"
[[ -n "$flags" ]] || { echo "tos-50hz: $source_image is too short for a TOS header" >&2; exit 1; }
rm -f "$copy.new"
cp "$source_image" "$copy.new"
chmod u+w "$copy.new"
printf "\\$(printf %03o $((flags | 1)))" | dd of="$copy.new" bs=1 seek=29 conv=notrunc status=none
mv -f "$copy.new" "$copy"
