#!/usr/bin/env python3
"""Draws Kovra.exe's artwork: the launcher's logo and icon pictures, the disk pictures, the
pages' decorative icons and the program icon, as BMP and ICO files into one folder.

    make_artwork.py OUTPUT_DIR

Plain shapes and labels in a small pixel font of our own; the same input always gives the same
bytes."""
import os
import struct
import sys

# 5 x 9 glyphs: seven rows above the baseline, two below for descenders.
GLYPHS = {
    ' ': [''] * 7,
    'A': [' ### ', '#   #', '#   #', '#####', '#   #', '#   #', '#   #'],
    'D': ['#### ', '#   #', '#   #', '#   #', '#   #', '#   #', '#### '],
    'I': ['#####', '  #  ', '  #  ', '  #  ', '  #  ', '  #  ', '#####'],
    'K': ['#   #', '#  # ', '# #  ', '##   ', '# #  ', '#  # ', '#   #'],
    'M': ['#   #', '## ##', '# # #', '# # #', '#   #', '#   #', '#   #'],
    'N': ['#   #', '##  #', '# # #', '#  ##', '#   #', '#   #', '#   #'],
    'O': [' ### ', '#   #', '#   #', '#   #', '#   #', '#   #', ' ### '],
    'Q': [' ### ', '#   #', '#   #', '#   #', '# # #', '#  # ', ' ## #'],
    'R': ['#### ', '#   #', '#   #', '#### ', '# #  ', '#  # ', '#   #'],
    'S': [' ####', '#    ', '#    ', ' ### ', '    #', '    #', '#### '],
    'V': ['#   #', '#   #', '#   #', '#   #', '#   #', ' # # ', '  #  '],
    'b': ['#    ', '#    ', '#### ', '#   #', '#   #', '#   #', '#### '],
    'c': ['', '', ' ####', '#    ', '#    ', '#    ', ' ####'],
    'd': ['    #', '    #', ' ####', '#   #', '#   #', '#   #', ' ####'],
    'e': ['', '', ' ### ', '#   #', '#####', '#    ', ' ####'],
    'g': ['', '', ' ####', '#   #', '#   #', '#   #', ' ####', '    #', ' ### '],
    'i': ['  #  ', '', ' ##  ', '  #  ', '  #  ', '  #  ', ' ### '],
    'k': ['#    ', '#    ', '#  # ', '# #  ', '##   ', '# #  ', '#  # '],
    'n': ['', '', '#### ', '#   #', '#   #', '#   #', '#   #'],
    'o': ['', '', ' ### ', '#   #', '#   #', '#   #', ' ### '],
    'p': ['', '', '#### ', '#   #', '#   #', '#   #', '#### ', '#    ', '#    '],
    'r': ['', '', '# ## ', '##  #', '#    ', '#    ', '#    '],
    's': ['', '', ' ####', '#    ', ' ### ', '    #', '#### '],
    't': [' #   ', ' #   ', '#### ', ' #   ', ' #   ', ' #  #', '  ## '],
    'u': ['', '', '#   #', '#   #', '#   #', '#  ##', ' ## #'],
}
GLYPH_W, GLYPH_H = 5, 9

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
BLUE = (70, 110, 255)
LAVENDER = (200, 200, 255)


class Picture:
    def __init__(self, width, height, colour=BLACK):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]
        self.opaque = [[True] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour
            self.opaque[y][x] = True

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1):
            self.put(x, y0, colour)
            self.put(x, y1 - 1, colour)
        for y in range(y0, y1):
            self.put(x0, y, colour)
            self.put(x1 - 1, y, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def text(self, x, y, label, colour, scale):
        for ch in label:
            for row, bits in enumerate(GLYPHS[ch]):
                for col, bit in enumerate(bits):
                    if bit == '#':
                        self.fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour)
            x += (GLYPH_W + 1) * scale

    def clear_outside(self, inside):
        """Makes every pixel for which inside(x, y) is false transparent (icons)."""
        for y in range(self.height):
            for x in range(self.width):
                if not inside(x, y):
                    self.pixels[y][x] = BLACK
                    self.opaque[y][x] = False


def text_width(label, scale):
    return len(label) * (GLYPH_W + 1) * scale - scale


def bmp_bytes(picture):
    """24-bit bottom-up BMP."""
    stride = (picture.width * 3 + 3) & ~3
    rows = b''
    for y in reversed(range(picture.height)):
        row = b''.join(bytes((b, g, r)) for (r, g, b) in picture.pixels[y])
        rows += row + b'\0' * (stride - len(row))
    header = struct.pack('<IiiHHIIiiII', 40, picture.width, picture.height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    return b'BM' + struct.pack('<IHHI', offset + len(rows), 0, 0, offset) + header + rows


def ico_bytes(pictures):
    """ICO of 32-bit images with their AND masks."""
    images = []
    for p in pictures:
        xor = b''.join(bytes((b, g, r, 255 if p.opaque[y][x] else 0))
                       for y in reversed(range(p.height)) for x, (r, g, b) in enumerate(p.pixels[y]))
        mask_stride = ((p.width + 31) // 32) * 4
        mask = b''
        for y in reversed(range(p.height)):
            bits = bytearray(mask_stride)
            for x in range(p.width):
                if not p.opaque[y][x]:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        header = struct.pack('<IiiHHIIiiII', 40, p.width, p.height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append(header + xor + mask)
    directory = struct.pack('<HHH', 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    entries = b''
    for p, image in zip(pictures, images):
        entries += struct.pack('<BBBBHHII', p.width % 256, p.height % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b''.join(images)


def label_picture(width, height, label, colour):
    p = Picture(width, height)
    scale = 2
    x = (width - text_width(label, scale)) // 2
    y = (height - 7 * scale) // 2 - 1
    p.text(x, y, label, colour, scale)
    return p


def logo():
    p = Picture(800, 64)
    stripes = [(255, 60, 60), (255, 160, 40), (250, 230, 60), (80, 210, 90), (70, 110, 255)]
    name_x = 800 - 12 - text_width('KOVRA', 2)
    for i, colour in enumerate(stripes):
        p.fill(0, 2 + 3 * i, name_x - 10, 4 + 3 * i, colour)
    p.text(name_x, 2, 'KOVRA', WHITE, 2)
    p.fill(0, 62, 800, 64, (40, 40, 90))
    return p


def floppy(marked_empty):
    p = Picture(96, 96)
    body = (60, 60, 70) if marked_empty else (40, 70, 160)
    p.fill(4, 4, 92, 92, body)
    p.fill(24, 4, 72, 34, (190, 190, 200))   # shutter
    p.fill(56, 8, 66, 30, body)              # shutter window
    p.fill(16, 46, 80, 88, (235, 235, 235))  # label
    p.fill(78, 78, 90, 90, BLACK)            # write-protect corner
    if marked_empty:
        p.text(48 - text_width('NO', 1) // 2, 52, 'NO', (200, 0, 0), 1)
        p.text(48 - text_width('DISK', 1) // 2, 64, 'DISK', (200, 0, 0), 1)
    return p


def decoration():
    p = Picture(180, 140)
    for i in range(0, 140, 4):
        shade = 40 + i
        p.fill(0, i, 180, i + 2, (shade // 4, shade // 4, min(255, shade)))
    p.text(90 - text_width('KOVRA', 3) // 2, 55, 'KOVRA', LAVENDER, 3)
    return p


def symbol_icon(size, colour, shape):
    p = Picture(size, size)
    c = size // 2
    if shape == 'disc':
        p.disc(c, c, c - 2, colour)
        p.disc(c, c, size // 6, BLACK)
        return p, lambda x, y: (x - c) ** 2 + (y - c) ** 2 <= (c - 2) ** 2
    if shape == 'square':
        p.fill(2, 2, size - 2, size - 2, colour)
        p.frame(2, 2, size - 2, size - 2, WHITE)
        return p, lambda x, y: 2 <= x < size - 2 and 2 <= y < size - 2
    if shape == 'folder':
        p.fill(1, size // 4, size // 2, size // 3 + 1, colour)
        p.fill(1, size // 3, size - 1, size - 2, colour)
        return p, lambda x, y: (size // 3 <= y < size - 2 and 1 <= x < size - 1) or (size // 4 <= y and x < size // 2 and 1 <= x and y < size - 2)
    raise ValueError(shape)


def icon(shape, colour):
    pictures = []
    for size in (32, 16):
        p, inside = symbol_icon(size, colour, shape)
        p.clear_outside(inside)
        pictures.append(p)
    return ico_bytes(pictures)


def program_icon():
    pictures = []
    for size in (32, 16):
        p = Picture(size, size, (40, 70, 160))
        scale = 2 if size == 32 else 1
        p.text((size - text_width('K', scale)) // 2, (size - 7 * scale) // 2, 'K', WHITE, scale)
        pictures.append(p)
    return ico_bytes(pictures)


LAUNCHER_ICONS = [  # file stem, label, width, height
    ('debug', 'Debug', 83, 28),
    ('disk', 'Disk Menu', 133, 25),
    ('options', 'Options', 98, 28),
    ('record', 'Record', 92, 25),
    ('run', 'Run', 49, 25),
    ('quit', 'Quit', 51, 28),
]

DECORATIVE_ICONS = [  # file stem, shape, colour
    ('tree_drive', 'square', (150, 150, 160)),
    ('tree_folder', 'folder', (230, 200, 80)),
    ('tree_archive', 'folder', (200, 120, 60)),
    ('disk_tree_title', 'folder', (230, 200, 80)),
    ('disk_list_title', 'square', (40, 70, 160)),
    ('opt_graphics', 'square', (70, 110, 255)),
    ('opt_startup', 'disc', (80, 210, 90)),
    ('opt_emulation', 'square', (255, 160, 40)),
    ('opt_joystick', 'disc', (255, 60, 60)),
    ('opt_sound', 'disc', (250, 230, 60)),
    ('opt_debug', 'square', (200, 200, 255)),
]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {'logo.bmp': bmp_bytes(logo()),
             'disk_inserted.bmp': bmp_bytes(floppy(False)),
             'disk_empty.bmp': bmp_bytes(floppy(True)),
             'tools_decoration.bmp': bmp_bytes(decoration()),
             'kovra.ico': program_icon()}
    for stem, label, width, height in LAUNCHER_ICONS:
        files[stem + '_lit.bmp'] = bmp_bytes(label_picture(width, height, label, WHITE))
        files[stem + '_unlit.bmp'] = bmp_bytes(label_picture(width, height, label, BLUE))
    for stem, shape, colour in DECORATIVE_ICONS:
        files[stem + '.ico'] = icon(shape, colour)
    for name, data in files.items():
        path = os.path.join(out, name)
        with open(path + '.new', 'wb') as f:
            f.write(data)
        os.replace(path + '.new', path)


if __name__ == '__main__':
    main()
