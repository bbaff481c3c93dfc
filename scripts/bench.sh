#!/usr/bin/env bash
# The speed benchmark. Builds build/bench (optimised, no sanitizers) and prints:
#   - the CPU alone: cpu_bench on the self-checking workload (CRC-32, sort, search), emulated MHz and MIPS;
#   - the whole machine through machine_run: frames per second, the ratio to real time and the
#     machine's cycle rate as a share of the bare CPU's, for the idle EmuTOS desktop
#     (../shared/roms/etos192us.img) and for the busy STE program tests/bench/busy_tos.s, with the
#     longest frame's host time; the same for the largest blit there is (65535 x 65535 words over
#     memory, floppy/tests/fdc_program.s with its `longblit` set), which runs frame by frame, and
#     for the hostile register storm on the STE (tests/hostile/register_storm.s): the longest frame
#     is the bound a blit or a hostile program holds a frame to;
#   - Kovra.exe's own pace at real time under Wine under the run command's set-up (the 256 KB
#     EmuTOS's 50 Hz copy), and the host processor time it takes.
# Each figure is the best of RUNS runs (default 3).
# Usage: bash scripts/bench.sh [FRAMES [RUNS]]   (default 5000 frames a machine run)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
frames="${1:-5000}"
runs="${2:-3}"
rom="$root/../shared/roms/etos192us.img"
run_command_rom="$root/../shared/roms/etos256us.img" # run-folder.sh's TOS, as a 50 Hz copy

bash "$root/scripts/install-deps.sh"
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVRA_SANITIZE=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --parallel 4 --target cpu_bench cpu_bench_programs machine_run bench_busy_tos \
  floppy_fdc_program hostile_register_storm_tos >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log" >&2; exit 1; }

# symbol_rva: where a global of Kovra.exe lies, as the Wine tests find it.
source "$root/frontend/tests/program_test.sh"

# The value after "NAME:" in a tool's output.
field() { sed -n "s/^$1: *//p" <<<"$2" | head -n 1; }

# best NAME COMMAND...: the output of the run (of $runs) whose field NAME is largest; other
# work on the host only ever slows a run down.
best() {
  local name="$1"
  shift
  local out best_out="" best_value=-1
  for _ in $(seq "$runs"); do
    out="$("$@")"
    if awk -v a="$(field "$name" "$out")" -v b="$best_value" 'BEGIN { exit !(a > b) }'; then
      best_out="$out"
      best_value="$(field "$name" "$out")"
    fi
  done
  printf '%s\n' "$best_out"
}

cpu_out="$(best 'emulated MHz' "$build/tests/cpu/cpu_bench" "$build/tests/cpu/bench/workload.bin" \
  --load 0x1000 --entry 0x1000 --cycles 2000000000)"
cpu_mhz="$(field 'emulated MHz' "$cpu_out")"
cpu_mips="$(field MIPS "$cpu_out")"
printf 'CPU alone (cpu_bench, workload.bin): %s emulated MHz, %s MIPS\n' "$cpu_mhz" "$cpu_mips"

# machine NAME ARGS...: one line of figures for the best of the whole-machine runs.
machine() {
  local name="$1"
  shift
  local out
  out="$(best 'frames per second' "$build/tools/machine_run/machine_run" "$@" --frames "$frames")"
  local fps emulated host mhz longest
  fps="$(field 'frames per second' "$out")"
  emulated="$(field 'emulated seconds' "$out")"
  host="$(field 'host seconds' "$out")"
  mhz="$(field 'emulated MHz' "$out")"
  longest="$(field 'longest frame host seconds' "$out")"
  awk -v name="$name" -v fps="$fps" -v e="$emulated" -v h="$host" -v cpu="$cpu_mhz" -v mhz="$mhz" -v l="$longest" \
    'BEGIN { printf "%s: %.1f frames/s, %.1f x real time, %.1f emulated MHz, %.3f of the bare CPU, longest frame %.1f ms\n",
                    name, fps, e / h, mhz, mhz / cpu, 1000 * l }'
}

if [[ -f "$rom" ]]; then
  machine "idle EmuTOS desktop (ST, 50 Hz frames)" --rom "$rom"
else
  echo "idle EmuTOS desktop: skipped, no $rom"
fi
machine "busy program (STE: Timer B rasters, blitter, YM, DMA sound)" --rom "$build/tests/bench/busy_tos.img" --machine ste

# The floppy test program with its long `longblit` ($3FC) set to 1 in a copy.
long_blit="$build/long_blit.img"
cp "$build/floppy/tests/fdc_program.img" "$long_blit"
printf '\001' | dd of="$long_blit" bs=1 seek=$((0x3FF)) conv=notrunc status=none
machine "largest blit over memory (STE)" --rom "$long_blit" --machine ste
machine "hostile register storm (STE, seed 1)" --rom "$build/tests/hostile/register_storm.img" --machine ste

# The user and system clock ticks a process has used (0 when it is gone).
process_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# own_process PREFIX PATTERN: the process whose command line matches PATTERN and that runs in the
# Wine prefix PREFIX (another bench run on the host has the same command line but not the prefix).
own_process() {
  local pid
  for pid in $(pgrep -f "$2"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1" && { echo "$pid"; return; }
  done
}

# The pace of Kovra.exe itself under the run command's set-up (run-folder.sh's working folder, the
# Wine runner with run.sh's sound): ST frames per host second over KOVRA_PACE_SECONDS (at least 10,
# default 20) while EmuTOS boots and idles at its desktop (-autorun: it runs at once and writes no
# settings), from the program's frame counter as kovra_probe reads it with the host clock around
# each read. The sound output paces a frame by the display's rate: 50 frames a second at 50 Hz (the
# run command's EmuTOS), 60 at 60 Hz, within 5 %; a loaded host is slower.
# The run command's Kovra.exe: the 32-bit one where this machine runs 32-bit programs, configured as
# run.sh and test.sh do, else the 64-bit one.
pace() {
  local windows=win64 triple=x86_64-w64-mingw32 prefix=prefix options=()
  if bash "$root/scripts/runs-32bit.sh" "$root/build/probe-32bit" >/dev/null; then
    windows=win32 triple=i686-w64-mingw32 prefix=prefix32 options=(-DKOVRA_HOST_RUNS_32BIT=ON)
  fi
  local windows_build="$root/build/$windows" work="$build/pace" seconds="${KOVRA_PACE_SECONDS:-20}" out
  local kovra="$windows_build/frontend/Kovra.exe" nm=$triple-nm objdump=$triple-objdump
  ((seconds >= 10)) || { echo "KOVRA_PACE_SECONDS must be at least 10" >&2; return 1; }
  cmake -S "$root" -B "$windows_build" -G Ninja --toolchain "$root/cmake/toolchain-$windows.cmake" "${options[@]}" \
    >"$build/configure-$windows.log" 2>&1 &&
    cmake --build "$windows_build" --parallel 4 --target Kovra kovra_probe >"$build/build-$windows.log" 2>&1 ||
    { tail -n 40 "$build/configure-$windows.log" "$build/build-$windows.log" >&2; return 1; }
  rm -rf "$work"
  bash "$root/scripts/run-folder.sh" "$work"
  cp "$work/Kovra.ini" "$work/pace.ini"
  local state
  state="$(realpath -m "${KOVRA_WINE_STATE:-$root/build/wine}")" # the runner starts in $work
  # The probe reads the counter and the sync mode once the window shows, then each time the file
  # "ask" appears (it deletes it), and once more when "done" appears.
  (cd "$work" && bash "$root/scripts/wine-run.sh" --state "$state" --sound host \
    "$windows_build/frontend/tests/kovra_probe.exe" watch done ask "frames=$(symbol_rva "$kovra" g_FrameCount):4" \
    "sync=$(symbol_rva "$kovra" g_FrameSyncMode):1" -- "$kovra" -autorun pace.ini >"$work/probe.out" 2>&1) &
  local probe=$! pid="" ticks_before ticks_after
  # Asks the probe for its reads and waits until it has made them.
  ask() {
    touch "$work/ask"
    while [[ -e "$work/ask" ]]; do
      kill -0 "$probe" 2>/dev/null || return 1
      sleep 0.05
    done
  }
  for _ in $(seq 600); do
    pid="$(own_process "$state/$prefix" '^[^ ]*/Kovra\.exe -autorun pace\.ini')"
    [[ -n "$pid" ]] && break
    sleep 0.1
  done
  [[ -n "$pid" ]] || { wait "$probe" || true; cat "$work/probe.out" >&2; echo "bench: Kovra.exe did not start" >&2; return 1; }
  sleep 3 # past the start-up
  # The host processor time of Kovra.exe's own process (its threads, Wine's and the software
  # renderer's) between the two asked reads, from /proc.
  ask && ticks_before="$(process_ticks "$pid")" && sleep "$seconds" && ticks_after="$(process_ticks "$pid")" && ask ||
    { wait "$probe" || true; cat "$work/probe.out" >&2; echo "bench: the probe stopped before its reads" >&2; return 1; }
  touch "$work/done"
  wait "$probe" || { cat "$work/probe.out" >&2; return 1; }
  out="$(tr -d '\r' <"$work/probe.out")"
  # The asked reads are the second and third of each name; a read is its bytes, lowest first.
  read_value() {
    local -a bytes
    read -ra bytes <<<"$(grep "^$1:" <<<"$out" | sed -n "$2p" | cut -d: -f2)"
    local value=0 i
    for ((i = ${#bytes[@]} - 1; i >= 0; i--)); do value=$((value * 256 + 16#${bytes[i]})); done
    echo "$value"
  }
  clock_at() { grep '^clock:' <<<"$out" | sed -n "$1p" | awk '{ print ($2 + $3) / 2 }'; }
  awk -v f="$(($(read_value frames 3) - $(read_value frames 2)))" -v a="$(clock_at 2)" -v b="$(clock_at 3)" \
    -v sync="$(read_value sync 3)" -v t="$((ticks_after - ticks_before))" -v hz_t="$(getconf CLK_TCK)" -v ts="$seconds" \
    'BEGIN { hz = sync == 0 ? 60 : 50; s = (b - a) / 1000;
    printf "Kovra.exe under the run command'"'"'s set-up (EmuTOS, %d Hz): %.1f ST frames per host second, %.2f x real time, %.0f %% of one host core\n", hz, f / s, f / s / hz, 100 * t / hz_t / ts }'
}
if [[ -f "$run_command_rom" ]]; then
  pace
else
  echo "Kovra.exe pace: skipped, no $run_command_rom"
fi
