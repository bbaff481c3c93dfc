#!/usr/bin/env bash
# Whether this machine runs 32-bit x86 programs, as the native32 build and 32-bit Wine need:
# builds a tiny program with the native32 toolchain's compiler (g++ -m32) in DIR and runs it.
#
#   runs-32bit.sh DIR
#
# Exit code 0 when it ran and ended with 0; else 1, with the reason on standard output. Probes at
# the same time (two run commands) each build a program of their own.
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: runs-32bit.sh DIR" >&2; exit 2; }
mkdir -p "$1"
probe="$(mktemp "$(cd "$1" && pwd)/probe.XXXXXX")"
trap 'rm -f "$probe"' EXIT
out="$(echo 'int main() { return 0; }' | g++ -m32 -x c++ -o "$probe" - 2>&1)" ||
  { echo "g++ -m32 could not build a program: ${out##*$'\n'}"; exit 1; }
out="$("$probe" 2>&1)" && exit 0
rc=$?
echo "a program built by g++ -m32 ended with $rc${out:+: ${out##*$'\n'}}"
exit 1
