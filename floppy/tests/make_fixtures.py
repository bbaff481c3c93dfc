#!/usr/bin/env python3
"""Writes the floppy tests' fixtures: zip archives made with zipfile (some patched after writing,
some holding deflate streams written bit by bit), the raw contents of their members, raw deflate
streams (seeds of the image fuzzer), and an MSA image made by Pellow.

make_fixtures.py <output folder> <pellow program> <blank ST image>
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

out, pellow, blank = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(out, exist_ok=True)


def structured(size, seed):
    rng = random.Random(seed)
    words = [b"SECTOR", b"TRACK", b"\xe5" * 7, b"\x00" * 40, b"boot", b"FAT12 ", b"\xff\xfe"]
    data = bytearray()
    while len(data) < size:
        data += rng.choice(words) if rng.random() < 0.8 else bytes([rng.randrange(256)])
    return bytes(data[:size])


def noise(size, seed):
    return random.Random(seed).randbytes(size)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def make_zip(name, members, **options):
    path = os.path.join(out, name)
    with zipfile.ZipFile(path, "w") as z:
        for member, data, method in members:
            info = zipfile.ZipInfo(member, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data, **options)
    return path


def patch_local_header(path, offset, fmt, value):
    """Overwrites a field of the first local header."""
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(struct.pack(fmt, value))


stored = zipfile.ZIP_STORED
deflated = zipfile.ZIP_DEFLATED
small = structured(5000, 1)
medium = structured(100000, 2)
large = noise(150000, 3) + structured(150000, 4)
blank_image = open(blank, "rb").read()
write("small.bin", small)
write("medium.bin", medium)
write("large.bin", large)

make_zip("members.zip", [
    ("../evil.st", small, stored),
    ("sub/inner.st", small, stored),
    ("c:drive.st", small, stored),
    ("back\\slash.st", small, stored),
    ("dots..st", small, stored),
    ("DISK1.MSA", small, stored),
    ("disk2.st", medium, deflated),
    ("large.st", large, deflated),
    ("blank.st", blank_image, deflated),
    ("games/", b"", stored),
    ("games/side b.st", small, stored),
    ("games/../escape.st", small, stored),
])
make_zip("empty_member.zip", [("empty.st", b"", deflated)])
make_zip("readme_first.zip", [("readme.txt", b"Read me first.\r\n" * 3, stored), ("disk.st", blank_image, deflated)])

# CRC-32 at offset 14 of the local header.
for name, method in (("badcrc_deflated.zip", deflated), ("badcrc_stored.zip", stored)):
    path = make_zip(name, [("disk.st", blank_image, method)])
    patch_local_header(path, 14, "<I", zipfile.crc32(blank_image) ^ 1)

with zipfile.ZipFile(os.path.join(out, "zip64.zip"), "w") as z:
    with z.open(zipfile.ZipInfo("disk.st", date_time=(2020, 1, 1, 0, 0, 0)), "w", force_zip64=True) as f:
        f.write(small)

# Uncompressed size at offset 22: 20 MB declared for a small stored member.
path = make_zip("huge.zip", [("disk.st", small, stored)])
patch_local_header(path, 22, "<I", 20 * 1024 * 1024)
patch_local_header(path, 18, "<I", 20 * 1024 * 1024)
# Flags at offset 6: bit 0, encrypted.
path = make_zip("encrypted.zip", [("disk.st", small, stored)])
patch_local_header(path, 6, "<H", 1)
make_zip("bzip2.zip", [("disk.st", small, zipfile.ZIP_BZIP2)])



class Unseekable:
    """A file that can only be written forward, as a pipe: zipfile then puts each member's sizes
    and CRC-32 in a data descriptor after its data (flag bit 3)."""

    def __init__(self, f):
        self.f = f

    def write(self, data):
        return self.f.write(data)

    def flush(self):
        self.f.flush()


def make_streamed_zip(name, members):
    path = os.path.join(out, name)
    with open(path, "wb") as f:
        with zipfile.ZipFile(Unseekable(f), "w") as z:
            for member, data, method in members:
                info = zipfile.ZipInfo(member, date_time=(2020, 1, 1, 0, 0, 0))
                info.compress_type = method
                z.writestr(info, data)
    return path


make_streamed_zip("streamed.zip", [("first.st", medium, deflated), ("blank.st", blank_image, deflated)])
make_streamed_zip("streamed_stored.zip", [("disk.st", small, stored)])
# Streamed members of 16 MB each, which a walk inflates to find their ends: the third is beyond the
# 32 MB one walk inflates. And one streamed member over 16 MB. In a folder of their own: each costs
# a walk that much work, too much for a fuzzer's seed.
os.makedirs(os.path.join(out, "inflating"), exist_ok=True)
sixteen_mb = bytes(16 * 1024 * 1024)
make_streamed_zip("inflating/streamed_budget.zip", [(name, sixteen_mb, deflated) for name in ("a.st", "b.st", "c.st")])
make_streamed_zip("inflating/streamed_huge.zip", [("huge.st", sixteen_mb + bytes(512), deflated)])

class DeflateBits:
    """Deflate's bit fields, least significant bit first; Huffman codes most significant first."""

    def __init__(self):
        self.value = 0
        self.count = 0

    def bits(self, value, count):
        self.value |= value << self.count
        self.count += count

    def code(self, code, length):
        self.bits(int(format(code, "0%db" % length)[::-1], 2), length)

    def done(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]


def dynamic_block_header(literal_lengths):
    """A final dynamic block's header giving these literal/length code lengths (one or two
    different ones) and no distance code. Its code-length code is the complete one of the lengths
    used, canonical: the shortest code first, then by symbol."""
    used = sorted(set(literal_lengths) | {0})
    code_of = dict(zip(used, {2: [(0, 1), (1, 1)], 3: [(0, 1), (2, 2), (3, 2)]}[len(used)]))
    order_count = max(CODE_LENGTH_ORDER.index(length) for length in used) + 1
    w = DeflateBits()
    w.bits(1, 1)  # final
    w.bits(2, 2)  # dynamic
    w.bits(len(literal_lengths) - 257, 5)
    w.bits(0, 5)  # one distance code length
    w.bits(order_count - 4, 4)
    for symbol in CODE_LENGTH_ORDER[:order_count]:
        w.bits(code_of[symbol][1] if symbol in code_of else 0, 3)
    for length in literal_lengths + [0]:
        w.code(*code_of[length])
    return w.done()


# Literal/length codes that are all longer than the decoder's first table level and leave most of
# the code space unused: a table builder that sized its local tables by the shortest code wrote past
# them. Each as a plain member and as a streamed one (bit 3), which a walk inflates to step past.
for name, lengths in (("long_codes", [10] * 140 + [11] * 146), ("all_15", [15] * 286)):
    stream = dynamic_block_header(lengths)
    for streamed in (False, True):
        path = (make_streamed_zip if streamed else make_zip)(
            "%s%s.zip" % (name, "_streamed" if streamed else ""), [("disk.st", stream, stored)])
        patch_local_header(path, 8, "<H", 8)  # the method: deflated


# Raw deflate streams, the image fuzzer's seeds for its deflate reader: dynamic, fixed-code and
# stored blocks.
for name, data, level, strategy in (("medium.deflate", medium, 9, zlib.Z_DEFAULT_STRATEGY),
                                    ("small_fixed.deflate", small, 6, zlib.Z_FIXED),
                                    ("small_huffman.deflate", small, 6, zlib.Z_HUFFMAN_ONLY),
                                    ("small_stored.deflate", small[:2000], 0, zlib.Z_DEFAULT_STRATEGY)):
    packer = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy)
    write(name, packer.compress(data) + packer.flush())



folder = os.path.join(out, "pellow_disk")
shutil.rmtree(folder, ignore_errors=True)
os.makedirs(os.path.join(folder, "GAMES"))
write("pellow_disk/README.TXT", b"A disk made by Pellow.\r\n" * 40)
write("pellow_disk/GAMES/DATA.BIN", noise(30000, 5))
write("pellow_disk/GAMES/ZEROS.BIN", bytes(20000))
subprocess.run([pellow, folder], check=True, stdout=subprocess.DEVNULL)
