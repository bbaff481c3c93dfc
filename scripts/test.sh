#!/usr/bin/env bash
# Builds and runs the tests of four builds:
#   build/native    g++, AddressSanitizer + UndefinedBehaviorSanitizer; its tests run here
#   build/native32  g++ -m32, optimised with assertions
#   build/win32     i686-w64-mingw32: the programs users run
#   build/win64     x86_64-w64-mingw32
# Where this machine executes 32-bit programs (a probe: a tiny program of the native32 toolchain),
# the Windows tests run on win32 under 32-bit Wine (scripts/wine-run.sh), the native32 tests
# directly, and win64 builds its programs only, so that the code stays 64-bit clean. Elsewhere the
# Windows tests run on win64 under wine64, the native32 tests under qemu-i386, and win32 builds its
# programs only; the last lines say why ("32-bit programs do not run on this machine: ...").
# Installs what is missing first. Incremental: a second run rebuilds only what changed.
# Order: native, the tested Windows build, then its tests with the native32 and the other Windows
# build beside them, then the native and native32 tests. Each build's and test run's output goes to
# build/logs/, and to the terminal but for the two builds beside the tests. Exits non-zero when a
# configuration, a build or a test fails; the last lines name what failed and its log, and say which
# build the Windows tests ran on and how the native32 tests ran.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
logs="$build/logs"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"
mkdir -p "$logs"

if no_32bit="$(bash "$root/scripts/runs-32bit.sh" "$build/probe-32bit")"; then
  runs32=ON windows=win32 other=win64
  echo "test: this machine runs 32-bit programs: the Windows tests run on build/win32 under 32-bit Wine, the native32 tests directly"
  how="the Windows tests ran on build/win32, the programs users run, under 32-bit Wine (build/win64 built its programs only); the native32 tests ran directly"
else
  runs32=OFF windows=win64 other=win32
  echo "test: 32-bit programs do not run on this machine: $no_32bit; the Windows tests run on build/win64, the native32 tests under qemu-i386"
  how="the Windows tests ran on build/win64 under wine64 (build/win32 built its programs only); the native32 tests ran under qemu-i386"
fi

declare -A options=(
  [native]="-DKOVRA_SANITIZE=ON"
  [native32]="--toolchain $root/cmake/toolchain-native32.cmake -DKOVRA_HOST_RUNS_32BIT=$runs32"
  [win64]="--toolchain $root/cmake/toolchain-win64.cmake"
  [win32]="--toolchain $root/cmake/toolchain-win32.cmake -DKOVRA_HOST_RUNS_32BIT=$runs32"
)
targets=(native native32 win64 win32)
# What each build makes: everything, but for the untested Windows build only its two programs.
declare -A build_targets=([$other]="Kovra pellow")

# Configuring is mostly serial compiler probing: the builds configure side by side.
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
# summary: which build the Windows tests ran on, and why not win32.
summary() {
  echo "test: $how"
  [[ $runs32 == ON ]] || echo "test: 32-bit programs do not run on this machine: $no_32bit"
}
report_failures() {
  [[ ${#failed[@]} -eq 0 ]] && return
  summary >&2
  printf 'test: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
}
report_failures

# build TARGET: builds it with every core, its output also on standard output.
build() {
  local what=()
  # shellcheck disable=SC2206 # build_targets[] holds separate words
  [[ -n "${build_targets[$1]:-}" ]] && what=(--target ${build_targets[$1]})
  cmake --build "$build/$1" --parallel "$jobs" "${what[@]}" 2>&1 | tee "$logs/build-$1.log"
}
# run_tests TARGET: its CTest tests, their output also on standard output.
run_tests() {
  echo "test: running the tests of build/$1"
  ctest --test-dir "$build/$1" --parallel "$jobs" --output-on-failure --timeout 900 2>&1 | tee "$logs/test-$1.log"
}
build_failed() { failed+=("building build/$1 (log: ${logs#"$root"/}/build-$1.log)"); }
tests_failed() { failed+=("the tests of build/$1 (log: ${logs#"$root"/}/test-$1.log)"); }

# The native build comes first: the Windows tests use its host tools and fixtures. A failed build
# stops the run.
for target in native "$windows"; do
  echo "test: building build/$target"
  build "$target" || build_failed "$target"
  report_failures
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The Windows tests spend a good part of their time waiting on programs that run at real time:
# native32 and the other Windows build take that time beside them, at the lowest priority, so that
# they slow the tests down little; their output goes to their logs only.
aside_failed="$logs/aside-failed"
rm -f "$aside_failed"
(
  renice -n 19 -p "$BASHPID" >/dev/null || true
  for target in native32 "$other"; do
    echo "test: building build/$target beside the Windows tests (output in ${logs#"$root"/}/build-$target.log)"
    echo "$target" >"$aside_failed"
    build "$target" >/dev/null
  done
  rm "$aside_failed"
) &
aside=$!
run_tests "$windows" || tests_failed "$windows"
if ! wait "$aside"; then
  target="$(cat "$aside_failed")"
  tail -n 40 "$logs/build-$target.log" >&2
  build_failed "$target"
  report_failures
fi
echo "test: built build/native32 and build/$other"

# The native tests after the rest: their fuzzers run for a set time, and get the cores for it.
for target in native native32; do
  run_tests "$target" || tests_failed "$target"
done
report_failures
summary
echo "test: every build and test passed"
