#!/usr/bin/python3
"""Draw Tabvane's icons and write them as .ico files.

Standard library only (run it with Debian's /usr/bin/python3):

    resources/icons/make_icons.py            write the .ico files next to this script
    resources/icons/make_icons.py --check    exit 1 when a committed .ico differs
    resources/icons/make_icons.py --png DIR  also write enlarged PNG previews

Every image is 32-bit BGRA with an AND mask (transparent where alpha is 0).
The output is byte-for-byte reproducible: no time stamps, no randomness.

Icons (the numbers are the resource ids used in Tabvane.rc):
    107 tabvane.ico           application icon: 48, 32 and 16 pixels
    108 tabvane_small.ico     small application icon: 16 and 32 pixels
    139 filter.ico            filter button in a header cell, 17 x 17 (and 21, 26, 34)
    140 filter_active_pressed.ico
    141 filter_active.ico     filter button of a column that hides rows
    142 filter_pressed.ico
    143 check_on.ico          ticked check box of the value list, 16 x 16 (and 20, 24, 32)
    144 check_off.ico         empty check box of the value list, 16 x 16
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# A tiny RGBA canvas. Colours are (r, g, b) or (r, g, b, a) with 0..255 parts.
# ---------------------------------------------------------------------------


def _rgba(colour):
    if len(colour) == 3:
        return (colour[0], colour[1], colour[2], 255)
    return tuple(colour)


class Canvas:
    SUB = 4  # supersampling per axis for the shapes that are not pixel rects

    def __init__(self, width, height):
        self.w = width
        self.h = height
        # premultiplied floats, 0..1
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, coverage=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or coverage <= 0.0:
            return
        r, g, b, a = _rgba(colour)
        a = a / 255.0 * min(coverage, 1.0)
        sr, sg, sb = r / 255.0 * a, g / 255.0 * a, b / 255.0 * a
        dr, dg, db, da = self.px[y][x]
        k = 1.0 - a
        self.px[y][x] = (sr + dr * k, sg + dg * k, sb + db * k, a + da * k)

    def rect(self, x0, y0, x1, y1, colour):
        """Fill the pixels x0..x1-1, y0..y1-1."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour, width=1):
        """A border of `width` pixels just inside x0..x1-1, y0..y1-1."""
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0 + width, x0 + width, y1 - width, colour)
        self.rect(x1 - width, y0 + width, x1, y1 - width, colour)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        n = max(1, y1 - y0 - 1)
        t0, t1 = _rgba(top), _rgba(bottom)
        for y in range(y0, y1):
            f = (y - y0) / n
            c = tuple(int(round(t0[i] + (t1[i] - t0[i]) * f)) for i in range(4))
            self.rect(x0, y, x1, y + 1, c)

    def clear(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = (0.0, 0.0, 0.0, 0.0)

    def round_corners(self, x0, y0, x1, y1, radius, edge=None):
        """Make the corner pixels of a rectangle transparent (radius 1 or 2);
        with radius 2 and an edge colour, the pixel diagonally inside each
        corner closes a one-pixel outline."""
        cut = {1: [(0, 0)], 2: [(0, 0), (1, 0), (0, 1)]}.get(radius, [])
        corners = [(x0, y0, 1, 1), (x1 - 1, y0, -1, 1), (x0, y1 - 1, 1, -1), (x1 - 1, y1 - 1, -1, -1)]
        for cx, cy, sx, sy in corners:
            for dx, dy in cut:
                self.clear(cx + sx * dx, cy + sy * dy)
            if radius == 2 and edge is not None:
                self.blend(cx + sx, cy + sy, edge)

    def shape(self, inside, colour, box=None):
        """Supersampled fill of the region where inside(x, y) is true
        (x, y in pixel units, pixel (i, j) spans i..i+1, j..j+1)."""
        s = self.SUB
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for py in range(max(0, y0), min(self.h, y1)):
            for px in range(max(0, x0), min(self.w, x1)):
                hits = 0
                for sy in range(s):
                    for sx in range(s):
                        if inside(px + (sx + 0.5) / s, py + (sy + 0.5) / s):
                            hits += 1
                if hits:
                    self.blend(px, py, colour, hits / (s * s))

    def polygon(self, points, colour):
        def inside(x, y):
            c = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > y) != (by > y):
                    if x < ax + (y - ay) * (bx - ax) / (by - ay):
                        c = not c
            return c
        self.shape(inside, colour)

    def polyline(self, points, width, colour):
        half = width / 2.0

        def dist2(x, y, a, b):
            ax, ay = a
            bx, by = b
            dx, dy = bx - ax, by - ay
            t = ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)
            t = max(0.0, min(1.0, t))
            qx, qy = ax + t * dx - x, ay + t * dy - y
            return qx * qx + qy * qy

        segs = list(zip(points, points[1:]))
        self.shape(lambda x, y: any(dist2(x, y, a, b) <= half * half for a, b in segs), colour)

    def pixels_bgra(self):
        """Straight (not premultiplied) BGRA bytes, top row first."""
        out = []
        for row in self.px:
            line = bytearray()
            for r, g, b, a in row:
                if a <= 0.0:
                    line += b"\0\0\0\0"
                    continue
                line += bytes((
                    min(255, int(round(b / a * 255))),
                    min(255, int(round(g / a * 255))),
                    min(255, int(round(r / a * 255))),
                    min(255, int(round(a * 255))),
                ))
            out.append(bytes(line))
        return out


# ---------------------------------------------------------------------------
# File formats
# ---------------------------------------------------------------------------


def ico_bytes(canvases):
    """An .ico file holding one 32-bit image per canvas."""
    images = []
    for c in canvases:
        rows = c.pixels_bgra()
        xor = b"".join(reversed(rows))  # bottom-up
        mask_stride = ((c.w + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x in range(c.w):
                if row[4 * x + 3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0,
                             len(xor) + len(mask), 0, 0, 0, 0)
        images.append((c.w, c.h, header + xor + bytes(mask)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, data in images:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    return bytes(out)


def png_bytes(canvas, scale):
    """A PNG preview, enlarged `scale` times, over a light checkerboard."""
    rows = canvas.pixels_bgra()
    raw = bytearray()
    for y in range(canvas.h * scale):
        raw.append(0)
        src = rows[y // scale]
        for x in range(canvas.w * scale):
            b, g, r, a = src[4 * (x // scale):4 * (x // scale) + 4]
            bg = 255 if ((x // 8 + y // 8) % 2) else 225
            f = a / 255.0
            raw += bytes(int(round(c * f + bg * (1 - f))) for c in (r, g, b))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", canvas.w * scale, canvas.h * scale, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# Palette (shared with the grid's header colours where it makes sense)
# ---------------------------------------------------------------------------

WHITE = (255, 255, 255)
SHEET_BORDER = (31, 95, 168)      # dark blue outline of the sheet
HEADER_BLUE = (47, 128, 209)      # column-letter strip
ROWHEAD_BLUE = (190, 214, 240)    # row-number strip
GRID_LINE = (158, 182, 206)       # the grid's own line colour
CURSOR_FILL = (255, 214, 128)     # the current cell
CURSOR_EDGE = (224, 128, 0)

BUTTON_EDGE = (158, 182, 206)
BUTTON_TOP = (255, 255, 255)
BUTTON_BOTTOM = (213, 228, 242)
PRESSED_EDGE = (96, 136, 184)
PRESSED_TOP = (176, 207, 247)
PRESSED_BOTTOM = (213, 228, 242)
GLYPH = (51, 51, 51)
FUNNEL = (31, 95, 168)

BOX_EDGE = (112, 112, 112)
BOX_TOP = (244, 244, 244)
BOX_BOTTOM = (255, 255, 255)
TICK = (31, 95, 168)


# ---------------------------------------------------------------------------
# Drawings
# ---------------------------------------------------------------------------


def app_icon(size):
    """A small spreadsheet: blue column strip, light row strip, grid lines and
    one highlighted current cell. Laid out on whole pixels so that every
    line stays sharp at 16, 32 and 48 pixels."""
    c = Canvas(size, size)
    m = {16: 0, 32: 1, 48: 2}.get(size, size // 24)          # outer margin
    bw = 2 if size >= 48 else 1                                # outline width
    x0, y0, x1, y1 = m, m + (1 if size <= 16 else size // 16), size - m, size - m - (1 if size <= 16 else size // 16)
    c.rect(x0, y0, x1, y1, WHITE)

    inner_x0, inner_y0, inner_x1, inner_y1 = x0 + bw, y0 + bw, x1 - bw, y1 - bw
    head_h = max(3, round((inner_y1 - inner_y0) * 0.26))
    rowhead_w = max(3, round((inner_x1 - inner_x0) * 0.22))
    c.rect(inner_x0, inner_y0, inner_x1, inner_y0 + head_h, HEADER_BLUE)
    c.rect(inner_x0, inner_y0 + head_h, inner_x0 + rowhead_w, inner_y1, ROWHEAD_BLUE)

    # data area: 2 columns x 3 rows separated by one-pixel grid lines
    dx0, dy0 = inner_x0 + rowhead_w, inner_y0 + head_h
    cols = [dx0 + round((inner_x1 - dx0) * k / 2) for k in range(3)]
    rows = [dy0 + round((inner_y1 - dy0) * k / 3) for k in range(4)]
    line = 1 if size < 48 else 2
    for x in cols[1:-1]:
        c.rect(x, inner_y0, x + line, inner_y1, GRID_LINE)
    for y in rows[1:-1]:
        c.rect(inner_x0, y, inner_x1, y + line, GRID_LINE)
    # row strip / data separator and header separators
    c.rect(dx0 - line, dy0, dx0, inner_y1, GRID_LINE)
    for x in cols[1:-1]:
        c.rect(x, inner_y0, x + line, dy0, (120, 170, 225))

    # current cell: second row, first data column
    cx0, cy0 = cols[0], rows[1] + line
    cx1, cy1 = cols[1], rows[2]
    c.rect(cx0, cy0, cx1, cy1, CURSOR_FILL)
    if size >= 32:
        c.frame(cx0 - 1, cy0 - 1, cx1 + 1, cy1 + 1, CURSOR_EDGE, 2 if size >= 48 else 1)
    else:
        c.frame(cx0, cy0, cx1, cy1, CURSOR_EDGE, 1)

    c.frame(x0, y0, x1, y1, SHEET_BORDER, bw)
    c.round_corners(x0, y0, x1, y1, 2 if size >= 32 else 1, SHEET_BORDER if bw == 1 else None)
    return c


def filter_button(pressed, active, size=17):
    """17 x 17 drop-down button drawn in a header cell that carries a filter,
    and the same drawn larger for screens of more than 96 DPI.
    The active variants add a funnel: the column hides rows."""
    k = size / 17
    edge = max(1, round(k))
    c = Canvas(size, size)
    if pressed:
        c.vgradient(edge, edge, size - edge, size - edge, PRESSED_TOP, PRESSED_BOTTOM)
        c.frame(0, 0, size, size, PRESSED_EDGE, edge)
    else:
        c.vgradient(edge, edge, size - edge, size - edge, BUTTON_TOP, BUTTON_BOTTOM)
        c.frame(0, 0, size, size, BUTTON_EDGE, edge)
    c.round_corners(0, 0, size, size, 1)
    shift = edge if pressed else 0
    if active:
        # funnel on the left, a small arrow on the right
        fx, fy = 2 * k + shift, 3 * k + shift
        c.polygon([(fx, fy), (fx + 8 * k, fy), (fx + 5 * k, fy + 4 * k), (fx + 5 * k, fy + 10 * k),
                   (fx + 3 * k, fy + 9 * k), (fx + 3 * k, fy + 4 * k)], FUNNEL)
        ax, ay = 10 * k + shift, 10 * k + shift
        c.polygon([(ax, ay), (ax + 5 * k, ay), (ax + 2.5 * k, ay + 2.5 * k)], GLYPH)
    else:
        ax, ay = 5.5 * k + shift, 7 * k + shift
        c.polygon([(ax, ay), (ax + 7 * k, ay), (ax + 3.5 * k, ay + 3.5 * k)], GLYPH)
    return c


def check_box(checked, size=16):
    """16 x 16 image of a 13 x 13 check box, empty or ticked, and the same
    drawn larger for screens of more than 96 DPI."""
    k = size / 16
    c = Canvas(size, size)
    c.vgradient(round(2 * k), round(2 * k), round(15 * k), round(15 * k), BOX_TOP, BOX_BOTTOM)
    c.frame(round(k), round(k), round(15 * k), round(15 * k), BOX_EDGE, max(1, round(k)))
    if checked:
        c.polyline([(4.0 * k, 8.0 * k), (6.8 * k, 10.8 * k), (12.0 * k, 4.8 * k)], 2.0 * k, TICK)
    return c


# The grid and the value list load their icons at the screen's DPI: 96, 120, 144 and 192 DPI
# each find an image drawn at their size (17 and 16 pixels at 96 DPI, rounded as the program rounds).
FILTER_SIZES = (17, 21, 26, 34)
CHECK_SIZES = (16, 20, 24, 32)

ICONS = [
    # (file name, resource id, canvases)
    ("tabvane.ico", 107, lambda: [app_icon(48), app_icon(32), app_icon(16)]),
    ("tabvane_small.ico", 108, lambda: [app_icon(16), app_icon(32)]),
    ("filter.ico", 139, lambda: [filter_button(False, False, n) for n in FILTER_SIZES]),
    ("filter_active_pressed.ico", 140, lambda: [filter_button(True, True, n) for n in FILTER_SIZES]),
    ("filter_active.ico", 141, lambda: [filter_button(False, True, n) for n in FILTER_SIZES]),
    ("filter_pressed.ico", 142, lambda: [filter_button(True, False, n) for n in FILTER_SIZES]),
    ("check_on.ico", 143, lambda: [check_box(True, n) for n in CHECK_SIZES]),
    ("check_off.ico", 144, lambda: [check_box(False, n) for n in CHECK_SIZES]),
]


def main(argv):
    check = "--check" in argv
    png_dir = None
    if "--png" in argv:
        i = argv.index("--png")
        if i + 1 >= len(argv):
            print("--png needs a directory", file=sys.stderr)
            return 2
        png_dir = argv[i + 1]
        os.makedirs(png_dir, exist_ok=True)

    stale = []
    for name, _rid, draw in ICONS:
        canvases = draw()
        data = ico_bytes(canvases)
        path = os.path.join(HERE, name)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
        if png_dir:
            for cv in canvases:
                base = os.path.splitext(name)[0]
                with open(os.path.join(png_dir, "%s_%d.png" % (base, cv.w)), "wb") as f:
                    f.write(png_bytes(cv, max(1, 256 // cv.w)))
    if stale:
        print("out of date (run %s): %s" % (os.path.relpath(__file__), ", ".join(stale)),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
