"""What the journey test sees on grabbed screens (PNG files of the whole X screen), inside the
emulated screen's window at L T R B (screen coordinates):

  desktop SHOT L T R B          the EmuTOS desktop is up: its green background fills much of the
                                window and its pointer is the arrow (while EmuTOS starts, a bare green
                                desktop shows the busy bee for many frames before the menu bar, the
                                icons and the arrow come); prints "icon X Y", the screen place of the
                                first drive icon (the top left one, floppy A), and "arrow X Y", the
                                arrow's tip
  pointer BEFORE AFTER L T R B  the ST pointer moved between the two: prints "pointer X0 Y0 X1 Y1",
                                the tip (top left black pixel) of the arrow before and after
  opened BEFORE AFTER L T R B   a window opened on the desktop: much of the green became light
  same BEFORE AFTER L T R B     the two show the same ST screen, but for the pointer
  still BEFORE AFTER L T R B    the two are the same to the pixel

Each exits with 0 when what it looks for is there, 1 when not (2 on bad use).
"""
import sys

from PIL import Image


def pixels(name, box):
    image = Image.open(name).convert("RGB").crop(box)
    return image.size, list(image.getdata())


def green(p):
    r, g, b = p
    return g > r + 40 and g > b + 40


def dark(p):
    return max(p) < 80


def light(p):
    return min(p) > 160


def bounds(points):
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    return min(xs), min(ys), max(xs), max(ys)


def dark_runs(data, w, h):
    """Each row's runs of dark pixels: {left x: length}."""
    rows = []
    for y in range(h):
        row, runs, x = data[y * w:(y + 1) * w], {}, 0
        while x < w:
            if not dark(row[x]):
                x += 1
                continue
            left = x
            while x < w and dark(row[x]):
                x += 1
            runs[left] = x - left
        rows.append(runs)
    return rows


ARROW_LINES = 6  # the tip and the lines below it that the arrow widens by a pixel each


def arrow(data, w, h):
    """The arrow pointer's tip: a dark run with nothing dark above it that the lines below widen by
    its own width each, from the same left edge (a line may take more rows than one where the
    window doubles the ST's lines). None where the screen shows no arrow."""
    rows = dark_runs(data, w, h)
    for y, runs in enumerate(rows):
        for x, width in runs.items():
            if y > 0 and dark(data[(y - 1) * w + x]):
                continue
            widths, below = [width], y + 1
            while below < h and len(widths) < ARROW_LINES:
                run = rows[below].get(x)
                if run != widths[-1]:
                    if run != widths[-1] + width:
                        break
                    widths.append(run)
                below += 1
            if len(widths) == ARROW_LINES:
                return x, y
    return None


def desktop(shot, box):
    (w, h), data = pixels(shot, box)
    greens = [(i % w, i // w) for i, p in enumerate(data) if green(p)]
    share = len(greens) / len(data)
    print(f"desktop green {share:.2f}")
    if share < 0.15:
        return 1
    tip = arrow(data, w, h)
    if tip is None:
        print("desktop: no arrow pointer yet")
        return 1
    print(f"arrow {box[0] + tip[0]} {box[1] + tip[1]}")
    left, top, right, bottom = bounds(greens)
    # The first icon: what is not green in the top left corner of the green area.
    corner = [(x, y) for y in range(top, top + (bottom - top) // 4) for x in range(left, left + (right - left) // 5)
              if not green(data[y * w + x])]
    if not corner:
        return 1
    l, t, r, b = bounds(corner)
    print(f"icon {box[0] + (l + r) // 2} {box[1] + (t + b) // 2}")
    return 0


def changes(before, after, box):
    (w, _), a = pixels(before, box)
    _, b = pixels(after, box)
    return w, a, b, [i for i, (p, q) in enumerate(zip(a, b)) if p != q]


def pointer(before, after, box):
    w, a, b, changed = changes(before, after, box)
    gone = [(i % w, i // w) for i in changed if dark(a[i])]
    come = [(i % w, i // w) for i in changed if dark(b[i])]
    print(f"pointer: {len(changed)} pixels changed")
    if not gone or not come or len(changed) > 4000:  # an arrow drawn twice, nothing more
        return 1
    x0, y0, _, _ = bounds(gone)
    x1, y1, _, _ = bounds(come)
    print(f"pointer {box[0] + x0} {box[1] + y0} {box[0] + x1} {box[1] + y1}")
    return 0


def opened(before, after, box):
    _, a, b, changed = changes(before, after, box)
    lit = sum(1 for i in changed if green(a[i]) and light(b[i]))
    share = lit / len(a)
    print(f"opened: {share:.2f} of the screen turned from green to light")
    return 0 if share > 0.06 else 1


def same(before, after, box):
    _, _, _, changed = changes(before, after, box)
    print(f"same: {len(changed)} pixels differ")
    return 0 if len(changed) <= 4000 else 1


def still(before, after, box):
    return 0 if not changes(before, after, box)[3] else 1


def main(argv):
    commands = {"desktop": (desktop, 1), "pointer": (pointer, 2), "opened": (opened, 2), "same": (same, 2),
                "still": (still, 2)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) != 2 + commands[argv[1]][1] + 4:
        print(__doc__, file=sys.stderr)
        return 2
    run, shots = commands[argv[1]]
    box = tuple(int(v) for v in argv[2 + shots:])
    return run(*argv[2:2 + shots], box)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
