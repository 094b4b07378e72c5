#!/usr/bin/python3
"""img2c's bytes read by decoders that are not ours.

    img2c_peers.py IMG2C FOLDER pillow|imagemagick|luma

Makes pictures with Pillow (gradients, noise, alpha, sizes that are not multiples of
8), converts them with img2c, and decodes the bytes with Pillow's raw decoders,
ImageMagick (as PBM and XBM) or luma.oled's SSD1306 driver. Prints each mismatch and
exits 1 when there is one.
"""
import os
import random
import subprocess
import sys

from PIL import Image

IMG2C, FOLDER, PEER = sys.argv[1:4]
SIZES = [(1, 1), (3, 5), (7, 9), (9, 2), (13, 7), (17, 11), (6, 23), (31, 3), (2, 15), (4, 12), (20, 4), (5, 6)]
failures = []


def picture(kind, size, seed=0):
    w, h = size
    rng = random.Random(seed * 7919 + w * 131 + h)
    im = Image.new("RGBA", size)
    for y in range(h):
        for x in range(w):
            gx, gy = x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1)
            if kind == "gradient":
                im.putpixel((x, y), (gx, gy, (gx + gy) // 2, 255))
            elif kind == "noise":
                im.putpixel((x, y), (rng.randrange(256), rng.randrange(256), rng.randrange(256), 255))
            else:  # alpha: noise whose alpha runs across the picture
                im.putpixel((x, y), (rng.randrange(256), rng.randrange(256), rng.randrange(256), gx))
    return im


def img2c(source, *options, suffix=".bin"):
    path = os.path.join(FOLDER, "in.png")
    source.save(path)
    out = os.path.join(FOLDER, "out" + suffix)
    run = subprocess.run([IMG2C, *options, path, "-o", out], capture_output=True)
    if run.returncode != 0:
        raise RuntimeError("img2c %s: %s" % (" ".join(options), run.stderr.decode()))
    with open(out, "rb") as f:
        return f.read()


def compare(what, got, wanted):
    if list(got) != list(wanted):
        first = next(i for i, (a, b) in enumerate(zip(got, wanted)) if a != b) \
            if len(got) == len(wanted) else "size %d, not %d" % (len(got), len(wanted))
        failures.append("%s: differs at %s" % (what, first))


def pillow():
    for kind in ("gradient", "noise"):
        for size in SIZES:
            src = picture(kind, size)
            rgb = src.convert("RGB")
            luma = rgb.convert("L")  # Pillow's own Y, the same weights
            name = "%s %dx%d" % (kind, *size)
            # Pillow widens 5 and 6 bits by scaling, not repeating: compare the kept bits.
            for fmt, raw in (("rgb565", "BGR;16"), ("bgr565", "RGB;16")):
                got = Image.frombytes("RGB", size, img2c(src, "-F", fmt), "raw", raw)
                keep = lambda im: [(r >> 3, g >> 2, b >> 3) for r, g, b in im.getdata()]
                compare(name + " " + fmt, keep(got), keep(rgb))
            for fmt, mode, raw in (("rgb888", "RGB", "RGB"), ("bgr888", "RGB", "BGR"),
                                   ("xrgb8888", "RGB", "BGRX")):
                got = Image.frombytes(mode, size, img2c(src, "-F", fmt), "raw", raw)
                compare(name + " " + fmt, got.getdata(), rgb.getdata())
            for fmt, raw, bits in (("gray8", "L", 8), ("gray4", "L;4", 4), ("gray2", "L;2", 2)):
                got = Image.frombytes("L", size, img2c(src, "-F", fmt), "raw", raw)
                shift = 8 - bits
                compare(name + " " + fmt, [v >> shift for v in got.getdata()],
                        [v >> shift for v in luma.getdata()])
            lit = [255 if v >= 128 else 0 for v in luma.getdata()]
            for fmt, options, raw, wanted in (
                    ("gray1", [], "1", [255 if v >= 128 else 0 for v in luma.getdata()]),
                    ("mono", [], "1", lit),
                    ("mono", ["--lsb-first"], "1;R", lit),
                    ("mono", ["--invert"], "1;I", lit),
                    ("mono", ["--threshold", "90"], "1", [255 if v >= 90 else 0 for v in luma.getdata()])):
                got = Image.frombytes("1", size, img2c(src, "-F", fmt, *options), "raw", raw)
                compare("%s %s %s" % (name, fmt, " ".join(options)), got.getdata(), wanted)
    for size in SIZES:
        src = picture("alpha", size, 3)
        name = "alpha %dx%d" % size
        got = Image.frombytes("RGBA", size, img2c(src, "-F", "argb8888"), "raw", "BGRA")
        compare(name + " argb8888", got.getdata(), src.getdata())
        got = Image.frombytes("L", size, img2c(src, "-F", "alpha8"), "raw", "L")
        compare(name + " alpha8", got.getdata(), src.getchannel("A").getdata())
        got = Image.frombytes("L", size, img2c(src, "-F", "alpha4"), "raw", "L;4")
        compare(name + " alpha4", [v >> 4 for v in got.getdata()],
                [v >> 4 for v in src.getchannel("A").getdata()])
    # Index formats: a picture of few colours keeps them exactly; Pillow applies the palette.
    for bits, raw in ((1, "P;1"), (2, "P;2"), (4, "P;4"), (8, "P")):
        for size in SIZES:
            rng = random.Random(bits * 100 + size[0])
            colours = [(rng.randrange(256), rng.randrange(256), rng.randrange(256), 255)
                       for _ in range(1 << bits)]
            src = Image.new("RGBA", size)
            src.putdata([colours[rng.randrange(len(colours))] for _ in range(size[0] * size[1])])
            data = img2c(src, "-F", "index%d" % bits)
            entries = 1 << bits
            palette = [data[i * 4:i * 4 + 4] for i in range(entries)]
            got = Image.frombytes("P", size, data[entries * 4:], "raw", raw)
            got.putpalette(b"".join(bytes((p[2], p[1], p[0])) for p in palette))
            compare("index%d %dx%d" % (bits, *size), got.convert("RGBA").getdata(), src.getdata())


def magick(path):
    run = subprocess.run(["convert", path, "-depth", "8", "gray:-"], capture_output=True)
    if run.returncode != 0:
        raise RuntimeError("convert %s: %s" % (path, run.stderr.decode()))
    return run.stdout


def imagemagick():
    for kind in ("gradient", "noise"):
        for size in SIZES:
            src = picture(kind, size, 5)
            # PBM and XBM both draw a 1 bit black.
            wanted = [0 if v >= 128 else 255 for v in src.convert("RGB").convert("L").getdata()]
            name = "%s %dx%d" % (kind, *size)
            pbm = os.path.join(FOLDER, "mono.pbm")
            with open(pbm, "wb") as f:
                f.write(b"P4\n%d %d\n" % size + img2c(src, "-F", "mono"))
            compare(name + " mono as PBM", magick(pbm), wanted)
            data = img2c(src, "-F", "mono", "--lsb-first")
            xbm = os.path.join(FOLDER, "mono.xbm")
            with open(xbm, "w") as f:
                f.write("#define t_width %d\n#define t_height %d\nstatic char t_bits[] = {\n%s};\n"
                        % (*size, ", ".join("0x%02x" % b for b in data)))
            compare(name + " mono --lsb-first as XBM", magick(xbm), wanted)


class Capture:
    """A serial interface that keeps what the driver sends."""

    def __init__(self):
        self.sent = []

    def command(self, *cmd):
        pass

    def data(self, data):
        self.sent.extend(data)

    def cleanup(self):
        pass


def luma():
    from luma.oled.device import ssd1306
    for height in (64, 32):
        for kind, seed in (("gradient", 0), ("noise", 1)):
            src = picture(kind, (128, height), seed)
            bits = src.convert("RGB").convert("L").point(lambda v: 255 if v >= 128 else 0)
            capture = Capture()
            device = ssd1306(capture, width=128, height=height)
            capture.sent.clear()  # the blank screen it sends at start
            device.display(bits.convert("1"))
            compare("128x%d %s mono-pages" % (height, kind), img2c(src, "-F", "mono-pages"),
                    capture.sent)


{"pillow": pillow, "imagemagick": imagemagick, "luma": luma}[PEER]()
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
