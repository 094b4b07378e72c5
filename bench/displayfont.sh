#!/bin/sh
# fontmap --format lvgl against lv_font_conv 1.5.3 on the same jobs, uncompressed on
# both sides: DejaVu Sans, ASCII, 16 px, 4 bpp; DejaVu Serif, ASCII + Latin-1 +
# Cyrillic, 24 px, 4 bpp. Prints wall-clock times (best of five) and peak memory, and
# the ratios.
#   sh bench/displayfont.sh [build-folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/fontmap
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
command -v lv_font_conv >/dev/null || { echo "lv_font_conv is missing (scripts/setup.sh test)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/timing.sh

fonts=/usr/share/fonts/truetype/dejavu
job() { # label font ranges px
    label=$1 font=$2 ranges=$3 px=$4
    ours="$bin --format lvgl --px $px --bpp 4 --range $ranges -o $work/ours.c $font"
    theirs="lv_font_conv --font $font -r $ranges --size $px --bpp 4 --format lvgl --no-compress -o $work/theirs.c"
    # shellcheck disable=SC2086
    times=$(python3 bench/walltime.py 5 "$work/ours.c" $ours -- "$work/theirs.c" $theirs)
    ours_ms=$(echo "$times" | sed -n 1p)
    theirs_ms=$(echo "$times" | sed -n 2p)
    # shellcheck disable=SC2086
    ours_kib=$(peak_kib $ours)
    # shellcheck disable=SC2086
    theirs_kib=$(peak_kib $theirs)
    echo "$label: fontmap $ours_ms ms, $ours_kib KiB; lv_font_conv $theirs_ms ms, $theirs_kib KiB;" \
        "$(ratio "$theirs_ms" "$ours_ms")x faster, $(ratio "$theirs_kib" "$ours_kib")x less memory"
}

job "DejaVu Sans, ASCII, 16 px, 4 bpp" "$fonts/DejaVuSans.ttf" 0x20-0x7E 16
job "DejaVu Serif, ASCII + Latin-1 + Cyrillic, 24 px, 4 bpp" "$fonts/DejaVuSerif.ttf" \
    0x20-0x7E,0xA0-0xFF,0x400-0x4FF 24
