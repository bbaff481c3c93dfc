#!/usr/bin/env python3
"""Reads back the screenshots of shot_samples with tools of the field and compares every pixel.

usage: check_pictures.py SHOT_SAMPLES OUTDIR

Each BMP and GIF is decoded by Pillow and by ImageMagick (identify for the format and size,
convert to raw RGB for the pixels); an 8-bit picture's palette and indices are checked through
Pillow. Each GIF's blocks are walked byte by byte and its LZW stream decoded by the small
decoder below, which also counts the clear codes.
"""
import pathlib
import struct
import subprocess
import sys

from PIL import Image

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def imagemagick(path):
    fmt = subprocess.run(["identify", "-format", "%m %w %h", str(path)], check=True,
                         capture_output=True, text=True).stdout.split()
    rgb = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return fmt[0], int(fmt[1]), int(fmt[2]), rgb


def walk_gif(data, name):
    """The GIF87a layout, the sub-block lengths and the trailer; returns the LZW bytes and size."""
    check(data[:6] == b"GIF87a", f"{name}: signature")
    width, height, flags, background, aspect = struct.unpack("<HHBBB", data[6:13])
    check((flags, background, aspect) == (0xF7, 0, 0), f"{name}: screen descriptor flags")
    pos = 13 + 768
    check(data[pos] == 0x2C, f"{name}: image separator")
    left, top, w, h, image_flags = struct.unpack("<HHHHB", data[pos + 1:pos + 10])
    check((left, top, w, h, image_flags) == (0, 0, width, height, 0), f"{name}: image descriptor")
    pos += 10
    check(data[pos] == 8, f"{name}: minimum code size")
    pos += 1
    lengths, stream = [], bytearray()
    while data[pos] != 0:
        n = data[pos]
        lengths.append(n)
        stream += data[pos + 1:pos + 1 + n]
        pos += 1 + n
    check(all(n in (251, 252) for n in lengths[:-1]), f"{name}: inner sub-blocks of 251 or 252 bytes: {set(lengths[:-1])}")
    check(1 <= lengths[-1] <= 253, f"{name}: last sub-block of 1 to 253 bytes: {lengths[-1]}")
    check(data[pos:] == b"\x00;", f"{name}: block terminator and trailer end the file")
    return bytes(stream), width, height


def lzw_decode(stream):
    """Indices and the number of clear codes of a GIF LZW stream with 8-bit pixels."""
    clear, end = 256, 257
    bitpos, size, out, clears = 0, 9, bytearray(), 0
    table, prev = None, None
    while True:
        code = 0
        for i in range(size):
            byte = stream[(bitpos + i) >> 3]
            code |= ((byte >> ((bitpos + i) & 7)) & 1) << i
        bitpos += size
        if code == clear:
            clears += 1
            table = [bytes([i]) for i in range(256)] + [b"", b""]
            size, prev = 9, None
            continue
        if code == end:
            return bytes(out), clears
        if prev is None:
            entry = table[code]
        else:
            entry = table[code] if code < len(table) else prev + prev[:1]
            table.append(prev + entry[:1])
        out += entry
        prev = entry
        if len(table) == 1 << size and size < 12:
            size += 1


def main():
    samples, outdir = sys.argv[1], pathlib.Path(sys.argv[2])
    outdir.mkdir(parents=True, exist_ok=True)
    subprocess.run([samples, str(outdir)], check=True)
    cases = sorted(p.stem for p in outdir.glob("*.txt"))
    check(len(cases) >= 7, f"cases written: {cases}")
    for name in cases:
        width, height, colours, indexed = map(int, (outdir / f"{name}.txt").read_text().split())
        rgb = (outdir / f"{name}.rgb").read_bytes()
        check(len(rgb) == width * height * 3, f"{name}: expected picture size")
        files = [outdir / f"{name}.bmp"] + ([outdir / f"{name}.gif"] if indexed else [])
        check((outdir / f"{name}.gif").exists() == bool(indexed), f"{name}: a GIF exactly when at most 256 colours")
        for path in files:
            what = f"{path.name}"
            data = path.read_bytes()
            if path.suffix == ".bmp":
                bits = struct.unpack("<H", data[28:30])[0]
                check(bits == (8 if indexed else 24), f"{what}: {bits} bits per pixel")
                offset = struct.unpack("<I", data[10:14])[0]
                check(len(data) == offset + width * height * bits // 8, f"{what}: file size")
            with Image.open(path) as image:
                check(image.size == (width, height), f"{what}: Pillow size {image.size}")
                check(image.mode == ("P" if indexed else "RGB"), f"{what}: Pillow mode {image.mode}")
                if indexed:
                    palette = (outdir / f"{name}.pal").read_bytes()
                    check(bytes(image.getpalette()[:3 * colours]) == palette[:3 * colours], f"{what}: palette")
                    check(image.tobytes() == (outdir / f"{name}.idx").read_bytes(), f"{what}: Pillow indices")
                check(image.convert("RGB").tobytes() == rgb, f"{what}: Pillow pixels")
            fmt, w, h, magick_rgb = imagemagick(path)
            expected_format = "BMP3" if path.suffix == ".bmp" else "GIF"  # BMP3: the Windows 3 BMP
            check((fmt, w, h) == (expected_format, width, height), f"{what}: identify {fmt} {w}x{h}")
            check(magick_rgb == rgb, f"{what}: ImageMagick pixels")
            if path.suffix == ".gif":
                stream, w, h = walk_gif(data, what)
                indices, clears = lzw_decode(stream)
                check(indices == (outdir / f"{name}.idx").read_bytes(), f"{what}: LZW indices")
                if name.startswith("noise_256"):
                    check(clears > 1, f"{what}: clear codes in the middle of the stream ({clears})")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(cases)} pictures checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
