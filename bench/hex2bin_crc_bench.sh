#!/bin/sh
# hex2bin stamping a CRC on a firmware image at 0x08000000 against srec_cat stamping the
# same one (crc32 and the STM32 unit, outputs compared with cmp), and the plain
# conversion against reading the HEX and writing the image with cat (the floor).
#   sh bench/hex2bin_crc_bench.sh [build-folder] [MiB]   (defaults: build, 16)
# Build with -DCMAKE_BUILD_TYPE=Release for meaningful figures.
set -eu
cd "$(dirname "$0")/.."
bindir=${1:-build}/bin
mib=${2:-16}
[ -x "$bindir/hex2bin" ] || { echo "build first: $bindir/hex2bin is missing" >&2; exit 1; }
for peer in srec_cat python3; do
    command -v $peer >/dev/null || { echo "$peer is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/timing.sh

hex=$work/fw.hex
size=$((mib * 1024 * 1024))
python3 bench/genhex.py $size "$hex" --bin "$work/image.bin"
end=$(printf '0x%X' $((0x08000000 + size)))
echo "input: $mib MiB image at 0x08000000 as Intel HEX, $(stat -c %s "$hex") bytes; CRC at $end"

# srec_cat moves the image to 0 first, as its binary output begins at address 0.
set -- $(python3 bench/walltime.py 5 \
    "$work/cat.out" sh -c 'cat "$1" >"$2"' sh "$hex" "$work/cat.out" \
    -- "$work/plain.bin" "$bindir/hex2bin" --from-lowest "$hex" -o "$work/plain.bin" \
    -- "$work/ours32.bin" "$bindir/hex2bin" --from-lowest --crc "crc32@$end" "$hex" -o "$work/ours32.bin" \
    -- "$work/srec32.bin" srec_cat "$hex" -Intel -offset -0x08000000 -CRC32_Little_Endian $size \
        -o "$work/srec32.bin" -Binary \
    -- "$work/oursstm.bin" "$bindir/hex2bin" --from-lowest --crc "stm32@$end" "$hex" -o "$work/oursstm.bin" \
    -- "$work/srecstm.bin" srec_cat "$hex" -Intel -offset -0x08000000 -STM32_Little_Endian $size \
        -o "$work/srecstm.bin" -Binary)
t_cat=$1 t_plain=$2 t_ours32=$3 t_srec32=$4 t_oursstm=$5 t_srecstm=$6
cmp "$work/plain.bin" "$work/image.bin"
cmp "$work/ours32.bin" "$work/srec32.bin"
cmp "$work/oursstm.bin" "$work/srecstm.bin"
echo "outputs: plain = the image; crc32 and stm32 stamps = srec_cat's (cmp)"

printf '%-26s %8s %12s\n' run ms ratio
printf '%-26s %8s %12s\n' "cat HEX >file (floor)" "$t_cat" -
printf '%-26s %8s %11sx\n' "hex2bin plain" "$t_plain" "$(ratio2 "$t_plain" "$t_cat")"
printf '%-26s %8s %11sx\n' "hex2bin --crc crc32" "$t_ours32" "$(ratio2 "$t_ours32" "$t_plain")"
printf '%-26s %8s %11sx\n' "srec_cat -CRC32" "$t_srec32" "$(ratio "$t_srec32" "$t_ours32")"
printf '%-26s %8s %11sx\n' "hex2bin --crc stm32" "$t_oursstm" "$(ratio2 "$t_oursstm" "$t_plain")"
printf '%-26s %8s %11sx\n' "srec_cat -STM32" "$t_srecstm" "$(ratio "$t_srecstm" "$t_oursstm")"
echo "ratios: plain against the floor; a stamp against plain (goal: at most 1.2); srec_cat" \
    "against hex2bin"
# The stamp reads the image back from the output: no copy of it in memory.
echo "peak memory, KiB: plain $(peak_kib "$bindir/hex2bin" --from-lowest "$hex" -o "$work/plain.bin")," \
    "--crc crc32 $(peak_kib "$bindir/hex2bin" --from-lowest --crc "crc32@$end" "$hex" -o "$work/ours32.bin")" \
    "(goal: no more than plain plus the image, $((size / 1024)) KiB)"
