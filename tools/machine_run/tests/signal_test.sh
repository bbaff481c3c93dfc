#!/bin/bash
# machine_run stopped by a signal (tools/machine_run/tests/CMakeLists.txt):
#   signal_test.sh MACHINE_RUN MSA_TO_IMG ROM BOOT_MSA KEYS WORK INT|TERM|HUP [ignored]
# boots a copy of the boot tests' floppy, whose AUTO\TEST.PRG writes the keys typed (KEYS) to the
# new file A:\KEYS.TXT, and sends the signal long after that write. The run must end as at its
# last frame: A:\KEYS.TXT on the image written back, the recording saved, no temporary file left,
# the signal named, the exit code 128 + its number. With "ignored" the signal is ignored when
# machine_run starts (as nohup ignores SIGHUP): the run must go on to its last frame and end with 0.
set -u
machine_run=$1 msa_to_img=$2 rom=$3 msa=$4 keys=$5 work=$6 signal=$7 ignored=${8:-}
rm -rf "$work" && mkdir -p "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The run's clock is its recording: 882 16-bit mono samples a frame, each frame's written as it
# is mixed, so the file beside run.wav says how far the emulated machine is, however loaded the
# host. The program has written A:\KEYS.TXT by frame 480; the signal goes at frame 1000 (500 if
# the recording were stereo).
signal_at=$((44 + 1000 * 882 * 2))
frames=50000
disposition=(--default-signal=INT,TERM,HUP) # a background job's SIGINT is ignored otherwise
if [[ $ignored == ignored ]]; then
    frames=2000
    disposition+=(--ignore-signal="$signal")
fi

cp "$msa" "$work/boot.msa" || exit 1
env "${disposition[@]}" "$machine_run" --rom "$rom" --frames "$frames" --disk "$work/boot.msa" --keys "$keys" \
    --wav "$work/run.wav" >"$work/out.txt" 2>"$work/err.txt" &
run=$!
while :; do
    size=$(stat -c %s "$work"/run.wav.~* 2>/dev/null | head -n 1)
    (( ${size:-0} >= signal_at )) && break
    if ! kill -0 "$run" 2>/dev/null; then
        wait "$run"
        rc=$?
        cat "$work/out.txt" "$work/err.txt"
        fail "the run ended with $rc before the signal"
    fi
    sleep 0.1
done
kill -s "$signal" "$run" || fail "no SIG$signal sent"
wait "$run"
rc=$?
cat "$work/out.txt" "$work/err.txt"

"$msa_to_img" "$work/boot.msa" "$work/after.img" || fail "the written-back MSA does not decode"
text=$(mtype -i "$work/after.img" ::KEYS.TXT) || fail "no KEYS.TXT on the disk"
[[ $text == $'KOVRA BOOT TEST KEYS=kovra\r' ]] || fail "KEYS.TXT holds '$text'"
grep -q "^frames run: " "$work/out.txt" || fail "no report"
grep -qx "recorder: .*run.wav is saved." "$work/out.txt" || fail "the recording was not saved"
left=$(cd "$work" && compgen -G '*.~*')
[[ -z $left ]] || fail "temporary files left: $left"
if [[ $ignored == ignored ]]; then
    ((rc == 0)) || fail "the run ignoring SIG$signal ended with $rc, not 0"
    grep -qx "frames run: $frames" "$work/out.txt" || fail "the run ignoring SIG$signal did not run its $frames frames"
else
    expected=$((128 + $(kill -l "$signal")))
    ((rc == expected)) || fail "the run ended with $rc after SIG$signal, not $expected"
    grep -q "^machine_run: SIG$signal: the run stopped after [0-9]* frames" "$work/err.txt" ||
        fail "the stop is not said"
fi
echo PASS
