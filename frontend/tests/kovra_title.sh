# Sourced by the tests that find Kovra's window by its title: $kovra_title, the program's name and
# version as the title shows them (kVersionText of machine/version.h).
kovra_title="$(sed -n 's/^constexpr const char\* kVersionText = "\(.*\)";$/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../machine/version.h")"
[[ -n "$kovra_title" ]] || { echo "$(basename "$0" .sh): no kVersionText in machine/version.h" >&2; exit 1; }
