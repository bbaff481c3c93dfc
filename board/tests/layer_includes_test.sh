#!/usr/bin/env bash
# layer_includes_test.sh ROOT: every #include "folder/..." of a program source under ROOT names a
# folder of the layers of board/README.md from the root, and goes down the layers or stays in its
# own part; a chip includes no other chip. Such an include in a source outside those folders, one
# of a folder they do not name and a relative one ("./", "../") that leaves its part are refused.
# Tests (every tests/ folder) may include anything. First checks that a small tree with includes
# of each refused kind gives exactly those, then checks ROOT.
set -euo pipefail

root=${1:?usage: layer_includes_test.sh ROOT}

# Prints one line per refused include under the tree; exits 1 when there is any. A part is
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
        # path taken from the folder dir, its "." and ".." resolved; "" when it climbs out of the tree.
        function resolve(dir, path, s, n, i, kept, seg, out) {
            n = split(dir == "" ? path : dir "/" path, s, "/")
            kept = 0
            for (i = 1; i <= n; i++) {
                if (s[i] == "." || s[i] == "") continue
                if (s[i] != "..") seg[++kept] = s[i]
                else if (kept-- == 0) return ""
            }
            out = seg[1]
            for (i = 2; i <= kept; i++) out = out "/" seg[i]
            return out
        }
        function refuse(file, line, why) {
            printf "%s includes %s: %s\n", file, line, why
            faults++
        }
        {
            colon = index($0, ":")
            file = substr($0, 3, colon - 3)
            line = substr($0, colon + 1)
            sub(/^[^"]*"/, "", line)
            sub(/".*/, "", line)
            from = part(file)
            if (layer(from) < 0) {
                refuse(file, line, (from == "" ? "a source at the root" : from) " is in no layer")
                next
            }
            if (line ~ /^\.\.?\//) {
                dir = file
                sub(/\/[^\/]*$/, "", dir)
                if (part(resolve(dir, line)) != from) refuse(file, line, "a relative include out of " from)
                next
            }
            to = part(resolve("", line))
            if (layer(to) < 0) {
                refuse(file, line, to == "" ? "it names no folder" : to " is in no layer")
                next
            }
            if (from != to && layer(to) >= layer(from))
                refuse(file, line, from " (layer " layer(from) ") may include only the layers below it")
        }
        END { exit faults > 0 }'
}

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/{cpu,board,chips/mfp/tests,chips/sound,machine/snapshot,frontend,gadgets}
echo '#include "machine/devices.h"' >"$fixture/chips/mfp/mfp.cpp"
echo '#include "chips/mfp/mfp.h"' >"$fixture/chips/sound/dma_sound.cpp"
printf '#include "chips/mfp/mfp.h"\n#include "frontend/gui_win32.h"\n' >"$fixture/machine/devices.cpp"
printf '#include "board/timing.h"\n#include "cpu/cpu.h"\n#include "chips/mfp/mfp_timers.h"\n' >"$fixture/chips/mfp/mfp_timers.cpp"
echo '#include "frontend/gui_win32.h"' >"$fixture/chips/mfp/tests/mfp_test.cpp"
printf '#include "gadgets/gadget.h"\n#include "board/../frontend/gui_win32.h"\n' >"$fixture/chips/mfp/mfp_io.cpp"
echo '#include "board/timing.h"' >"$fixture/gadgets/gadget.cpp"
printf '#include "../mfp/mfp.h"\n#include "./ym.h"\n' >"$fixture/chips/sound/ym.cpp"
printf '#include "../scheduler.h"\n#include "../../board/timing.h"\n' >"$fixture/machine/snapshot/chunks.cpp"
expected="chips/mfp/mfp.cpp includes machine/devices.h: chips/mfp (layer 2) may include only the layers below it
chips/mfp/mfp_io.cpp includes board/../frontend/gui_win32.h: chips/mfp (layer 2) may include only the layers below it
chips/mfp/mfp_io.cpp includes gadgets/gadget.h: gadgets is in no layer
chips/sound/dma_sound.cpp includes chips/mfp/mfp.h: chips/sound (layer 2) may include only the layers below it
chips/sound/ym.cpp includes ../mfp/mfp.h: a relative include out of chips/sound
gadgets/gadget.cpp includes board/timing.h: gadgets is in no layer
machine/devices.cpp includes frontend/gui_win32.h: machine (layer 3) may include only the layers below it
machine/snapshot/chunks.cpp includes ../../board/timing.h: a relative include out of machine"
if found=$(check_tree "$fixture"); then
    echo "FAIL: the fixture's refused includes were let through"
    exit 1
fi
if [[ $found != "$expected" ]]; then
    printf 'FAIL: the fixture gave\n%s\ninstead of\n%s\n' "$found" "$expected"
    exit 1
fi

if ! check_tree "$root"; then
    echo "FAIL: includes that leave the layers of board/README.md or go the wrong way across them"
    exit 1
fi
echo "every include names a folder of the layers from the root and goes down them"
