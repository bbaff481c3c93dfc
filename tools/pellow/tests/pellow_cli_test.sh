#!/usr/bin/env bash
# Runs the pellow program on fixture folders made here and checks what it prints, its exit code,
# where the image goes, and the image itself with mtools and fsck.fat (after decoding the MSA
# file with the tests' own decoder). With --reference, every image must also be byte for byte
# the one the reference program (the native build) makes of the same folder.
#
#   pellow_cli_test.sh --decoder MSA_TO_IMG [--reference PELLOW] [--keeper KEEPER.exe]
#                      [--unprivileged-state DIR] -- PELLOW_COMMAND...
#
# With --keeper, PELLOW_COMMAND is a runner followed by the program (RUNNER... Pellow.exe), and
# KEEPER.exe, which waits for its input to end, runs under the same runner for the whole test so
# that every run of the program shares one Wine session.
#
# The folders and files the program may not read are read by runs that permissions bind: the
# test's own user's, or, where that is root, root's without its capabilities (setpriv clears the
# bounding set, so no program it starts gets them back). Under Wine those runs need a Wine session
# of their own, started so, as the files are opened by its server: --unprivileged-state gives the
# runner (scripts/wine-run.sh) the state folder DIR for them, after its own options.
set -euo pipefail

decoder=
reference=
keeper=
unprivileged_state=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --decoder) decoder="$2"; shift 2 ;;
    --reference) reference="$2"; shift 2 ;;
    --keeper) keeper="$2"; shift 2 ;;
    --unprivileged-state) unprivileged_state="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
pellow=("$@")
[[ ${#pellow[@]} -ge 1 && -x "$decoder" ]] || { echo "usage: $0 --decoder MSA_TO_IMG [--reference PELLOW] -- PELLOW..." >&2; exit 2; }
[[ -z "$reference" || -x "$reference" ]] || { echo "reference program $reference is missing: build the native tree first" >&2; exit 2; }
for tool in mdir mcopy minfo fsck.fat truncate; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1

work="$(mktemp -d "${TMPDIR:-/tmp}/pellow-cli.XXXXXX")"
keeper_pid=
finish() {
  if [[ -n "$keeper_pid" ]]; then
    exec 9>&-
    wait "$keeper_pid" || true
  fi
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
cd "$work"
if [[ -n "$keeper" ]]; then
  exec 9> >("${pellow[@]:0:${#pellow[@]}-1}" "$keeper" >/dev/null 2>&1)
  keeper_pid=$!
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run_pellow ARGS...: sets $out (line ends as on Linux) and $rc.
run_pellow() {
  set +e
  out="$("${pellow[@]}" "$@" | tr -d '\r')"
  rc=${PIPESTATUS[0]}
  set -e
}
expect_rc() { [[ $rc -eq $1 ]] || fail "$2: exit code $rc, expected $1; output:"$'\n'"$out"; }
expect_output() { [[ "$out" == *"$1"* ]] || fail "$2: output lacks \"$1\"; output:"$'\n'"$out"; }
listing() { { find . -path ./fixtures -prune -o -print 2>/dev/null || true; } | sort; }

# --- fixtures ---------------------------------------------------------------------------------

# The 8.3 path each fixture file gets on the disk.
declare -A tree_files=(
  [readme.txt]=README.TXT
  [EXACTLY.BIN]=EXACTLY.BIN
  [onemore.bin]=ONEMORE.BIN
  [empty.txt]=EMPTY.TXT
  [verylongname1.text]=VERYLONG.TEX
  [verylongname2.text]=VERYLO~1.TEX
  [a+b.txt]=A_B.TXT
  [a=b.txt]=A_B~1.TXT
  ["Sub Folder/inner.dat"]=SUB_FOLD/INNER.DAT
  ["Sub Folder/deeper/leaf.txt"]=SUB_FOLD/DEEPER/LEAF.TXT
  ["Sub Folder/deeper/nothing"]=SUB_FOLD/DEEPER/NOTHING
  [link.txt]=LINK.TXT # a link to a file: the file's bytes
)
declare -A tree_sizes=(
  [readme.txt]=1023 [EXACTLY.BIN]=1024 [onemore.bin]=1025 [empty.txt]=0
  [verylongname1.text]=3000 [verylongname2.text]=10 [a+b.txt]=7 [a=b.txt]=8
  ["Sub Folder/inner.dat"]=2048 ["Sub Folder/deeper/leaf.txt"]=1 ["Sub Folder/deeper/nothing"]=0
)
tree_folders=(MUSIC SUB_FOLD SUB_FOLD/DEEPER SUB_FOLD/DEEPER/EMPTYDIR)

make_tree() {
  local name
  mkdir -p tree/music "tree/Sub Folder/deeper/emptydir"
  for name in "${!tree_sizes[@]}"; do
    head -c "${tree_sizes[$name]}" /dev/urandom >"tree/$name"
  done
  ln -s readme.txt tree/link.txt
  ln -s .. "tree/Sub Folder/loop" # links to folders are not followed
  ln -s "Sub Folder" tree/alias
  find tree -exec touch -h -d '2001-02-03 04:05:06 UTC' {} +
}

# check_image MSA NAME: the decoded disk passes fsck.fat and minfo, and mtools lists and extracts
# exactly the fixture's files, byte for byte, under their 8.3 names, with their UTC times.
check_image() {
  local msa="$1" what="$2" img="$work/check.img" extracted="$work/extracted" name
  rm -rf "$img" "$extracted"
  "$decoder" "$msa" "$img" || { fail "$what: the MSA file does not decode"; return; }

  local geometry
  geometry="$(minfo -i "$img" :: 2>&1)" || fail "$what: minfo failed: $geometry"
  for line in "sectors per track: 10" "heads: 2" "cylinders: 81" "media descriptor byte: 0xf7" \
              "max available root directory slots: 112" "small size: 1620 sectors"; do
    [[ "$geometry" == *"$line"* ]] || fail "$what: minfo lacks \"$line\""
  done

  # fsck.fat's known complaint: the label is in the root directory and not in the boot sector.
  local fsck unexpected
  fsck="$(fsck.fat -n "$img" 2>&1)" || true
  unexpected="$(grep -v -e '^fsck.fat ' -e "^Volume label 'VORLANE' stored in root directory and label '' stored in boot sector" \
                    -e '^  Auto-copying volume label' -e 'hidden sectors' -e '^Leaving filesystem unchanged' \
                    -e "^$img: [0-9]* files, [0-9]*/801 clusters" -e '^$' <<<"$fsck" || true)"
  [[ -z "$unexpected" ]] || fail "$what: fsck.fat reports:"$'\n'"$fsck"

  local dir
  dir="$(mdir -/ -a -i "$img" :: 2>&1)" || fail "$what: mdir failed: $dir"
  [[ "$dir" == *"Volume in drive : is VORLANE"* ]] || fail "$what: mdir shows no label VORLANE"
  grep -Eq '^README +TXT +1023 2001-02-03 +4:05' <<<"$dir" || fail "$what: mdir shows no README.TXT of 2001-02-03 4:05 (UTC):"$'\n'"$dir"

  mkdir "$extracted"
  mcopy -s -n -i "$img" '::/*' "$extracted/" || fail "$what: mcopy -s failed"
  for name in "${!tree_files[@]}"; do
    cmp -s "tree/$name" "$extracted/${tree_files[$name]}" || fail "$what: ${tree_files[$name]} differs from $name"
  done
  for name in "${tree_folders[@]}"; do
    [[ -d "$extracted/$name" ]] || fail "$what: folder $name is missing"
  done
  local count
  count="$(find "$extracted" -mindepth 1 | wc -l)"
  [[ $count -eq $((${#tree_files[@]} + ${#tree_folders[@]})) ]] || fail "$what: $count entries extracted:"$'\n'"$(find "$extracted")"
}

# --- a tree of files: listing, placement of the image, the image itself ------------------------

make_tree
mkdir fixtures && cp -a tree fixtures/tree-copy # for the reference, made of the same bytes and times

TZ=Asia/Kolkata run_pellow tree # a zone far from UTC: the disk must still hold UTC times
expect_rc 0 "tree"
expect_output $'Pellow v1.0\nMake an ATARI floppy disk image using a windows directory.\n\nParsing directory tree...\n' "tree"
expect_output $'[Sub Folder]\n  inner.dat\n  [deeper]\n    nothing\n    leaf.txt\n    [emptydir]\nEXACTLY.BIN\n' "tree listing"
expect_output $'Free data cluster: 783\n\nWriting file "tree.msa"' "tree"
[[ -f tree.msa ]] && check_image tree.msa "tree" || fail "tree: no tree.msa"
if [[ -n "$reference" ]]; then
  set +e
  (cd fixtures && mv tree-copy tree && "$reference" tree >/dev/null)
  set -e
  cmp -s tree.msa fixtures/tree.msa || fail "tree: the image differs from the reference program's"
fi
rm -f tree.msa

# However the folder is spelt, the image goes beside it and nothing goes into it.
before="$(listing)"
for spelling in tree tree/ ./tree "$work/tree" "$work/tree/."; do
  run_pellow "$spelling"
  expect_rc 0 "spelling $spelling"
  [[ -f tree.msa ]] || fail "spelling $spelling: no tree.msa beside the folder"
  rm -f tree.msa
  [[ "$(listing)" == "$before" ]] || fail "spelling $spelling: files appeared:"$'\n'"$(listing)"
done
cd tree
run_pellow .
cd ..
expect_rc 0 "spelling ."
[[ -f tree.msa ]] || fail "spelling .: no tree.msa beside the folder"
rm -f tree.msa
[[ "$(listing)" == "$before" ]] || fail "spelling .: files appeared:"$'\n'"$(listing)"

# An existing image is replaced.
echo old >tree.msa
run_pellow tree
expect_rc 0 "replacing tree.msa"
[[ "$(head -c 2 tree.msa | od -An -tx1 | tr -d ' ')" == 0e0f ]] || fail "the old tree.msa was not replaced"
rm -f tree.msa

# --- the empty folder ------------------------------------------------------------------------

mkdir empty
run_pellow empty
expect_rc 0 "empty"
expect_output $'Parsing directory tree...\nFree data cluster: 801\n\nWriting file "empty.msa"' "empty"
[[ "$(stat -c %s empty.msa 2>/dev/null)" == 1048 ]] || fail "empty: empty.msa is not 1,048 bytes"
if [[ -n "$reference" ]]; then
  mkdir -p fixtures/empty && (cd fixtures && "$reference" empty >/dev/null) || true
  cmp -s empty.msa fixtures/empty.msa || fail "empty: the image differs from the reference program's"
fi
rm -f empty.msa

# A file whose name begins with a dot is kept. (Wine marks such files hidden, so only natively.)
if [[ -z "$reference" ]]; then
  mkdir dotted && echo secret >dotted/.profile && mkdir dotted/.git && echo x >dotted/.git/config
  run_pellow dotted
  expect_rc 0 "dotted"
  expect_output $'.profile\nFree data cluster: 800' "dotted"
  "$decoder" dotted.msa dotted.img && [[ "$(mdir -b -i dotted.img ::)" == "::/PROFILE" ]] ||
    fail "dotted: the disk does not hold PROFILE alone"
  rm -rf dotted dotted.msa dotted.img
fi

# --- every failure exits with -1 and leaves no file --------------------------------------------

# expect_failure WHAT EXPECTED-OUTPUT ARGS...
expect_failure() {
  local what="$1" expected="$2" before
  shift 2
  before="$(listing)"
  run_pellow "$@"
  expect_rc 255 "$what"
  expect_output "$expected" "$what"
  [[ "$(listing)" == "$before" ]] || fail "$what: files appeared:"$'\n'"$(listing)"
}

usage=$'Usage: pellow <directory path>\nex: pellow c:\\harddisk\\demo1\n    copy every files and folders from c:\\harddisk\\demo1\\*.* to\n    c:\\harddisk\\demo1.msa file.'
expect_failure "no argument" $'windows directory.\n\n'"$usage"
expect_failure "two arguments" "$usage" tree empty
# A path that names no folder says why: nothing is there, or a link leads nowhere (the links
# natively only: under Wine a link to nothing is nothing).
declare -A invalid_paths=(["no such"]="it does not exist" ["tree/readme.txt/inner"]="it does not exist")
if [[ -z "$reference" ]]; then
  ln -s gone dangling && ln -s loop loop
  invalid_paths[dangling]="it is a broken link"
  invalid_paths[loop]="it is a link loop"
fi
for path in "${!invalid_paths[@]}"; do
  expect_failure "invalid path $path" "ERROR: \"$path\" is not a valid path (${invalid_paths[$path]})" "$path"
done
rm -f dangling loop
expect_failure "a file" 'ERROR: "tree/readme.txt" is not a directory' tree/readme.txt
expect_failure "a root" 'for the image' /

mkdir crowded && for i in $(seq 1 112); do : >"crowded/f$i"; done
expect_failure "112 root entries" 'ERROR: Too much files in root directory (113 > 112)' crowded

mkdir full && head -c $((801 * 1024 + 1)) /dev/zero >full/big.bin
echo "a user's file" >full.msa
expect_failure "disk full" $'big.bin\nERROR: No more space on the disk.' full
[[ "$(cat full.msa)" == "a user's file" ]] || fail "disk full: the old full.msa was changed"
rm full.msa

mkdir deep && mkdir deep/sub && head -c $((801 * 1024)) /dev/zero >deep/z.bin
expect_failure "folder beyond the last cluster" $'z.bin\n[sub]\nERROR: No more space on the disk.' deep

mkdir huge && truncate -s 2G huge/huge.bin
expect_failure "file of 2 GB" $'huge.bin\nERROR: No more space on the disk.' huge
truncate -s $((4 * 1024 * 1024 * 1024 + 1024)) huge/huge.bin # its low 32 bits alone would fit
expect_failure "file of 4 GB and 1 KB" $'huge.bin\nERROR: No more space on the disk.' huge
rm -rf huge

mkdir blocked && : >blocked/file && mkdir -p blocked.msa/keep
expect_failure "image path taken by a folder" 'ERROR: Could not write file "blocked.msa"' blocked
[[ -d blocked.msa/keep ]] || fail "image path taken by a folder: the folder was changed"

# A read-only file system, in a mount namespace of the test's own (natively, where the host grants
# one): the error says so, for an image to replace and for a new one.
if [[ -z "$keeper" ]] && unshare -rm true 2>/dev/null; then
  mkdir volume
  out="$(unshare -rm bash -c '
    mount -t tmpfs kovra-test volume && mkdir volume/kept volume/new && : >volume/kept/a.txt && : >volume/new/a.txt
    echo "a user image" >volume/kept.msa && mount -o remount,ro volume || exit 1
    for folder in kept new; do "$@" volume/$folder; echo "exit code $?"; done' bash "${pellow[@]}" 2>&1 | tr -d '\r')"
  for expected in 'ERROR: Could not write file "volume/kept.msa" (volume/kept.msa is on a read-only file system)' \
    'ERROR: Could not write file "volume/new.msa" (a new file could not be written beside volume/new.msa: read-only file system)'; do
    [[ "$out" == *"$expected"$'\n'"exit code 255"* ]] || fail "read-only file system: output lacks \"$expected\"; output:"$'\n'"$out"
  done
  rmdir volume || fail "read-only file system: something was left in the folder"
fi

# Permissions: the program as the runs they bind (above) run it.
unprivileged=()
[[ $(id -u) -ne 0 ]] || unprivileged=(setpriv --bounding-set=-all --inh-caps=-all --)
privileged=("${pellow[@]}")
pellow=("${unprivileged[@]}" "${pellow[@]}")
if [[ -n "$unprivileged_state" ]]; then
  pellow=("${unprivileged[@]}" "${privileged[@]:0:${#privileged[@]}-1}" --state "$unprivileged_state" --sound none
          "${privileged[-1]}")
fi
mkdir -p locked/inner && : >locked/inner/file && chmod 000 locked/inner
mkdir unreadable && echo x >unreadable/file && chmod 000 unreadable/file
if "${unprivileged[@]}" cat unreadable/file >/dev/null 2>&1; then
  fail "permissions: a file of mode 000 is read by the runs that permissions should bind"
fi
expect_failure "unreadable folder" 'ERROR: Could not read host directory' locked
expect_failure "unreadable file" 'ERROR: Could not load host file' unreadable
denied="permission denied" # the host's own words
[[ -z "$reference" ]] || denied="access denied"
expect_failure "folder out of reach" "ERROR: \"locked/inner/x\" is not a valid path ($denied)" locked/inner/x
pellow=("${privileged[@]}")

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
