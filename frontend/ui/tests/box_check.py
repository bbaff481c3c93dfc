#!/usr/bin/env python3
"""Checks a grab of the X screen (an 8-bit binary PPM, as `import -window root -depth 8` writes
it) for boxes_above_test.sh. Rectangles are L T R B in screen pixels, right and bottom excluded.

  box_check.py GRAB.ppm box TEXT BUTTON   a message box drawn on top: the text's rectangle holds
                                          the box's light face and dark glyphs, the OK button's
                                          mostly the face, and neither any of the ST's magenta
  box_check.py GRAB.ppm magenta WINDOW    the ST's magenta screen fills the middle of the window

Exit 0 when it is there, 1 with the reason."""
import sys

MIN_FACE = 0.4   # of a rectangle: the box's face around the glyphs or the button's label
MIN_GLYPH = 30   # dark pixels of the text at the least
MIN_MAGENTA = 0.95


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("box_check: %s is not an 8-bit binary PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


def pixels(grab, rect):
    width, height, data = grab
    left, top, right, bottom = rect
    if left < 0 or top < 0 or right > width or bottom > height or left >= right or top >= bottom:
        sys.exit("box_check: %s lies outside the %dx%d screen" % (rect, width, height))
    for y in range(top, bottom):
        row = (y * width + left) * 3
        for x in range(right - left):
            yield tuple(data[row + 3 * x:row + 3 * x + 3])


def face(p):
    return min(p) >= 200 and max(p) - min(p) <= 32


def glyph(p):
    return max(p) <= 100


def magenta(p):
    return p[0] >= 160 and p[2] >= 160 and p[1] <= 80


def share(found, rect):
    return found / ((rect[2] - rect[0]) * (rect[3] - rect[1]))


def check_box(grab, text, button):
    seen = list(pixels(grab, text))
    if any(map(magenta, seen)):
        return "the ST's screen shows in the box's text"
    faces, glyphs = sum(map(face, seen)), sum(map(glyph, seen))
    if share(faces, text) < MIN_FACE or glyphs < MIN_GLYPH:
        return "no text of a box: %d face and %d glyph pixels of %d" % (faces, glyphs, len(seen))
    seen = list(pixels(grab, button))
    if any(map(magenta, seen)) or share(sum(map(face, seen)), button) < MIN_FACE:
        return "no OK button of a box"
    return None


def check_magenta(grab, window):
    left, top, right, bottom = window
    middle = (left + (right - left) // 4, top + (bottom - top) // 4, right - (right - left) // 4,
              bottom - (bottom - top) // 4)
    found = sum(map(magenta, pixels(grab, middle)))
    if share(found, middle) < MIN_MAGENTA:
        return "the window does not show the ST's magenta screen"
    return None


def main():
    args = sys.argv[1:]
    if len(args) == 10 and args[1] == "box":
        numbers = list(map(int, args[2:]))
        problem = check_box(read_ppm(args[0]), numbers[:4], numbers[4:])
    elif len(args) == 6 and args[1] == "magenta":
        problem = check_magenta(read_ppm(args[0]), list(map(int, args[2:])))
    else:
        sys.exit(__doc__)
    if problem:
        print(problem)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
