#!/bin/sh
# The README's pictures of what a panel shows when the bytes are read with the wrong
# settings: img2c's test pattern written one way and read back another (the 128x64 OLED
# ones doubled in size).
#   sh docs/img2c_pictures.sh [build-folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/img2c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

show() { # written-as read-as size scale out.png [read options...]
    written=$1 read=$2 size=$3 scale=$4 out=$5
    shift 5
    "$bin" --test-pattern "$size" -F "$written" -o "$work/p.bin"
    "$bin" --decode "$read" --size "$size" "$@" "$work/p.bin" -o "$work/seen.png"
    convert "$work/seen.png" -scale "$scale" "docs/$out"
}

show rgb565 rgb565 240x135 100% img2c-right.png
show rgb565 rgb565-swap 240x135 100% img2c-byteswap.png
show rgb565 bgr565 240x135 100% img2c-redblue.png
show rgb565 bgr565-swap 240x135 100% img2c-both.png
show mono mono 128x64 200% img2c-mono.png
show mono mono-pages 128x64 200% img2c-rows-as-pages.png
show mono mono 128x64 200% img2c-bitorder.png --lsb-first
show mono mono 128x64 200% img2c-inverted.png --invert
