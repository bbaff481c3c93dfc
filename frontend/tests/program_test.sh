# Sourced by the tests that start Kovra under Wine: the options, the failure message and where a
# global of the program lies.
#
#   read_test_options "NAME..." "$@"   --NAME VALUE into $NAME for each NAME listed; the words
#                                      after -- (the Wine runner) into the array runner
#   fail TEXT...                       prints "TEST: TEXT" and ends the test
#   symbol_rva EXE SYMBOL              the global's address relative to the image base (hex), in a
#                                      64-bit or a 32-bit PE (whose symbol table names it _SYMBOL);
#                                      needs $nm and $objdump
#   start_screen DIR [WxHxD]           an X screen of the test's own (default 1280x1024x24), its
#                                      log DIR/xvfb.log: sets DISPLAY and xvfb_pid (the caller
#                                      stops it)
#   $kovra_title                       the window's title (kovra_title.sh)

test_name="$(basename "$0" .sh)"
source "$(dirname "${BASH_SOURCE[0]}")/kovra_title.sh"

fail() {
  echo "$test_name: $*" >&2
  exit 1
}

read_test_options() {
  local names=" $1 " name
  shift
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --) shift; break ;;
      --*)
        name="${1#--}"
        [[ "$names" == *" $name "* && $# -ge 2 ]] || { echo "$test_name: unknown option $1" >&2; exit 2; }
        printf -v "$name" '%s' "$2"
        shift 2 ;;
      *) echo "$test_name: unknown option $1" >&2; exit 2 ;;
    esac
  done
  runner=("$@")
}

symbol_rva() {
  local address base
  address="$("$nm" "$1" | awk -v name="$2" '$3 == name { exact = $1 } $3 == "_" name { prefixed = $1 }
    END { print exact != "" ? exact : prefixed }')"
  base="$("$objdump" -p "$1" | awk '$1 == "ImageBase" { print $2 }')"
  [[ -n "$address" && -n "$base" ]] || fail "no $2 symbol or image base in $1"
  printf '%x' $((0x$address - 0x$base))
}

start_screen() {
  local number="$1/xvfb.number" i
  : >"$number"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${2:-1280x1024x24}" 3>"$number" </dev/null >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 600; i++)); do [[ -s "$number" ]] && break; sleep 0.05; done
  [[ -s "$number" ]] || { kill "$xvfb_pid" 2>/dev/null; fail "Xvfb did not start (see $1/xvfb.log)"; }
  export DISPLAY=":$(cat "$number")"
}
