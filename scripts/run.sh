#!/usr/bin/env bash
# The main job, for now: builds Pellow natively, makes an example folder and turns it into
# an MSA floppy image beside it. Installs what is missing first; safe to run again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build/native" -G Ninja >/dev/null
cmake --build "$build/native" --target pellow --parallel "$(nproc)"
pellow="$build/native/tools/pellow/pellow"

# A small folder: text files, an empty file, a lower-case long name, nested folders.
example="$build/example"
rm -rf "$example"
mkdir -p "$example/disk/DOCS/NOTES"
printf 'This floppy was made by Pellow from a folder on the host.\r\n' >"$example/disk/README.TXT"
printf 'Hello from the host.\r\n' >"$example/disk/hello world.txt"
: >"$example/disk/EMPTY.DAT"
printf 'A file one folder down.\r\n' >"$example/disk/DOCS/INDEX.TXT"
for ((line = 1; line <= 100; line++)); do printf 'Line %d of a longer note.\r\n' "$line"; done \
  >"$example/disk/DOCS/NOTES/LONG.TXT"

(cd "$example" && "$pellow" disk)
image="$example/disk.msa"
[[ -f "$image" ]] || { echo "run: Pellow wrote no image" >&2; exit 1; }
echo "run: the image of $example/disk is $image ($(stat -c %s "$image") bytes)"
