#!/usr/bin/env bash
# Pellow stopped by SIGINT, SIGTERM and SIGHUP while it writes its image: the signal is raised by
# the preloaded shim (stop_at_flush.cpp) when the new image, written beside the old one, is flushed
# to the disk. Each stop ends with the signal's code, leaves the old image as it was and nothing
# beside it; a SIGHUP ignored from the start (nohup) stops nothing.
#
#   pellow_stop_test.sh SHIM.so PELLOW
set -euo pipefail

shim="$1"
pellow="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/pellow-stop.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
# The shim is no sanitized library: AddressSanitizer must not insist on coming first.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

mkdir -p tree/sub
head -c 300000 /dev/urandom >tree/sub/noise.bin
echo "read me" >tree/readme.txt
listing() { find . | sort; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run SIGNAL IGNORED: pellow on the tree with SIGNAL raised at the flush (ignored from the start
# when IGNORED is "ignored"); sets $rc.
run() {
  local number
  number="$(kill -l "$1")"
  set +e
  if [[ "$2" == ignored ]]; then
    (trap '' "$1"; PELLOW_STOP_AT_FLUSH="$number" LD_PRELOAD="$shim" exec "$pellow" tree >out.txt 2>&1)
  else
    PELLOW_STOP_AT_FLUSH="$number" LD_PRELOAD="$shim" "$pellow" tree >out.txt 2>&1
  fi
  rc=$?
  set -e
}

for case in INT:130 TERM:143 HUP:129; do
  signal="${case%%:*}"
  echo "a user's image" >tree.msa
  before="$(listing)"
  run "$signal" caught
  [[ $rc -eq ${case##*:} ]] || fail "SIG$signal: exit code $rc, expected ${case##*:}; output:"$'\n'"$(cat out.txt)"
  [[ "$(cat tree.msa)" == "a user's image" ]] || fail "SIG$signal: the old tree.msa was changed"
  rm -f out.txt
  [[ "$(listing)" == "$before" ]] || fail "SIG$signal: files were left:"$'\n'"$(listing)"
done

rm -f tree.msa
run HUP ignored
[[ $rc -eq 0 ]] || fail "SIGHUP ignored: exit code $rc, expected 0; output:"$'\n'"$(cat out.txt)"
[[ "$(head -c 2 tree.msa | od -An -tx1 | tr -d ' ')" == 0e0f ]] || fail "SIGHUP ignored: no image was written"

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
