#!/bin/bash
# The boot tests (tests/boot/CMakeLists.txt):
#   boot_test.sh OPTIONS desktop st|ste RAM_KB BLANK_DISK
#     cold boot for 500 frames (10 emulated seconds) with a copy of the blank disk in drive A;
#     the last frame must show the desktop and be its golden picture, pixel for pixel.
#   boot_test.sh OPTIONS auto-prg msa|st|zip BOOT_MSA KEYS
#     boot with a copy of the Pellow disk (as MSA, as a raw .st image, or as a .st member of a
#     zip archive), type KEYS, and find A:\KEYS.TXT with exactly the typed text in the image
#     written back; the archive is read-only: it must come out unchanged.
# OPTIONS: --machine-run EXE --check EXE --msa-to-img EXE --rom FILE --golden DIR --work DIR
# DIR of --golden holds desktop_<st|ste>_<RAM_KB>.png, made from a right screenshot by
# compress_png.py.
set -u
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
        --machine-run) machine_run=$2 ;;
        --check) check=$2 ;;
        --msa-to-img) msa_to_img=$2 ;;
        --rom) rom=$2 ;;
        --golden) golden=$2 ;;
        --work) work=$2 ;;
        *) echo "boot_test.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
mode=$1
shift
rm -rf "$work" && mkdir -p "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

run() {
    echo "machine_run $*"
    "$machine_run" --rom "$rom" "$@" || fail "machine_run exited with $?"
}

case $mode in
desktop)
    machine=$1 ram=$2 blank=$3
    cp "$blank" "$work/blank.st" || exit 1
    run --machine "$machine" --ram "$ram" --frames 500 --disk "$work/blank.st" --screenshot "$work/desktop.png"
    cmp -s "$blank" "$work/blank.st" || fail "the blank disk was changed"
    "$check" "$work/desktop.png" --golden "$golden/desktop_${machine}_${ram}.png" ||
        fail "the picture is not the desktop (once a new picture is right: compress_png.py $work/desktop.png" \
             "$golden/desktop_${machine}_${ram}.png)"
    ;;
auto-prg)
    format=$1 msa=$2 keys=$3
    expected=$'KOVRA BOOT TEST KEYS=kovra\r'
    if [[ $format == msa ]]; then
        disk=$work/boot.msa
        cp "$msa" "$disk" || exit 1
    else
        disk=$work/boot.st
        "$msa_to_img" "$msa" "$disk" || exit 1
    fi
    if [[ $format == zip ]]; then
        (cd "$work" && zip -q -X boot.zip boot.st && cp boot.zip boot.zip.before) || exit 1
        run --frames 700 --disk "$work/boot.zip\\boot.st" --keys "$keys" --screenshot "$work/after.png"
        "$check" "$work/after.png" || fail "no desktop after the program"
        cmp -s "$work/boot.zip" "$work/boot.zip.before" || fail "the archive was written to"
        unzip -p "$work/boot.zip" boot.st > "$work/member.st" || fail "the archive does not unzip"
        cmp -s "$work/member.st" "$disk" || fail "the member changed"
        echo PASS
        exit 0
    fi
    run --frames 700 --disk "$disk" --keys "$keys" --screenshot "$work/after.png"
    "$check" "$work/after.png" || fail "no desktop after the program"
    image=$disk
    if [[ $format == msa ]]; then
        image=$work/after.img
        "$msa_to_img" "$disk" "$image" || fail "the written-back MSA does not decode"
    fi
    mdir -i "$image" :: || fail "mtools cannot read the disk"
    text=$(mtype -i "$image" ::KEYS.TXT) || fail "no KEYS.TXT on the disk"
    [[ $text == "$expected" ]] || fail "KEYS.TXT holds '$text', not '$expected'"
    mtype -i "$image" ::AUTO/TEST.PRG | cmp -s - "$(dirname "$msa")/bootdisk/AUTO/TEST.PRG" ||
        fail "AUTO\\TEST.PRG changed on the disk"
    ;;
*)
    echo "boot_test.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
echo "PASS"
