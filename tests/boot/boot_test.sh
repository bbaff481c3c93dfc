#!/bin/bash
# The boot tests (tests/boot/CMakeLists.txt):
#   boot_test.sh OPTIONS desktop st|ste RAM_KB BLANK_DISK GOLDEN_PNG
#     cold boot (--frames, 500 by default) with a copy of the blank disk in drive A; the last
#     frame must show the desktop and be GOLDEN_PNG, pixel for pixel.
#   boot_test.sh OPTIONS auto-prg msa|st|zip BOOT_MSA KEYS
#     boot with a copy of the Pellow disk (as MSA, as a raw .st image, or as a .st member of a
#     zip archive), type KEYS, and find A:\KEYS.TXT with exactly the typed text in the image
#     written back; the archive is read-only: it must come out unchanged.
#   boot_test.sh OPTIONS cookie-jar st|ste JAR_MSA
#     boot the Pellow disk of AUTO\COOKIES.PRG as a raw .st image and find in A:\COOKIES.BIN
#     the machine's cookies: _MCH and _VDO $00000000, _SND $00000001 (the YM2149) on an ST;
#     _MCH and _VDO $00010000, _SND $00000003 (the YM2149 and DMA sound) on an STE; _FPU 0 (no
#     FPU) on both; the jar ends with id 0.
#   boot_test.sh OPTIONS clock CLOCK_MSA
#     boot a copy of the Pellow disk of AUTO\CLOCK.PRG (--frames) and find on the image written
#     back: A:\CLOCKDIR, its "." and A:\CLOCK.BIN with valid dates (month 1-12, day 1-31; not
#     "..": EmuTOS gives the ".." of a folder in the root the root's date, 0), the folder made
#     and dated as GEMDOS's date the program read, and the clock the program set to 2026-12-17
#     12:34:56 read back 100 VBLs (2 s) later on that day, within 6 seconds of it.
#   boot_test.sh OPTIONS disk-window WINDOW_MSA KEYS GOLDEN_PNG
#     on an ST and on an STE with 1 MB, a copy of the disk in drive A, type KEYS (they open the
#     drive's window); the ST's last frame must be GOLDEN_PNG and the STE's the ST's, pixel for
#     pixel (each colour may have other values on the STE).
# OPTIONS: --machine-run EXE --check EXE --msa-to-img EXE --rom FILE --work DIR [--frames N]
# [--pal: boot a copy of the TOS with its header's PAL bit set, at 50 Hz]. A golden picture is
# made from a right screenshot by compress_png.py.
set -u
frames=500 pal=0
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
        --pal) pal=1; shift; continue ;;
        --machine-run) machine_run=$2 ;;
        --check) check=$2 ;;
        --msa-to-img) msa_to_img=$2 ;;
        --rom) rom=$2 ;;
        --frames) frames=$2 ;;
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

# The 50 Hz copy as the run command makes it (the header's PAL flag set).
if [[ $pal == 1 ]]; then
    bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/tos-50hz.sh" "$rom" "$work/tos_pal.img" || exit 1
    rom=$work/tos_pal.img
fi

run() {
    echo "machine_run $*"
    "$machine_run" --rom "$rom" "$@" || fail "machine_run exited with $?"
}

case $mode in
desktop)
    machine=$1 ram=$2 blank=$3 golden=$4
    cp "$blank" "$work/blank.st" || exit 1
    run --machine "$machine" --ram "$ram" --frames "$frames" --disk "$work/blank.st" --screenshot "$work/desktop.png"
    cmp -s "$blank" "$work/blank.st" || fail "the blank disk was changed"
    "$check" "$work/desktop.png" --golden "$golden" ||
        fail "the picture is not the desktop (once a new picture is right: compress_png.py $work/desktop.png" \
             "$golden)"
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
cookie-jar)
    machine=$1 msa=$2
    declare -A expected
    expected=([_FPU]=00000000)
    if [[ $machine == ste ]]; then expected+=([_MCH]=00010000 [_VDO]=00010000 [_SND]=00000003)
    else expected+=([_MCH]=00000000 [_VDO]=00000000 [_SND]=00000001); fi
    "$msa_to_img" "$msa" "$work/jar.st" || exit 1
    run --machine "$machine" --frames "$frames" --disk "$work/jar.st"
    mcopy -n -i "$work/jar.st" ::COOKIES.BIN "$work/cookies.bin" || fail "no COOKIES.BIN on the disk"
    jar=$(od -An -v -tx1 "$work/cookies.bin" | tr -d ' \n')
    (( ${#jar} > 0 && ${#jar} % 16 == 0 )) || fail "COOKIES.BIN is not a list of cookies: $jar"
    [[ ${jar: -16:8} == 00000000 ]] || fail "the jar does not end with id 0: $jar"
    declare -A found
    for ((i = 0; i < ${#jar} - 16; i += 16)); do
        id=$(printf "$(sed 's/../\\x&/g' <<< "${jar:i:8}")")
        found[$id]=${jar:i+8:8}
        echo "cookie $id = \$${found[$id]}"
    done
    for id in "${!expected[@]}"; do
        [[ ${found[$id]-} == "${expected[$id]}" ]] ||
            fail "cookie $id is \$${found[$id]-(none)}, not \$${expected[$id]}"
    done
    ;;
clock)
    msa=$1
    cp "$msa" "$work/clock.msa" || exit 1
    run --frames "$frames" --disk "$work/clock.msa"
    image=$work/clock.img
    "$msa_to_img" "$work/clock.msa" "$image" || fail "the written-back MSA does not decode"
    valid_date() { (( $2 >= 1 && $2 <= 12 && $3 >= 1 && $3 <= 31 )); }
    # An entry's date as mdir shows it (NAME [EXT] <DIR>|SIZE YYYY-MM-DD HH:MM), as "Y M D".
    dated() {
        local line
        line=$(mdir -i "$image" "$1" | grep -E "^$2 ") || fail "no $2 in $1"
        [[ $line =~ ([0-9]{4})-([0-9]{2})-([0-9]{2}) ]] || fail "no date for $2 in $1: $line"
        echo "$((10#${BASH_REMATCH[1]})) $((10#${BASH_REMATCH[2]})) $((10#${BASH_REMATCH[3]}))"
    }
    declare -A stamps
    for entry in "CLOCKDIR|::/|CLOCKDIR" "CLOCKDIR/.|::/CLOCKDIR|\\." "CLOCK.BIN|::/|CLOCK +BIN"; do
        IFS='|' read -r what folder pattern <<< "$entry"
        stamps[$what]=$(dated "$folder" "$pattern") || exit 1
        echo "$what: ${stamps[$what]// /-}"
        valid_date ${stamps[$what]} || fail "$what is dated ${stamps[$what]// /-}"
    done
    mcopy -n -i "$image" ::CLOCK.BIN "$work/clock.bin" || fail "no CLOCK.BIN on the disk"
    read -r made date set got < <(od -An -v -tx1 "$work/clock.bin" | tr -d ' \n' |
        sed -E 's/^(.{8})(.{4})(.{8})(.{8})$/\1 \2 \3 \4/')
    [[ -n ${got-} ]] || fail "CLOCK.BIN is not the program's results: $(od -An -tx1 "$work/clock.bin")"
    echo "Dcreate \$$made, Tgetdate \$$date, Settime \$$set, Gettime \$$got"
    [[ $made == 00000000 ]] || fail "Dcreate answered \$$made"
    gemdos="$((1980 + (0x$date >> 9))) $(((0x$date >> 5) & 15)) $((0x$date & 31))"
    [[ ${stamps[CLOCKDIR]} == "$gemdos" ]] ||
        fail "CLOCKDIR is dated ${stamps[CLOCKDIR]// /-}, GEMDOS's date ${gemdos// /-}"
    (( 0x$got >> 16 == 0x$set >> 16 )) || fail "Gettime \$$got is not on the day set, \$$set"
    seconds() { echo $(( (0x$1 >> 11 & 31) * 3600 + (0x$1 >> 5 & 63) * 60 + (0x$1 & 31) * 2 )); }
    late=$(( $(seconds "$got") - $(seconds "$set") ))
    (( late >= -6 && late <= 6 )) || fail "Gettime \$$got is $late seconds from the time set, \$$set"
    ;;
disk-window)
    msa=$1 keys=$2 golden=$3
    for machine in st ste; do
        cp "$msa" "$work/$machine.msa" || exit 1
        run --machine "$machine" --ram 1024 --disk "$work/$machine.msa" --keys "$keys" --screenshot "$work/$machine.png"
        cmp -s "$msa" "$work/$machine.msa" || fail "the disk was changed on the $machine"
    done
    "$check" --same "$golden" "$work/st.png" ||
        fail "the ST's window is not the golden picture (once a new picture is right: compress_png.py" \
             "$work/st.png $golden)"
    "$check" --same "$work/st.png" "$work/ste.png" --any-colours || fail "the STE draws the window otherwise than the ST"
    ;;
*)
    echo "boot_test.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
echo "PASS"
