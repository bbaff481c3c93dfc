"""What the disk run test sees on grabbed screens (PNG files of the whole X screen), inside the
disk browser's tree frame at L T R B (screen coordinates):

  tree SHOT L T R B               the tree is shown: most of the frame's inside is white
  machine PAGES RUNNING L T R B   the machine's screen covers the place: most of the tree's marks
                                  (the pixels of PAGES that are not white) are gone from RUNNING; the
                                  white between them is no sign, as the ST's own white is full white

Each prints the share it measured and exits with 0 when what it looks for is there, 1 when not
(2 on bad use).
"""
import sys

from PIL import Image


def pixels(name, box):
    return list(Image.open(name).convert("RGB").crop(box).getdata())


def main(argv):
    if len(argv) < 2:
        return 2
    what, names, place = argv[1], argv[2:-4], argv[-4:]
    try:
        left, top, right, bottom = (int(v) for v in place)
    except ValueError:
        return 2
    box = (left + 4, top + 4, right - 4, bottom - 4)  # inside the tree's frame
    if what == "tree" and len(names) == 1:
        shown = pixels(names[0], box)
        white = sum(p == (255, 255, 255) for p in shown) / len(shown)
        print(f"white {white:.2f}")
        return 0 if white > 0.5 else 1
    if what == "machine" and len(names) == 2:
        pages, running = pixels(names[0], box), pixels(names[1], box)
        marks = [(a, b) for a, b in zip(pages, running) if a != (255, 255, 255)]
        if not marks:
            print("no marks on the page")
            return 1
        same = sum(a == b for a, b in marks) / len(marks)
        print(f"the page's marks left {same:.2f}")
        return 0 if same < 0.5 else 1
    return 2


sys.exit(main(sys.argv))
