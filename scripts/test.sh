#!/usr/bin/env bash
# Builds every target and runs every test:
#   build/native    g++, AddressSanitizer + UndefinedBehaviorSanitizer; its tests run here
#   build/native32  g++ -m32, optimised with assertions; its tests run under qemu-i386
#   build/win64     x86_64-w64-mingw32; its tests run under Wine (scripts/wine-run.sh)
#   build/win32     i686-w64-mingw32; the users' programs, built and linked only (nothing runs
#                   Windows 32-bit code here)
# Installs what is missing first. Incremental: a second run rebuilds only what changed.
# Each build's and test run's output goes to the terminal and to build/logs/. Exits non-zero when a
# configuration, a build or a test fails; the last lines name what failed and its log.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
logs="$build/logs"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"

declare -A options=(
  [native]="-DKOVRA_SANITIZE=ON"
  [native32]="--toolchain $root/cmake/toolchain-native32.cmake"
  [win64]="--toolchain $root/cmake/toolchain-win64.cmake"
  [win32]="--toolchain $root/cmake/toolchain-win32.cmake"
)
targets=(native native32 win64 win32)
# What each build makes: everything, but for win32 only the programs users run (its tests and
# tools never run here; win64 builds and runs the same code).
declare -A build_targets=([win32]="Kovra pellow")

# Configuring is mostly serial compiler probing: the builds configure side by side.
mkdir -p "$logs"
declare -A configure_pid
for target in "${targets[@]}"; do
  # shellcheck disable=SC2086 # options[] holds separate words
  cmake -S "$root" -B "$build/$target" -G Ninja ${options[$target]} \
    >"$logs/configure-$target.log" 2>&1 &
  configure_pid[$target]=$!
done
failed=()
for target in "${targets[@]}"; do
  log="$logs/configure-$target.log"
  if wait "${configure_pid[$target]}"; then
    echo "test: configured build/$target"
  else
    cat "$log" >&2
    failed+=("configuring build/$target (log: ${log#"$root"/})")
  fi
done
report_failures() {
  [[ ${#failed[@]} -eq 0 ]] && return
  printf 'test: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
}
report_failures

# Each build uses every core, so they run one after another. A failed build stops the run.
for target in "${targets[@]}"; do
  echo "test: building build/$target"
  what=()
  # shellcheck disable=SC2206 # build_targets[] holds separate words
  [[ -n "${build_targets[$target]:-}" ]] && what=(--target ${build_targets[$target]})
  log="$logs/build-$target.log"
  cmake --build "$build/$target" --parallel "$jobs" "${what[@]}" 2>&1 | tee "$log" ||
    failed+=("building build/$target (log: ${log#"$root"/})")
  report_failures
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in native native32 win64; do
  echo "test: running the tests of build/$target"
  log="$logs/test-$target.log"
  ctest --test-dir "$build/$target" --parallel "$jobs" --output-on-failure --timeout 900 2>&1 | tee "$log" ||
    failed+=("the tests of build/$target (log: ${log#"$root"/})")
done
report_failures
echo "test: every build and test passed"
