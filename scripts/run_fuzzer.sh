#!/usr/bin/env bash
# Runs a libFuzzer program for a bounded time as a test (cmake/KovraClangTests.cmake), in its work
# folder, on the corpus there (WORK/corpus), which starts from the seed files: each once per
# --seed-prefix (its bytes, in hex, before the file's), or as it is when none is given.
#   run_fuzzer.sh --work WORK --seconds S --max-len BYTES [--seed-names GLOB] [--seed-prefix HEX]...
#                 FUZZER [SEED_FOLDER...]
set -euo pipefail
names="*" prefixes=()
while [[ "$1" == --* ]]; do
  case "$1" in
    --work) work="$2" ;;
    --seconds) seconds="$2" ;;
    --max-len) max_len="$2" ;;
    --seed-names) names="$2" ;;
    --seed-prefix) prefixes+=("$2") ;;
    *) echo "run_fuzzer.sh: no option $1" >&2; exit 2 ;;
  esac
  shift 2
done
fuzzer="$1"
shift
[[ -x "$fuzzer" ]] || { echo "no $fuzzer: build first" >&2; exit 1; }
mkdir -p "$work/corpus"
for seeds in "$@"; do
  while IFS= read -r -d '' seed; do
    if ((${#prefixes[@]} == 0)); then
      cp -n "$seed" "$work/corpus/"
    fi
    for i in "${!prefixes[@]}"; do
      copy="$work/corpus/$i-$(basename "$seed")"
      [[ -e "$copy" ]] || { printf "$(sed 's/../\\x&/g' <<<"${prefixes[$i]}")"; cat "$seed"; } >"$copy"
    done
  done < <(find "$seeds" -maxdepth 1 -type f -name "$names" -size -2M -print0)
done
cd "$work"
# An input that loads a disk image allocates the drive's megabyte buffer: a small quarantine keeps
# the runs fast. A path in an input may name a file the program opens: nothing waits on a terminal.
# Options already set come after it and win.
ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}" exec "$fuzzer" -max_total_time="$seconds" \
  -max_len="$max_len" -rss_limit_mb=2048 -print_final_stats=1 corpus </dev/null
