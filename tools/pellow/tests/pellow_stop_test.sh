#!/usr/bin/env bash
# Pellow stopped by SIGINT, SIGTERM and SIGHUP, each raised by the preloaded shim
# (stop_at_flush.cpp) while it writes its image, when the new image, written beside the old one,
# is flushed to the disk: each stop ends with the signal's code, leaves the old image as it was and
# nothing beside it; a SIGHUP ignored from the start (nohup) stops nothing. A stop while the folder
# is listed ends Pellow at once, with no file made. A stop just after the new image took the old
# one's place changes nothing: Pellow ends with 0, the new image in place and nothing beside it.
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

# run WHERE SIGNAL IGNORED: pellow on the tree with SIGNAL raised at WHERE (FLUSH, LISTING or the
# moment AFTER_RENAME),
# ignored from the start when IGNORED is "ignored"; sets $rc to its exit code, or to "killed by N"
# when the signal ended it (a shell would show both as 128 + N).
run() {
  local number
  number="$(kill -l "$2")"
  rc="$(
    [[ "$3" != ignored ]] || trap '' "$2"
    python3 -c 'import os, subprocess, sys
env = dict(os.environ, LD_PRELOAD=sys.argv[1], **{sys.argv[2]: sys.argv[3]})
code = subprocess.call(sys.argv[4:], env=env, stdout=open("out.txt", "w"), stderr=subprocess.STDOUT)
print(code if code >= 0 else "killed by %d" % -code)' "$shim" "PELLOW_STOP_$1" "$number" "$pellow" tree
  )"
}

for case in AT_FLUSH:INT:130 AT_FLUSH:TERM:143 AT_FLUSH:HUP:129 AT_LISTING:TERM:143; do
  IFS=: read -r where signal code <<<"$case"
  echo "a user's image" >tree.msa
  before="$(listing)"
  run "$where" "$signal" caught
  [[ $rc == "$code" ]] || fail "SIG$signal at the $where: exit code $rc, expected $code; output:"$'\n'"$(cat out.txt)"
  [[ "$(cat tree.msa)" == "a user's image" ]] || fail "SIG$signal at the $where: the old tree.msa was changed"
  rm -f out.txt
  [[ "$(listing)" == "$before" ]] || fail "SIG$signal at the $where: files were left:"$'\n'"$(listing)"
done

is_new_image() { [[ "$(head -c 2 tree.msa | od -An -tx1 | tr -d ' ')" == 0e0f ]]; }

for signal in INT TERM HUP; do
  echo "a user's image" >tree.msa
  before="$(listing)"
  run AFTER_RENAME "$signal" caught
  [[ $rc == 0 ]] || fail "SIG$signal after the rename: exit code $rc, expected 0; output:"$'\n'"$(cat out.txt)"
  grep -q '^Writing file "tree.msa"$' out.txt || fail "SIG$signal after the rename: the output was cut:"$'\n'"$(cat out.txt)"
  is_new_image || fail "SIG$signal after the rename: the new image is not in place"
  rm -f out.txt
  [[ "$(listing)" == "$before" ]] || fail "SIG$signal after the rename: files were left:"$'\n'"$(listing)"
done

rm -f tree.msa
run AT_FLUSH HUP ignored
[[ $rc == 0 ]] || fail "SIGHUP ignored: exit code $rc, expected 0; output:"$'\n'"$(cat out.txt)"
is_new_image || fail "SIGHUP ignored: no image was written"

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
