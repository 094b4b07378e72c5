"""The script people write today to turn a picture into an RGB565 C array with Pillow,
made to print exactly img2c's text so the two can be compared byte for byte.
usage: /usr/bin/python3 img2c_script.py IMAGE OUTPUT.c NAME"""
import sys

from PIL import Image

image = Image.open(sys.argv[1]).convert("RGBA")
name = sys.argv[3]
width, height = image.size
data = bytearray()
for r, g, b, a in image.getdata():
    if a != 255:  # over black
        r, g, b = ((c * a + 127) // 255 for c in (r, g, b))
    value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
    data += bytes((value & 0xFF, value >> 8))
lines = [
    "/* %s: %dx%d pixels as rgb565, %d bytes" % (name, width, height, len(data)),
    " * 16 bits a pixel, red in bits 15-11, green in 10-5, blue in 4-0, low byte first. Rows top",
    " * to bottom. Transparent pixels are laid over 000000.",
    " */",
    "#include <stdint.h>",
    "",
    "#define %s_width %d" % (name, width),
    "#define %s_height %d" % (name, height),
    "",
    "const uint8_t %s[%d] = {" % (name, len(data)),
]
for i in range(0, len(data), 16):
    lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
lines.append("};")
with open(sys.argv[2], "w", newline="") as out:
    out.write("\r\n".join(lines) + "\r\n")
