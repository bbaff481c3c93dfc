#!/usr/bin/env python3
"""Writes a machine_run screenshot again with its pixel data compressed (zlib, level 9), the form
the golden pictures are kept in:  compress_png.py SHOT.png GOLDEN.png"""
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main(source, target):
    data = open(source, "rb").read()
    parts = list(chunks(data))
    header = next(body for kind, body in parts if kind == b"IHDR")
    pixels = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    out = data[:8] + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")
    open(target, "wb").write(out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
