#!/usr/bin/env python3
"""Writes a random image of SIZE bytes as Intel HEX, and the image itself.

Records take their data byte counts from SIZES in turn (16 and 32 by default); a type 4
record starts every 64 KiB page, so the file looks like a real 32-bit firmware image
placed at BASE. With --gap N, N bytes after each record are left out (zeros in the
image), for a fragmented image.
"""
import argparse
import random


def record(kind, address, data):
    body = bytes([len(data), address >> 8, address & 0xFF, kind]) + data
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper() + "\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("size", type=int, help="image size in bytes")
    parser.add_argument("hex", help="output HEX file")
    parser.add_argument("--bin", help="also write the image here")
    parser.add_argument("--base", type=lambda s: int(s, 0), default=0x08000000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sizes", default="16,32", help="record sizes, comma-separated")
    parser.add_argument("--gap", type=int, default=0, help="bytes left out after each record")
    args = parser.parse_args()

    # randbytes() takes at most 2**28 bytes at once; an image up to a chunk is the same
    # as one drawn whole.
    rng = random.Random(args.seed)
    chunk = 1 << 26
    image = bytearray()
    while len(image) < args.size:
        image += rng.randbytes(min(chunk, args.size - len(image)))
    out = open(args.hex, "w", newline="")
    offset = 0
    sizes = [int(n) for n in args.sizes.split(",")]
    n = 0
    page = None
    while offset < args.size:
        address = args.base + offset
        if address >> 16 != page:
            page = address >> 16
            out.write(record(4, 0, bytes([page >> 8, page & 0xFF])))
        count = min(sizes[n % len(sizes)], args.size - offset, 0x10000 - (address & 0xFFFF))
        out.write(record(0, address & 0xFFFF, bytes(image[offset:offset + count])))
        offset += count
        end = offset
        image[offset:offset + args.gap] = bytes(len(image[offset:offset + args.gap]))
        offset += args.gap
        n += 1
    out.write(record(1, 0, b""))
    out.close()
    if args.bin:
        with open(args.bin, "wb") as f:
            f.write(image[:end])


if __name__ == "__main__":
    main()
