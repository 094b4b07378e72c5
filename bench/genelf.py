#!/usr/bin/env python3
"""A 32-bit little-endian ARM executable holding an image file as one loadable segment.

    genelf.py IMAGE ADDRESS OUTPUT

One PT_LOAD at ADDRESS (physical and virtual) and a section header table with one
allocated .text, as a linker lays out a flash image; objcopy -O binary gives IMAGE back.
"""
import struct
import sys


def main():
    image = open(sys.argv[1], "rb").read()
    address = int(sys.argv[2], 0)
    ehsize, phsize, shsize = 52, 32, 40
    data_at = 0x1000  # page-aligned, as the linker puts a segment
    names = b"\0.text\0.shstrtab\0"
    names_at = data_at + len(image)
    sh_at = (names_at + len(names) + 3) & ~3
    header = b"\x7fELF" + bytes([1, 1, 1]) + bytes(9)
    header += struct.pack("<HHIIIIIHHHHHH", 2, 40, 1, address | 1, ehsize, sh_at, 0x05000200,
                          ehsize, phsize, 1, shsize, 3, 2)
    program = struct.pack("<IIIIIIII", 1, data_at, address, address, len(image), len(image), 5,
                          0x1000)
    sections = bytes(shsize)
    sections += struct.pack("<IIIIIIIIII", 1, 1, 6, address, data_at, len(image), 0, 0, 4, 0)
    sections += struct.pack("<IIIIIIIIII", 7, 3, 0, 0, names_at, len(names), 0, 0, 1, 0)
    with open(sys.argv[3], "wb") as out:
        out.write(header + program)
        out.write(bytes(data_at - ehsize - phsize))
        out.write(image)
        out.write(names)
        out.write(bytes(sh_at - names_at - len(names)))
        out.write(sections)


main()
