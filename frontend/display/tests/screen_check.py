#!/usr/bin/env python3
"""Checks Kovra's client area in a grab of the X screen (an 8-bit binary PPM, as ImageMagick's
`import -window root -depth 8` writes it): the 800 x 548 picture, each line of the 800 x 274
frame twice.

  screen_check.py GRAB.ppm X Y pattern   the picture of display_pattern.s
  screen_check.py GRAB.ppm X Y desktop   a booted GEM desktop: a light menu bar with dark text
                                         above the desktop's fine pattern

Colours are compared at the frame's RGB565 precision, within one step, so that a 16-bit and a
24-bit screen give the same verdict. Exit 0 when the picture is there, 1 with the reason."""
import sys

WIDTH, HEIGHT = 800, 548
LEFT, RIGHT = 80, 720          # the 320 low-resolution pixels, doubled
TOP_BORDER, DISPLAY_LINES = 29, 200
PALETTE = [0x742, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077, 0x777,
           0x300, 0x030, 0x003, 0x330, 0x303, 0x033, 0x000, 0x444]
MAX_WRONG = 0.01               # a few pixels at the bars' edges may be sampled either way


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
        sys.exit("screen_check: %s is not an 8-bit binary PPM" % path)
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def rgb565(r, g, b):
    return r >> 3, g >> 2, b >> 3


def st_colour(word):
    # The renderer's colour table for a 3-bit ST colour: each step 4 of 31 (red, blue), 8 of 63.
    return ((word >> 8) & 7) * 4, ((word >> 4) & 7) * 8, (word & 7) * 4


def pattern_index(x, y):
    line = y // 2 - TOP_BORDER
    if line < 0 or line >= DISPLAY_LINES or x < LEFT or x >= RIGHT:
        return 0
    colour = ((x - LEFT) // 32) % 16
    return colour if line < 100 else 15 - colour


def check_pattern(pixel):
    wrong, first = 0, None
    for y in range(HEIGHT):
        for x in range(WIDTH):
            want = st_colour(PALETTE[pattern_index(x, y)])
            got = rgb565(*pixel(x, y))
            if any(abs(a - b) > 1 for a, b in zip(want, got)):
                wrong += 1
                first = first or (x, y, got, want)
    if wrong > WIDTH * HEIGHT * MAX_WRONG:
        return "%d pixels differ, the first at %d,%d: %s instead of %s (RGB565)" % ((wrong,) + first)
    print("screen_check: the pattern is there (%d pixels differ)" % wrong)
    return None


def luma(p):
    return (p[0] * 30 + p[1] * 59 + p[2] * 11) // 100


def check_desktop(pixel):
    rows = HEIGHT // 2
    light = [[luma(pixel(x, 2 * r)) >= 160 for x in range(LEFT, RIGHT)] for r in range(rows)]
    dark = [sum(luma(pixel(x, 2 * r)) < 96 for x in range(LEFT, RIGHT)) for r in range(rows)]
    width = RIGHT - LEFT

    def pattern_row(r):
        changes = sum(light[r][i] != light[r][i - 1] for i in range(1, width))
        return changes >= width // 8 and width // 5 <= sum(light[r]) <= width * 4 // 5

    top = next((r for r in range(rows) if all(pattern_row(v) for v in range(r, min(rows, r + 40)))), None)
    if top is None:
        return "no desktop pattern of 40 rows"
    rule = top - 1
    while rule >= 0 and not dark[rule]:
        rule -= 1
    menu = [r for r in range(rule - 1, -1, -1) if sum(light[r]) >= width * 7 // 10]
    text = [r for r in menu if dark[r] >= 8]
    if rule < 0 or len(menu) < 8 or len(text) < 4:
        return "no light menu bar with dark text above the desktop (desktop from frame row %d)" % top
    print("screen_check: desktop from frame row %d, menu bar of %d rows" % (top, len(menu)))
    return None


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in ("pattern", "desktop"):
        sys.exit(__doc__)
    width, height, data = read_ppm(sys.argv[1])
    left, top = int(sys.argv[2]), int(sys.argv[3])
    if left < 0 or top < 0 or left + WIDTH > width or top + HEIGHT > height:
        sys.exit("screen_check: the client area %d,%d is not inside the %dx%d screen" % (left, top, width, height))

    def pixel(x, y):
        i = 3 * ((top + y) * width + left + x)
        return data[i], data[i + 1], data[i + 2]

    why = (check_pattern if sys.argv[4] == "pattern" else check_desktop)(pixel)
    if why:
        print("screen_check: " + why)
        sys.exit(1)


main()
