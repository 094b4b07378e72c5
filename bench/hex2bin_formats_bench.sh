#!/bin/sh
# hex2bin's other formats against the peers, on one random image at 0x08000000: an
# S-record file to a binary against srec_cat and the read+write floor, an ELF file to a
# binary against objcopy and the floor, and the image written as Intel HEX and S-record
# against srec_cat and objcopy (-I binary), each output checked with cmp or read back by
# srec_cat. Writing over an existing output is timed beside writing a new one.
#   sh bench/hex2bin_formats_bench.sh [build-folder] [MiB]   (defaults: build, 16)
# Build with -DCMAKE_BUILD_TYPE=Release for meaningful figures.
set -eu
cd "$(dirname "$0")/.."
bindir=${1:-build}/bin
mib=${2:-16}
hex2bin=$bindir/hex2bin
[ -x "$hex2bin" ] || { echo "build first: $hex2bin is missing" >&2; exit 1; }
objcopy=$(command -v arm-none-eabi-objcopy || true)
for peer in srec_cat python3 "$objcopy"; do
    command -v "$peer" >/dev/null || { echo "${peer:-arm-none-eabi-objcopy} is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/timing.sh

image=$work/image.bin
head -c $((mib * 1024 * 1024)) /dev/urandom >"$image"
srec_cat "$image" -binary -offset 0x08000000 -o "$work/in.srec" -motorola
python3 bench/genelf.py "$image" 0x08000000 "$work/in.elf"
echo "input: $mib MiB random image at 0x08000000; S-record $(stat -c %s "$work/in.srec") bytes" \
    "(srec_cat's S3 lines), ELF $(stat -c %s "$work/in.elf") bytes (one loadable segment)"

# Reading: ms, best of 7 rounds in turn, so a slow moment falls on all alike.
set -- $(python3 bench/walltime.py 7 - cat "$work/in.srec" \
    -- - cat "$work/in.elf" \
    -- "$work/cat.out" sh -c 'cat "$1" >"$2"' sh "$image" "$work/cat.out" \
    -- "$work/s.bin" "$hex2bin" --from-lowest "$work/in.srec" -o "$work/s.bin" \
    -- "$work/peer.bin" srec_cat "$work/in.srec" -offset -0x08000000 -o "$work/peer.bin" -binary \
    -- "$work/e.bin" "$hex2bin" --from-lowest "$work/in.elf" -o "$work/e.bin" \
    -- "$work/o.bin" "$objcopy" -O binary "$work/in.elf" "$work/o.bin")
t_catsrec=$1 t_catelf=$2 t_catimg=$3 t_srec=$4 t_sreccat=$5 t_elf=$6 t_objcopy=$7
cmp "$work/s.bin" "$image"
cmp "$work/peer.bin" "$image"
cmp "$work/e.bin" "$image"
cmp "$work/o.bin" "$image"
floor_srec=$(awk -v a="$t_catsrec" -v b="$t_catimg" 'BEGIN { print a + b }')
floor_elf=$(awk -v a="$t_catelf" -v b="$t_catimg" 'BEGIN { print a + b }')
echo "S-record to binary: hex2bin $t_srec ms, srec_cat $t_sreccat ms, floor $floor_srec ms" \
    "(cat the S-record + cat the image >file): $(ratio2 "$t_srec" "$floor_srec")x the floor" \
    "(goal: at most 2), srec_cat/hex2bin $(ratio "$t_sreccat" "$t_srec") (goal: at least 10)"
echo "ELF to binary: hex2bin $t_elf ms, objcopy $t_objcopy ms, floor $floor_elf ms:" \
    "$(ratio2 "$t_elf" "$floor_elf")x the floor (goal: at most 1.5)," \
    "objcopy/hex2bin $(ratio2 "$t_objcopy" "$t_elf") (goal: above 1); outputs cmp equal to the image"

# Writing the image as records. The new output's name is free in every run; the
# replacing runs write over the last one's file (walltime's "-" keeps it).
set -- $(python3 bench/walltime.py 7 "$work/w.hex" "$hex2bin" --binary-at 0x08000000 "$image" -o "$work/w.hex" \
    -- "$work/p.hex" srec_cat "$image" -binary -offset 0x08000000 -o "$work/p.hex" -intel \
    -- "$work/o.hex" "$objcopy" -I binary -O ihex --change-addresses 0x08000000 "$image" "$work/o.hex" \
    -- "$work/w.srec" "$hex2bin" --binary-at 0x08000000 "$image" -o "$work/w.srec" \
    -- "$work/p.srec" srec_cat "$image" -binary -offset 0x08000000 -o "$work/p.srec" -motorola \
    -- "$work/o.srec" "$objcopy" -I binary -O srec --change-addresses 0x08000000 "$image" "$work/o.srec" \
    -- - "$hex2bin" --binary-at 0x08000000 "$image" -o "$work/w.hex" \
    -- - "$hex2bin" --binary-at 0x08000000 "$image" -o "$work/w.srec")
w_hex=$1 p_hex=$2 o_hex=$3 w_srec=$4 p_srec=$5 o_srec=$6 r_hex=$7 r_srec=$8
for read in "w.hex -intel" "w.srec -motorola"; do
    set -- $read
    srec_cat "$work/$1" "$2" -offset -0x08000000 -o "$work/back.bin" -binary
    cmp "$work/back.bin" "$image"
done
printf '%-10s %9s %9s %9s %13s %13s %13s\n' writing hex2bin srec_cat objcopy "srec_cat/ours" \
    "objcopy/ours" "replacing"
printf '%-10s %9s %9s %9s %12sx %12sx %10s ms\n' "Intel HEX" "$w_hex" "$p_hex" "$o_hex" \
    "$(ratio "$p_hex" "$w_hex")" "$(ratio "$o_hex" "$w_hex")" "$r_hex"
printf '%-10s %9s %9s %9s %12sx %12sx %10s ms\n' S-record "$w_srec" "$p_srec" "$o_srec" \
    "$(ratio "$p_srec" "$w_srec")" "$(ratio "$o_srec" "$w_srec")" "$r_srec"
echo "goals: srec_cat/ours at least 10, objcopy/ours at least 2.5; hex2bin's outputs read back" \
    "by srec_cat equal the image (cmp). A replaced output is written to a new temporary file" \
    "renamed over the old one, so the old file's pages are freed, not written over."
