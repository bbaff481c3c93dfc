#!/usr/bin/env bash
# layer_includes_test.sh ROOT: every #include "folder/..." of a program source under ROOT goes down
# the layers of board/README.md or stays in its own part; a chip includes no other chip. Tests
# (every tests/ folder) may include anything. First checks that a small tree with three wrong-way
# includes is refused with exactly those three, then checks ROOT.
set -euo pipefail

root=${1:?usage: layer_includes_test.sh ROOT}

# Prints one line per wrong-way include under the tree; exits 1 when there is any. A part is
# chips/<chip>, tools/<tool> or a top folder; its layer counts from the bottom, and the parts of
# one layer include none of each other.
check_tree() {
    (cd "$1" && grep -rH --include='*.h' --include='*.cpp' --include='*.c' --include='*.inc' \
        --exclude-dir=build --exclude-dir=.git --exclude-dir=tests \
        -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' . | sort) |
        awk '
        function part(path, s, n) {
            n = split(path, s, "/")
            if ((s[1] == "chips" || s[1] == "tools") && n > 2) return s[1] "/" s[2]
            return n > 1 ? s[1] : ""
        }
        function layer(p) {
            if (p == "cpu" || p == "host_files") return 0
            if (p == "board") return 1
            if (p ~ /^chips\// || p == "floppy") return 2
            if (p == "machine") return 3
            if (p == "host_io" || p == "debugger") return 4
            if (p == "frontend" || p ~ /^tools\//) return 5
            return -1
        }
        {
            colon = index($0, ":")
            file = substr($0, 3, colon - 3)
            line = substr($0, colon + 1)
            sub(/^[^"]*"/, "", line)
            sub(/".*/, "", line)
            from = part(file); to = part(line)
            if (layer(from) < 0 || layer(to) < 0 || from == to) next
            if (layer(to) >= layer(from)) {
                printf "%s includes %s: %s (layer %d) may include only the layers below it\n", file, line, from, layer(from)
                faults++
            }
        }
        END { exit faults > 0 }'
}

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/{cpu,board,chips/mfp,chips/sound,machine,frontend,chips/mfp/tests}
echo '#include "machine/devices.h"' >"$fixture/chips/mfp/mfp.cpp"
echo '#include "chips/mfp/mfp.h"' >"$fixture/chips/sound/dma_sound.cpp"
printf '#include "chips/mfp/mfp.h"\n#include "frontend/gui_win32.h"\n' >"$fixture/machine/devices.cpp"
printf '#include "board/timing.h"\n#include "cpu/cpu.h"\n#include "chips/mfp/mfp_timers.h"\n' >"$fixture/chips/mfp/mfp_timers.cpp"
echo '#include "frontend/gui_win32.h"' >"$fixture/chips/mfp/tests/mfp_test.cpp"
expected="chips/mfp/mfp.cpp includes machine/devices.h: chips/mfp (layer 2) may include only the layers below it
chips/sound/dma_sound.cpp includes chips/mfp/mfp.h: chips/sound (layer 2) may include only the layers below it
machine/devices.cpp includes frontend/gui_win32.h: machine (layer 3) may include only the layers below it"
if found=$(check_tree "$fixture"); then
    echo "FAIL: the fixture's wrong-way includes were let through"
    exit 1
fi
if [[ $found != "$expected" ]]; then
    printf 'FAIL: the fixture gave\n%s\ninstead of\n%s\n' "$found" "$expected"
    exit 1
fi

if ! check_tree "$root"; then
    echo "FAIL: includes that go the wrong way across the layers (board/README.md)"
    exit 1
fi
echo "every include goes down the layers"
