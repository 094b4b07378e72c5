#!/bin/sh
# img2c against what people use today to put a 1920x1080 PNG into firmware: the Pillow
# script that writes the same RGB565 C array (bench/img2c_script.py, checked to print
# exactly img2c's text), and ImageMagick writing the picture as an RGB565 BMP.
#   sh bench/img2c.sh [build-folder]   (default: build; -DCMAKE_BUILD_TYPE=Release for figures)
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build}/bin/img2c
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
# Debian's python3, where python3-pil installs.
python=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A photo-like picture: smooth gradients with some noise, as a camera or render gives.
$python - "$work/photo.png" <<'PY'
import random, sys
from PIL import Image
w, h = 1920, 1080
rng = random.Random(1)
row = bytearray()
for y in range(h):
    for x in range(w):
        n = rng.randrange(16)
        row += bytes(((x * 255 // w + n) & 255, (y * 255 // h + n) & 255, ((x + y) * 255 // (w + h)) ^ n))
Image.frombytes("RGB", (w, h), bytes(row)).save(sys.argv[1])
PY

. bench/timing.sh

ours_ms=$(best_ms "$work/ours.c" "$bin" -F rgb565 --name photo "$work/photo.png" -o "$work/ours.c")
pillow_ms=$(best_ms "$work/pillow.c" $python bench/img2c_script.py "$work/photo.png" "$work/pillow.c" photo)
magick_ms=$(best_ms "$work/magick.bmp" convert "$work/photo.png" -define bmp:subtype=RGB565 "$work/magick.bmp")
cmp -s "$work/ours.c" "$work/pillow.c" || { echo "the Pillow script's text differs from img2c's" >&2; exit 1; }

echo "1920x1080 PNG ($(stat -c %s "$work/photo.png") bytes) to rgb565:"
echo "  img2c, C array ($(stat -c %s "$work/ours.c") bytes): $ours_ms ms"
echo "  Pillow script, the same text: $pillow_ms ms: ratio Pillow/img2c = $(ratio "$pillow_ms" "$ours_ms")x"
echo "  ImageMagick, RGB565 BMP ($(stat -c %s "$work/magick.bmp") bytes): $magick_ms ms: ratio ImageMagick/img2c = $(ratio "$magick_ms" "$ours_ms")x"
