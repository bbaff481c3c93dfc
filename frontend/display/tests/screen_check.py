#!/usr/bin/env python3
"""Checks Kovra on a grab of the X screen (an 8-bit binary PPM, as ImageMagick's
`import -window root -depth 8` writes it): the 800 x 548 picture, each line of the 800 x 274
frame twice, with its top-left corner at X Y, or the launcher.

  screen_check.py GRAB.ppm X Y pattern [W H]  the picture of display_pattern.s, stretched over
                                              W x H screen pixels (default 800 x 548)
  screen_check.py GRAB.ppm X Y desktop        a booted GEM desktop: a light menu bar with dark
                                              text above the desktop's fine pattern
  screen_check.py GRAB.ppm X Y launcher       the launcher bar's five coloured stripes, its
                                              client area's corner at X Y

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
    # The ST's eight levels a gun in equal steps to full intensity: of 31 (red, blue), of 63.
    def level(x, full):
        return round((x & 7) * full / 7)
    return level(word >> 8, 31), level(word >> 4, 63), level(word, 31)


def column_class(x):
    # The bar a screen column is in, None in the borders.
    return ((x - LEFT) // 32) % 16 if LEFT <= x < RIGHT else None


def line_class(y):
    # Whether a screen row is in the top half of the display, None in the borders.
    line = y // 2 - TOP_BORDER
    return line < 100 if 0 <= line < DISPLAY_LINES else None


def colour_index(column, line):
    if column is None or line is None:
        return 0
    return column if line else 15 - column


def pattern_index(x, y):
    return colour_index(column_class(x), line_class(y))


def check_pattern(pixel, stretched):
    # A stretched picture is sampled by the texture's filter: a pixel beside a bar's edge may
    # take the colour of the next picture pixel or frame line. What a pixel may show depends only
    # on the bars and lines around it: each verdict is kept for its neighbourhood and colour.
    near_x, near_y = ((-1, 0, 1), (-2, 0, 2)) if stretched else ((0,), (0,))
    columns = [tuple(column_class(x + dx) for dx in near_x) for x in range(WIDTH)]
    lines = [tuple(line_class(y + dy) for dy in near_y) for y in range(HEIGHT)]
    verdicts = {}

    def allowed(column_near, line_near, got):
        wants = {st_colour(PALETTE[colour_index(c, n)]) for c in column_near for n in line_near}
        return any(all(abs(a - b) <= 1 for a, b in zip(want, got)) for want in wants)

    wrong, first = 0, None
    for y in range(HEIGHT):
        line_near = lines[y]
        for x in range(WIDTH):
            got = rgb565(*pixel(x, y))
            key = (columns[x], line_near, got)
            right = verdicts.get(key)
            if right is None:
                right = verdicts[key] = allowed(columns[x], line_near, got)
            if not right:
                wrong += 1
                first = first or (x, y, got, st_colour(PALETTE[pattern_index(x, y)]))
    if wrong > WIDTH * HEIGHT * MAX_WRONG:
        return "%d pixels differ, the first at %d,%d: %s instead of %s (RGB565)" % ((wrong,) + first)
    print("screen_check: the pattern is there (%d pixels differ)" % wrong)
    return None


# The logo's stripes (frontend/resources/make_artwork.py): two rows each, three rows apart, from
# the bar's left edge to well past its middle.
STRIPES = [(255, 60, 60), (255, 160, 40), (250, 230, 60), (80, 210, 90), (70, 110, 255)]
STRIPE_TOP, STRIPE_STEP, STRIPE_RIGHT = 2, 3, 500


def check_launcher(pixel):
    for i, want in enumerate(STRIPES):
        for y in (STRIPE_TOP + STRIPE_STEP * i, STRIPE_TOP + STRIPE_STEP * i + 1):
            got = [rgb565(*pixel(x, y)) for x in range(0, STRIPE_RIGHT, 5)]
            right = sum(all(abs(a - b) <= 1 for a, b in zip(rgb565(*want), g)) for g in got)
            if right < len(got) * 0.95:
                return "stripe %d (row %d) is not %s: %s at its left" % (i, y, want, pixel(0, y))
    print("screen_check: the launcher's stripes are there")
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
    args = sys.argv[1:]
    if len(args) not in (4, 6) or args[3] not in ("pattern", "desktop", "launcher") or (
            len(args) == 6 and args[3] != "pattern"):
        sys.exit(__doc__)
    width, height, data = read_ppm(args[0])
    left, top = int(args[1]), int(args[2])
    shown_width, shown_height = (int(args[4]), int(args[5])) if len(args) == 6 else (WIDTH, HEIGHT)
    if left < 0 or top < 0 or left + shown_width > width or top + shown_height > height:
        sys.exit("screen_check: the area %d,%d %dx%d is not inside the %dx%d screen"
                 % (left, top, shown_width, shown_height, width, height))

    def pixel(x, y):
        # The centre of the screen pixels that picture pixel x, y is stretched over.
        sx = left + (2 * x + 1) * shown_width // (2 * WIDTH)
        sy = top + (2 * y + 1) * shown_height // (2 * HEIGHT)
        i = 3 * (sy * width + sx)
        return data[i], data[i + 1], data[i + 2]

    stretched = (shown_width, shown_height) != (WIDTH, HEIGHT)
    checks = {"pattern": lambda: check_pattern(pixel, stretched), "desktop": lambda: check_desktop(pixel),
              "launcher": lambda: check_launcher(pixel)}
    why = checks[args[3]]()
    if why:
        print("screen_check: " + why)
        sys.exit(1)


main()
