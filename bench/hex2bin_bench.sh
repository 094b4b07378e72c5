#!/bin/sh
# hex2bin and the flashimage window against objcopy and srec_cat on the same random
# firmware image as Intel HEX: speed ratios, peak memory, and cmp of every output.
# Then hex2bin against the read+write floor (cat the HEX, cat the image into a file) on
# 16- and 32-byte records, with what each stage costs; 200 short runs on a typical firmware file against objcopy and srec_cat (start-up
# dominates), hex2bin on a fragmented image against the same records without gaps, and
# the window's debug log against the naive way of filling a log.
#   sh bench/hex2bin_bench.sh [build-folder] [MiB]   (defaults: build, 16)
# Build with -DCMAKE_BUILD_TYPE=Release for meaningful figures.
set -eu
cd "$(dirname "$0")/.."
bindir=${1:-build}/bin
mib=${2:-16}
for tool in hex2bin hex2bin_stages flashimage_bench; do
    [ -x "$bindir/$tool" ] || { echo "build first: $bindir/$tool is missing" >&2; exit 1; }
done
for peer in objcopy srec_cat python3; do
    command -v $peer >/dev/null || { echo "$peer is missing" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. bench/timing.sh
# A figure from flashimage_bench's "key=value" line.
field() {
    echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}
mbs() {
    awk -v bytes="$1" -v ms="$2" 'BEGIN { printf "%.0f", bytes / 1e6 / (ms > 0 ? ms : 1) * 1000 }'
}

hex=$work/fw.hex
python3 bench/genhex.py $((mib * 1024 * 1024)) "$hex" --bin "$work/image.bin"
size=$(stat -c %s "$hex")
echo "input: $mib MiB image at 0x08000000 as Intel HEX, $size bytes (16/32-byte records, type 4)"

set -- $(python3 bench/walltime.py 5 "$work/objcopy.bin" objcopy -I ihex -O binary "$hex" \
    "$work/objcopy.bin" -- "$work/srec.bin" srec_cat "$hex" -Intel -o "$work/srec.bin" -Binary \
    -- "$work/ours.bin" "$bindir/hex2bin" -q "$hex" -o "$work/ours.bin" \
    -- "$work/lowest.bin" "$bindir/hex2bin" -q --from-lowest "$hex" -o "$work/lowest.bin")
t_objcopy=$1 t_srec=$2 t_ours=$3 t_lowest=$4
cmp "$work/ours.bin" "$work/srec.bin"
cmp "$work/lowest.bin" "$work/objcopy.bin"
cmp "$work/lowest.bin" "$work/image.bin"
echo "outputs: hex2bin = srec_cat, hex2bin --from-lowest = objcopy = the image (cmp)"

# The window writes fw.bin beside the HEX file; best of three runs.
t_window=
for _ in 1 2 3; do
    rm -f "$work/fw.bin"
    out=$("$bindir/flashimage_bench" window "$hex" 2>/dev/null)
    ms=$(field "$out" ms)
    if [ -z "$t_window" ] || [ "$ms" -lt "$t_window" ]; then t_window=$ms; fi
done
cmp "$work/fw.bin" "$work/ours.bin"
echo "outputs: window = hex2bin (cmp)"

printf '%-28s %8s %8s %10s\n' tool ms MB/s "vs objcopy"
for row in "objcopy $t_objcopy" "srec_cat $t_srec" "hex2bin $t_ours" \
    "hex2bin_--from-lowest $t_lowest" "window_run $t_window"; do
    set -- $row
    printf '%-28s %8s %8s %9sx\n' "$1" "$2" "$(mbs "$size" "$2")" "$(ratio "$t_objcopy" "$2")"
done
echo "window run / hex2bin: $(ratio "$t_window" "$t_ours") (goal: at most 1.5)"

# One stage of hex2bin_stages, each run in a fresh process as a real run is: the
# median of 7.
stage_ms() { # stage file output
    for _ in 1 2 3 4 5 6 7; do "$bindir/hex2bin_stages" "$@"; done | sort -n | sed -n 4p
}

# The floor: hex2bin --from-lowest against reading the HEX (`cat FILE >/dev/null`) plus
# writing the image (`cat IMAGE >file`), and objcopy, on one record size at a time.
# Best of seven rounds, then what each stage costs.
echo "read+write floor: ms, best of 7 rounds; floor = cat HEX + cat image >file"
printf '%-10s %9s %8s %11s %8s %8s %11s %11s %8s\n' records "HEX bytes" cat "cat img>f" hex2bin \
    objcopy "vs floor" "vs objcopy" "peak KiB"
for records in 16 32; do
    file=$work/r$records.hex
    python3 bench/genhex.py $((mib * 1024 * 1024)) "$file" --sizes $records --bin "$work/r.image"
    # In turn in each of 7 rounds, so a slow moment of the machine falls on all four.
    set -- $(python3 bench/walltime.py 7 - cat "$file" \
        -- "$work/cat.out" sh -c 'cat "$1" >"$2"' sh "$work/r.image" "$work/cat.out" \
        -- "$work/r.bin" "$bindir/hex2bin" -q --from-lowest "$file" -o "$work/r.bin" \
        -- "$work/r.objcopy" objcopy -I ihex -O binary "$file" "$work/r.objcopy")
    t_cat=$1 t_catfile=$2 t_hex=$3 t_obj=$4
    floor=$(awk -v a="$t_cat" -v b="$t_catfile" 'BEGIN { print a + b }')
    cmp "$work/r.bin" "$work/r.image"
    cmp "$work/r.objcopy" "$work/r.image"
    peak=$(peak_kib "$bindir/hex2bin" -q --from-lowest "$file" -o "$work/r.bin")
    printf '%-10s %9s %8s %11s %8s %8s %10sx %10sx %8s\n' "$records-byte" "$(stat -c %s "$file")" \
        "$t_cat" "$t_catfile" "$t_hex" "$t_obj" "$(ratio2 "$t_hex" "$floor")" \
        "$(ratio "$t_obj" "$t_hex")" "$peak"
    # The read alone, into a block at a page boundary (as hex2bin's) and 16 bytes past one
    # (where malloc puts a large block): a copy into the second is slower on some CPUs.
    echo "  stages ($records-byte records, ms, median of 7 fresh processes):" \
        "read_aligned=$(stage_ms read-aligned "$file" "$work/r.bin")" \
        "read_unaligned=$(stage_ms read-unaligned "$file" "$work/r.bin")" \
        "read_decode=$(stage_ms decode "$file" "$work/r.bin")" \
        "read_decode_general=$(stage_ms decode-general "$file" "$work/r.bin")" \
        "whole=$(stage_ms whole "$file" "$work/r.bin")"
    # The output is written to a temporary file renamed over the old one: replacing an
    # image frees the old file's pages, which a new output does not pay for.
    t_replace=$(best_ms - "$bindir/hex2bin" -q --from-lowest "$file" -o "$work/r.bin")
    echo "  replacing an existing output: $t_replace ms (a new output: $t_hex ms)"
    rm -f "$file" "$work"/r.* "$work/cat.out"
done
echo "goals: hex2bin at most 1.3x the floor up to 16 MiB and 1.5x at 256 MiB, objcopy at least" \
    "20x hex2bin, peak memory flat" \
    "(outputs cmp equal to the image and to objcopy's)"

# A typical firmware file, about 113 KB of HEX from address 0: start-up dominates.
small=$work/small.hex
python3 bench/genhex.py 40960 "$small" --base 0
runs=200
s_objcopy=$(many_ms $runs objcopy -I ihex -O binary "$small" "$work/s_objcopy.bin")
s_srec=$(many_ms $runs srec_cat "$small" -Intel -o "$work/s_srec.bin" -Binary)
s_ours=$(many_ms $runs "$bindir/hex2bin" "$small" -o "$work/s_ours.bin")
cmp "$work/s_ours.bin" "$work/s_objcopy.bin"
cmp "$work/s_ours.bin" "$work/s_srec.bin"
echo "small firmware ($(stat -c %s "$small") bytes of HEX), $runs runs each, ms per run:" \
    "objcopy $(awk -v t="$s_objcopy" -v n=$runs 'BEGIN { printf "%.2f", t / n }')," \
    "srec_cat $(awk -v t="$s_srec" -v n=$runs 'BEGIN { printf "%.2f", t / n }')," \
    "hex2bin $(awk -v t="$s_ours" -v n=$runs 'BEGIN { printf "%.2f", t / n }');" \
    "objcopy/hex2bin $(ratio "$s_objcopy" "$s_ours") (goal: at least 1.0)," \
    "srec_cat/hex2bin $(ratio "$s_srec" "$s_ours"); outputs cmp equal"
echo "large image: objcopy/hex2bin $(ratio "$t_objcopy" "$t_ours") (goal: at least 5.0 on about 40 MB of HEX)"

# Peak memory stays flat as the input grows (debug off).
big=$work/big.hex
python3 bench/genhex.py $((4 * mib * 1024 * 1024)) "$big"
out=$("$bindir/flashimage_bench" window "$big" 2>/dev/null)
echo "peak memory, $mib MiB / $((4 * mib)) MiB image: hex2bin" \
    "$(peak_kib "$bindir/hex2bin" -q "$hex" -o "$work/ours.bin") /" \
    "$(peak_kib "$bindir/hex2bin" -q "$big" -o "$work/big.bin") KiB," \
    "window $(field "$("$bindir/flashimage_bench" window "$hex" 2>/dev/null)" peak_kib) /" \
    "$(field "$out" peak_kib) KiB (goal: under 65536)"
rm -f "$big" "$work/big.bin"

# Fragmented: 16-byte records with a 1-byte gap after each, against the same records
# without gaps; images from the lowest address, compared with the generator's.
python3 bench/genhex.py $((mib * 1024 * 1024)) "$work/contig.hex" --sizes 16 --bin "$work/contig.image"
python3 bench/genhex.py $((mib * 1024 * 1024)) "$work/frag.hex" --sizes 16 --gap 1 --bin "$work/frag.image"
t_contig=$(best_ms "$work/contig.bin" "$bindir/hex2bin" -q --from-lowest "$work/contig.hex" -o "$work/contig.bin")
t_frag=$(best_ms "$work/frag.bin" "$bindir/hex2bin" -q --from-lowest "$work/frag.hex" -o "$work/frag.bin")
cmp "$work/contig.bin" "$work/contig.image"
cmp "$work/frag.bin" "$work/frag.image"
echo "fragmented ($(grep -c '^:10' "$work/frag.hex") records, 1-byte gaps): hex2bin $t_frag ms," \
    "$(peak_kib "$bindir/hex2bin" -q --from-lowest "$work/frag.hex" -o "$work/frag.bin") KiB;" \
    "contiguous $t_contig ms," \
    "$(peak_kib "$bindir/hex2bin" -q --from-lowest "$work/contig.hex" -o "$work/contig.bin") KiB;" \
    "ratio $(ratio2 "$t_frag" "$t_contig") (goal: at most 2.0; outputs cmp equal to the images)"
rm -f "$work"/contig.* "$work"/frag.*

# Debug log: two lines per 16-byte record of a 1 MiB image.
dbg=$work/debug.hex
python3 bench/genhex.py $((1024 * 1024)) "$dbg" --sizes 16
out=$("$bindir/flashimage_bench" window "$dbg" --debug 2>/dev/null)
[ "$(field "$out" log_ok)" = 1 ] || { echo "debug log differs from the engine's lines" >&2; exit 1; }
lines=$(field "$out" lines)
ours_lps=$(awk -v n="$lines" -v ms="$(field "$out" ms)" 'BEGIN { printf "%.0f", n / ms * 1000 }')
naive=$("$bindir/flashimage_bench" naive "$dbg" 2>/dev/null)
naive_lps=$(awk -v n="$(field "$naive" lines)" -v ms="$(field "$naive" ms)" \
    'BEGIN { printf "%.0f", n / ms * 1000 }')
echo "debug log: $lines lines in order with their colours; window $ours_lps lines/s," \
    "naive $naive_lps lines/s, ratio $(ratio "$ours_lps" "$naive_lps")x;" \
    "longest frozen moment $(field "$out" freeze_ms) ms (goal: under 100)"
