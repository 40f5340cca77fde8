#!/usr/bin/env python3
"""Draws the program's own pictures: the icon (a quill over a written page, 16, 32 and 48 pixels), the
bookmark marker (a red diamond, XPM at 16, 24 and 32 pixels) and the toolbar strip (thirty pictures
side by side in one 32-bit bitmap, #C0C0C0 transparent, at 16, 24 and 32 pixels for 96, 144 and
192 DPI). Standard library only; the outputs are committed so the build never runs this.
Usage: python3 tools/draw-pictures.py [output folder, default src/resources]
"""
import math
import os
import struct
import sys

# ---------------------------------------------------------------------------------------------
# A small anti-aliased rasteriser: polygons are filled by sampling each pixel on a grid of
# sub-samples, and layers are laid over each other with their own colour rule.


def polygon_coverage(points, size, scale, subsamples):
    """Fraction of each pixel covered by the polygon (even-odd rule), points in drawing units."""
    pts = [(x * scale, y * scale) for x, y in points]
    cover = [[0.0] * size for _ in range(size)]
    step = 1.0 / subsamples
    weight = 1.0 / (subsamples * subsamples)
    for row in range(size * subsamples):
        sy = (row + 0.5) * step
        crossings = []
        for i, (x0, y0) in enumerate(pts):
            x1, y1 = pts[(i + 1) % len(pts)]
            if (y0 <= sy < y1) or (y1 <= sy < y0):
                crossings.append(x0 + (sy - y0) * (x1 - x0) / (y1 - y0))
        crossings.sort()
        line = cover[row // subsamples]
        for left, right in zip(crossings[0::2], crossings[1::2]):
            # Sub-sample columns whose centres lie inside [left, right).
            first = max(0, math.ceil(left / step - 0.5))
            last = min(size * subsamples - 1, math.ceil(right / step - 0.5) - 1)
            for col in range(first, last + 1):
                line[col // subsamples] += weight
    return cover


class Canvas:
    """Premultiplied RGBA pixels, composited with the 'over' rule."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(size)] for _ in range(size)]

    def fill(self, points, scale, colour, subsamples=8):
        """colour: (r, g, b) or a function of the pixel centre in drawing units giving (r, g, b)."""
        cover = polygon_coverage(points, self.size, scale, subsamples)
        for y in range(self.size):
            for x in range(self.size):
                a = min(1.0, cover[y][x])
                if a <= 0.0:
                    continue
                rgb = colour((x + 0.5) / scale, (y + 0.5) / scale) if callable(colour) else colour
                r0, g0, b0, a0 = self.px[y][x]
                self.px[y][x] = (rgb[0] / 255.0 * a + r0 * (1 - a), rgb[1] / 255.0 * a + g0 * (1 - a),
                                 rgb[2] / 255.0 * a + b0 * (1 - a), a + a0 * (1 - a))

    def rgba(self, x, y):
        r, g, b, a = self.px[y][x]
        if a <= 0.0:
            return (0, 0, 0, 0)
        return (round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a * 255))


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def inset_convex(points, distance):
    """The convex polygon moved inwards by distance (points clockwise on screen, y down)."""
    lines = []
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length  # inward normal for clockwise order
        lines.append(((x0 + nx * distance, y0 + ny * distance), (x1 - x0, y1 - y0)))
    result = []
    for i in range(n):
        (p, d), (q, e) = lines[i - 1], lines[i]
        cross = d[0] * e[1] - d[1] * e[0]
        t = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / cross
        result.append((p[0] + d[0] * t, p[1] + d[1] * t))
    return result


# ---------------------------------------------------------------------------------------------
# The icon: a written page with a folded corner and a quill lying across it, drawn in a 48-unit
# square. Page edges and text rows sit on multiples of 3 units, so they fall on whole pixels at
# 16, 32 and 48 pixels.

UNITS = 48
PAGE = [(6, 3), (30, 3), (39, 12), (39, 45), (6, 45)]
FOLD = [(30, 3), (39, 12), (30, 12)]
TEXT_ROWS = [(12, 12, 27), (18, 12, 33), (24, 12, 30), (30, 12, 33), (36, 12, 24)]  # y, x0, x1

PAGE_EDGE = hex_colour("#46505C")
PAGE_TOP = hex_colour("#FFFFFF")
PAGE_BOTTOM = hex_colour("#DDE5EE")
FOLD_FILL = hex_colour("#B7C4D2")
TEXT = hex_colour("#7F8FA3")
VANE_EDGE = hex_colour("#123A6B")
VANE_ROOT = hex_colour("#1C5FAE")
VANE_TIP = hex_colour("#63B4EE")
SHAFT = hex_colour("#F2F6FA")
NIB_DARK = hex_colour("#2E3238")
NIB_LIGHT = hex_colour("#C9A23A")


def quill_frame():
    """Shaft from the writing point to the feather's end, slightly bowed; gives point and normal at t."""
    tip, end = (12.5, 41.5), (45.0, 3.0)
    dx, dy = end[0] - tip[0], end[1] - tip[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    nx, ny = -uy, ux  # left of the direction of travel: towards the lower right on screen
    bow = -2.0        # bowed towards the upper left

    def at(t):
        b = bow * math.sin(math.pi * t)
        return (tip[0] + dx * t + nx * b, tip[1] + dy * t + ny * b)

    return at, (nx, ny), length


def vane_outline(widen):
    """The feather: wider on the upper-left side, tapering to the shaft at both ends."""
    at, (nx, ny), _ = quill_frame()
    start, stop = 0.27, 1.0
    upper, lower = [], []
    steps = 40
    for i in range(steps + 1):
        t = start + (stop - start) * i / steps
        s = (t - start) / (stop - start)
        profile = math.sin(math.pi * s ** 1.2) ** 0.7  # widest past the middle, round at the end
        wl, wr = 7.0 * profile + widen, 3.8 * profile + widen
        cx, cy = at(t)
        upper.append((cx - nx * wl, cy - ny * wl))
        lower.append((cx + nx * wr, cy + ny * wr))
    # Close the ends around the shaft so the outline also caps them.
    _, _, length = quill_frame()
    return [at(start - widen / length)] + upper + [at(stop + widen / length)] + lower[::-1]


def shaft_outline(t0, t1, half_width):
    at, (nx, ny), _ = quill_frame()
    left, right = [], []
    for i in range(21):
        t = t0 + (t1 - t0) * i / 20
        cx, cy = at(t)
        left.append((cx - nx * half_width, cy - ny * half_width))
        right.append((cx + nx * half_width, cy + ny * half_width))
    return left + right[::-1]


def nib_outline(side):
    """The metal nib, one half at a time (-1 upper-left, +1 lower-right), with a point at t = 0."""
    at, (nx, ny), _ = quill_frame()
    pts = [at(0.0)]
    for i in range(1, 9):
        t = 0.16 * i / 8
        w = 2.4 * math.sqrt(i / 8)
        cx, cy = at(t)
        pts.append((cx + side * nx * w, cy + side * ny * w))
    pts.append(at(0.16))
    return pts


def draw_icon(size):
    scale = size / UNITS
    c = Canvas(size)
    px = 1.0 / scale  # one pixel in drawing units
    # Page: an edge one pixel wide, a soft top-to-bottom light, the folded corner.
    c.fill(PAGE, scale, PAGE_EDGE)
    c.fill(inset_convex(PAGE, px), scale, lambda x, y: mix(PAGE_TOP, PAGE_BOTTOM, (y - 3) / 42))
    c.fill(FOLD, scale, PAGE_EDGE)
    c.fill(inset_convex(FOLD, px), scale, FOLD_FILL)
    row_height = 2 * px if size >= 48 else px
    for y, x0, x1 in TEXT_ROWS:
        c.fill([(x0, y), (x1, y), (x1, y + row_height), (x0, y + row_height)], scale, TEXT)
    # Quill: outlined feather, light shaft, then the nib with a gold half and a dark half.
    edge = max(0.9 * px, 1.0)
    c.fill(vane_outline(edge), scale, VANE_EDGE)

    def vane_colour(x, y):
        # Lighter towards the feather's end.
        return mix(VANE_ROOT, VANE_TIP, (46.0 - y) / 46.0 * 1.1 - 0.15)

    c.fill(vane_outline(0.0), scale, vane_colour)
    c.fill(shaft_outline(0.14, 0.97, max(0.5 * px, 0.7)), scale, SHAFT)
    c.fill(shaft_outline(0.12, 0.30, max(0.9 * px, 1.2)), scale, VANE_EDGE)
    c.fill(nib_outline(-1), scale, NIB_LIGHT)
    c.fill(nib_outline(+1), scale, NIB_DARK)
    return c


def ico_bytes(canvases):
    """A .ico file with one 32-bit image (alpha plus a matching AND mask) per canvas."""
    images = []
    for c in canvases:
        n = c.size
        xor = bytearray()
        for y in range(n - 1, -1, -1):  # bottom-up rows
            for x in range(n):
                r, g, b, a = c.rgba(x, y)
                xor += bytes((b, g, r, a))
        mask_stride = ((n + 31) // 32) * 4
        mask = bytearray()
        for y in range(n - 1, -1, -1):
            row = bytearray(mask_stride)
            for x in range(n):
                if c.rgba(x, y)[3] < 128:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append(header + bytes(xor) + bytes(mask))
    out = bytearray(struct.pack("<HHH", 0, 1, len(canvases)))
    offset = 6 + 16 * len(canvases)
    for c, data in zip(canvases, images):
        n = c.size
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# The bookmark marker: a 16 x 16 red diamond, lit from the upper left as four facets, with a dark
# red outline on a transparent ground. The editor's XPM reader takes one character per pixel and
# colours only as #RRGGBB, and treats any other colour value (here "None") as transparent.

MARK_SIZE = 16
MARK_OUTLINE = hex_colour("#6A0000")
FACETS = {  # lit from the upper left
    "upper_left": hex_colour("#FF6A5E"),
    "upper_right": hex_colour("#E2231A"),
    "lower_left": hex_colour("#C8140E"),
    "lower_right": hex_colour("#930606"),
}
HIGHLIGHT = hex_colour("#FFD0C8")
PIXEL_CODES = ".+@$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"


def marker_colour(x, y, size=MARK_SIZE, samples=8):
    """Average colour and coverage of pixel (x, y) of the diamond drawn size pixels wide. The shape is
    drawn in 16-pixel units, so every size shows the same diamond; the outline stays 1.25 units."""
    unit = size / MARK_SIZE
    x, y = x / unit, y / unit
    centre, radius, outline = MARK_SIZE / 2, MARK_SIZE / 2, 1.25
    total, inside = [0.0, 0.0, 0.0], 0
    for j in range(samples):
        for i in range(samples):
            sx, sy = x + (i + 0.5) / samples / unit, y + (j + 0.5) / samples / unit
            dx, dy = sx - centre, sy - centre
            d = abs(dx) + abs(dy)
            if d > radius:
                continue
            inside += 1
            if d > radius - outline:
                rgb = MARK_OUTLINE
            else:
                face = ("upper_" if dy < 0 else "lower_") + ("left" if dx < 0 else "right")
                rgb = FACETS[face]
                # A soft spot of light on the upper-left facet, shading off towards the edges.
                spot = math.hypot(sx - 5.2, sy - 5.2)
                rgb = mix(rgb, HIGHLIGHT, max(0.0, 1.0 - spot / 2.6) * 0.9)
                rgb = mix(rgb, MARK_OUTLINE, max(0.0, d - (radius - 3.2)) / 2.0 * 0.45)
            for k in range(3):
                total[k] += rgb[k]
    if inside == 0:
        return None, 0.0
    return tuple(v / inside for v in total), inside / (samples * samples)


def xpm_text(size=MARK_SIZE):
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            rgb, cover = marker_colour(x, y, size)
            # No partial transparency in XPM: a pixel mostly outside the diamond stays clear, and an
            # edge pixel takes the outline colour so the diamond's rim stays dark and crisp.
            if cover < 0.5:
                row.append(None)
            elif cover < 0.85:
                row.append(MARK_OUTLINE)
            else:
                row.append(tuple(int(round(v)) for v in rgb))
        pixels.append(row)
    # Colours in order of first use, so the table reads like the picture.
    colours = []
    for row in pixels:
        for rgb in row:
            if rgb is not None and rgb not in colours:
                colours.append(rgb)
    if len(colours) > len(PIXEL_CODES):
        raise SystemExit("bookmark marker: %d colours, more than the %d pixel codes" % (len(colours), len(PIXEL_CODES)))
    code = {rgb: PIXEL_CODES[i] for i, rgb in enumerate(colours)}
    lines = ["/* XPM */", "static const char *breakpoint_xpm[] = {",
             "/* columns rows colours chars-per-pixel */",
             '"%d %d %d 1",' % (size, size, len(colours) + 1), '"  c None",']
    for rgb in colours:
        lines.append('"%s c #%02X%02X%02X",' % ((code[rgb],) + rgb))
    lines.append("/* pixels */")
    for i, row in enumerate(pixels):
        text = "".join(" " if rgb is None else code[rgb] for rgb in row)
        lines.append('"%s"%s' % (text, "," if i + 1 < size else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------
# The toolbar strip: thirty 16 x 16 pictures side by side, drawn as pixel maps (one letter per
# pixel, '.' for the transparent #C0C0C0). Small pictures read best with hard, dark outlines and
# few colours, so they are drawn pixel by pixel rather than rasterised from shapes. No drawn pixel
# may be #C0C0C0 itself, or it would vanish.

TOOL_SIZE = 16
TRANSPARENT = (0xC0, 0xC0, 0xC0)
TOOL_PALETTE = {
    "K": hex_colour("#303030"),  # outlines
    "k": hex_colour("#000000"),
    "g": hex_colour("#808080"),
    "l": hex_colour("#E0E0E0"),
    "s": hex_colour("#A8ACB4"),  # metal
    "w": hex_colour("#FFFFFF"),
    "t": hex_colour("#9AA6B4"),  # text lines on paper
    "y": hex_colour("#F8D048"),  # folder front
    "Y": hex_colour("#C8962A"),  # folder back
    "n": hex_colour("#C88A44"),  # clipboard board
    "N": hex_colour("#7A4A18"),
    "b": hex_colour("#2A64C8"),
    "B": hex_colour("#123C82"),
    "c": hex_colour("#9CC8F4"),  # lens glint
    "r": hex_colour("#E82020"),
    "R": hex_colour("#8C0C0C"),
    "G": hex_colour("#28B428"),
    "D": hex_colour("#0E6A0E"),
}

TOOL_PICTURES = {
    "page": """
................
..KKKKKKKKK.....
..KwwwwwwwKK....
..KwwwwwwwKwK...
..KwwwwwwwKwwK..
..KwwwwwwwKKKKK.
..KwwwwwwwwwwwK.
..KwwwwwwwwwwwK.
..KwwwwwwwwwwwK.
..KwwwwwwwwwwwK.
..KwwwwwwwwwwwK.
..KwwwwwwwwwwwK.
..KwwwwwwwwwwwK.
..KwwwwwwwwwwwK.
..KKKKKKKKKKKKK.
................""",
    "folder": """
................
................
.KKKK...........
KYYYYK..........
KYYYYYKKKKKKK...
KYYYYYYYYYYYK...
KYYYYYYYYYYYK...
KYYYKKKKKKKKKKKK
KYYKyyyyyyyyyyyK
KYKyyyyyyyyyyyK.
KYKyyyyyyyyyyyK.
KKyyyyyyyyyyyK..
KKyyyyyyyyyyyK..
KKKKKKKKKKKKK...
................
................""",
    "floppy": """
................
.KKKKKKKKKKKKKK.
.KbbwwwwwwwwbbK.
.KbbwwwwwwwwbbK.
.KbbwttttttwbbK.
.KbbwwwwwwwwbbK.
.KbbwttttttwbbK.
.KbbwwwwwwwwbbK.
.KbbbbbbbbbbbbK.
.KbbbbbbbbbbbbK.
.KbbbssssssbbbK.
.KbbbsKKsssbbbK.
.KbbbsKKsssbbbK.
.KbbbssssssbbbK.
..KKKKKKKKKKKKK.
................""",
    "printer": """
................
....KKKKKKKK....
....KwwwwwwK....
....KwttttwK....
....KwwwwwwK....
..KKKKKKKKKKKK..
.KllllllllllllK.
.KllllllllllGlK.
.KllllllllllllK.
.KggggggggggggK.
.KgKKKKKKKKKKgK.
.KgKwwwwwwwwKgK.
.KKKwttttttwKKK.
...KwwwwwwwwK...
...KKKKKKKKKK...
................""",
    "scissors": """
................
..s.........s...
..Ks.......sK...
...Ks.....sK....
...Ks.....sK....
....Ks...sK.....
.....Ks.sK......
......KsK.......
.......K........
......RKR.......
.....RrRrR......
..RRRrR.RrRRR...
.RrrrrR.RrrrrR..
.Rr..rR.Rr..rR..
.RrrrrR.RrrrrR..
..RRRR...RRRR...""",
    "copy": """
................
KKKKKKK.........
KwwwwwKK........
KwtttwKwK.......
KwwwwwKKKK......
KwttKKKKKKK.....
KwwwKwwwwwKK....
KwttKwttttKwK...
KwwwKwwwwwKKKK..
KwttKwtttttttK..
KwwwKwwwwwwwwK..
KKKKKwtttttttK..
....KwwwwwwwwK..
....KwtttttttK..
....KwwwwwwwwK..
....KKKKKKKKKK..""",
    "clipboard": """
................
......KKKK......
..NNNKssssKNNN..
.NnnnKKKKKKnnnN.
.NnnwwwwwwwwnnN.
.NnnwttttttwnnN.
.NnnwwwwwwwwnnN.
.NnnwttttttwnnN.
.NnnwwwwwwwwnnN.
.NnnwtttttwwnnN.
.NnnwwwwwwwwnnN.
.NnnwttttttwnnN.
.NnnwwwwwwwwnnN.
.NnnnnnnnnnnnnN.
..NNNNNNNNNNNN..
................""",
    "cross": """
................
................
..RR........RR..
..RrR......RrR..
...RrR....RrR...
....RrR..RrR....
.....RrRRrR.....
......RrrR......
......RrrR......
.....RrRRrR.....
....RrR..RrR....
...RrR....RrR...
..RrR......RrR..
..RR........RR..
................
................""",
    "undo": """
................
................
................
....B...........
...BB...........
..BbBBBBBBB.....
.BbbbbbbbbbBB...
..BbBBBBBBbbbB..
...BB......BbbB.
....B.......BbB.
............BbB.
............BbB.
...........BbbB.
.........BBbbB..
.........BBBB...
................""",
    "binoculars": """
................
...KKK....KKK...
..KggK....KggK..
..KggK....KggK..
.KKKKKKKKKKKKKK.
.KgggKKggKKgggK.
KggggKKKKKKggggK
KggggK.KK.KggggK
KggggK....KggggK
KKKKKK....KKKKKK
KbcbbK....KbcbbK
KcbbbK....KcbbbK
KbbbbK....KbbbbK
KKKKKK....KKKKKK
................
................""",
    "replace": """
.KKK...KKK......
KgggKKKgggK.....
KgggKgKgggK.....
KbbbK.KbbbK.....
KbcbK.KbcbK.....
KKKKK.KKKKK.....
................
................
...........B....
...........B....
.BBB.......BBB..
....B...r..B..B.
.BBBB.rrrr.B..B.
B...B...r..B..B.
.BBBB......BBB..
................""",
    "find_page": """
KKKKKKK.........
KwwwwwKK........
KwtttwKwK.......
KwwwwwKKKK......
KwttttttwK......
KwwwwwwwwK......
KwtKKK...KKK....
KwKgggKKKgggK...
KwKgggKgKgggK...
KwKbbbK.KbbbK...
KwKbcbK.KbcbK...
KKKKKKK.KKKKK...
................
................
................
................""",
    "console": """
................
gggggggggggggggg
gbbbbbbbbbbbwwbg
gggggggggggggggg
gkkkkkkkkkkkkkkg
gkwkkkkkkkkkkkkg
gkkwkkkkkkkkkkkg
gkkkwkkkkkkkkkkg
gkkwkkkkkkkkkkkg
gkwkkwwwwkkkkkkg
gkkkkkkkkkkkkkkg
gkkkkkkkkkkkkkkg
gkkkkkkkkkkkkkkg
gggggggggggggggg
................
................""",
    "grid": """
................
KKKKKKKKKKKKKKK.
KbbbbKbbbbKbbbK.
KKKKKKKKKKKKKKK.
KwwwwKwwwwKwwwK.
KwwwwKwwwwKwwwK.
KKKKKKKKKKKKKKK.
KwwwwKwwwwKwwwK.
KwwwwKwwwwKwwwK.
KKKKKKKKKKKKKKK.
KwwwwKwwwwKwwwK.
KwwwwKwwwwKwwwK.
KKKKKKKKKKKKKKK.
................
................
................""",
    "play": """
................
...DD...........
...DGD..........
...DGGD.........
...DGGGD........
...DGGGGD.......
...DGGGGGD......
...DGGGGGGD.....
...DGGGGGGGD....
...DGGGGGGD.....
...DGGGGGD......
...DGGGGD.......
...DGGGD........
...DGGD.........
...DGD..........
...DD...........""",
    "help": """
.....BBBBBB.....
...BBbbbbbbBB...
..BbbbwwwwbbbB..
.BbbbwwbbwwbbbB.
.BbbbwwbbwwbbbB.
BbbbbbbbbwwbbbbB
BbbbbbbbwwbbbbbB
BbbbbbbwwbbbbbbB
BbbbbbbwwbbbbbbB
BbbbbbbbbbbbbbbB
.BbbbbbwwbbbbbB.
.BbbbbbwwbbbbbB.
..BbbbbbbbbbbB..
...BBbbbbbbBB...
.....BBBBBB.....
................""",
}


def tool_pixels(name):
    rows = TOOL_PICTURES[name].strip("\n").split("\n")
    if len(rows) != TOOL_SIZE or any(len(r) != TOOL_SIZE for r in rows):
        raise SystemExit("toolbar picture %s is not %d x %d" % (name, TOOL_SIZE, TOOL_SIZE))
    return [[None if ch == "." else TOOL_PALETTE[ch] for ch in row] for row in rows]


def mirrored(pixels):
    return [row[::-1] for row in pixels]


def recoloured(pixels, mapping):
    return [[mapping.get(p, p) if p is not None else None for p in row] for row in pixels]


def greyed(pixels):
    """The disabled look: the picture's lightness, pressed into a pale band of greys."""
    def grey(p):
        lum = 0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2]
        v = int(round(0x78 + lum * 0.45))
        if v == TRANSPARENT[0]:
            v += 1
        return (v, v, v)
    return [[grey(p) if p is not None else None for p in row] for row in pixels]


def darkened(pixels):
    return [[tuple(int(c * 0.55) for c in p) if p is not None else None for p in row] for row in pixels]


def toolbar_strip():
    """The thirty pictures in their fixed order; a disabled button shows its picture + 16."""
    floppy = tool_pixels("floppy")
    red_floppy = recoloured(floppy, {TOOL_PALETTE["b"]: TOOL_PALETTE["r"]})
    enabled = [tool_pixels(n) for n in ("scissors", "copy", "clipboard", "cross")] + [
        tool_pixels("undo"), mirrored(tool_pixels("undo")), tool_pixels("binoculars"), tool_pixels("replace")]
    pictures = [tool_pixels("page"), tool_pixels("folder"), floppy, tool_pixels("printer")]  # 0-3
    pictures += enabled                                                                       # 4-11
    pictures += [tool_pixels(n) for n in ("find_page", "console", "grid", "play", "help")]    # 12-16
    pictures += [red_floppy, greyed(floppy), greyed(tool_pixels("printer"))]                 # 17-19
    pictures += [greyed(p) for p in enabled]                                                  # 20-27
    pictures += [greyed(tool_pixels("play")), darkened(tool_pixels("console"))]              # 28-29
    assert len(pictures) == 30
    for p in pictures:
        for row in p:
            if TRANSPARENT in row:
                raise SystemExit("a drawn toolbar pixel is the transparent colour")
    return pictures


# ---------------------------------------------------------------------------------------------
# Larger strips for higher DPIs. The 16-pixel pictures are the drawings; 32 pixels is the Scale2x
# enlargement (each pixel becomes four, and a corner takes its neighbours' colour where two
# neighbours agree, so diagonal outlines stay one step wide and smooth instead of turning into
# stairs), and 24 pixels is the Scale3x enlargement (48) shrunk by half, each 2 x 2 block averaged
# over its drawn pixels and left clear when most of it is clear.


def scale2x(pixels):
    n = len(pixels)
    out = [[None] * (2 * n) for _ in range(2 * n)]

    def at(x, y):
        return pixels[min(max(y, 0), n - 1)][min(max(x, 0), n - 1)]

    for y in range(n):
        for x in range(n):
            p = pixels[y][x]
            a, b, c, d = at(x, y - 1), at(x + 1, y), at(x - 1, y), at(x, y + 1)
            e0 = e1 = e2 = e3 = p
            if c == a and c != d and a != b:
                e0 = a
            if a == b and a != c and b != d:
                e1 = b
            if d == c and d != b and c != a:
                e2 = c
            if b == d and b != a and d != c:
                e3 = d
            out[2 * y][2 * x], out[2 * y][2 * x + 1] = e0, e1
            out[2 * y + 1][2 * x], out[2 * y + 1][2 * x + 1] = e2, e3
    return out


def scale3x(pixels):
    n = len(pixels)
    out = [[None] * (3 * n) for _ in range(3 * n)]

    def at(x, y):
        return pixels[min(max(y, 0), n - 1)][min(max(x, 0), n - 1)]

    for y in range(n):
        for x in range(n):
            a, b, c = at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)
            d, e, f = at(x - 1, y), at(x, y), at(x + 1, y)
            g, h, i = at(x - 1, y + 1), at(x, y + 1), at(x + 1, y + 1)
            block = [e] * 9
            if b != h and d != f:
                block[0] = d if d == b else e
                block[1] = b if (d == b and e != c) or (b == f and e != a) else e
                block[2] = f if b == f else e
                block[3] = d if (d == b and e != g) or (d == h and e != a) else e
                block[5] = f if (b == f and e != i) or (h == f and e != c) else e
                block[6] = d if d == h else e
                block[7] = h if (d == h and e != i) or (h == f and e != g) else e
                block[8] = f if h == f else e
            for k in range(9):
                out[3 * y + k // 3][3 * x + k % 3] = block[k]
    return out


def halved(pixels):
    n = len(pixels) // 2
    out = [[None] * n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            drawn = [pixels[2 * y + j][2 * x + i] for j in (0, 1) for i in (0, 1)]
            drawn = [p for p in drawn if p is not None]
            if len(drawn) < 2:
                continue
            rgb = tuple(int(round(sum(p[k] for p in drawn) / len(drawn))) for k in range(3))
            if rgb == TRANSPARENT:
                rgb = (rgb[0] + 1, rgb[1] + 1, rgb[2] + 1)
            out[y][x] = rgb
    return out


def toolbar_strip_at(size):
    """The thirty pictures at 16, 24 or 32 pixels."""
    pictures = toolbar_strip()
    if size == 32:
        return [scale2x(p) for p in pictures]
    if size == 24:
        return [halved(scale3x(p)) for p in pictures]
    return pictures


def bmp_bytes(pictures):
    """One 32-bit bottom-up bitmap, pictures side by side; the transparent colour has alpha 0."""
    size = len(pictures[0])
    width, height = size * len(pictures), size
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        for p in pictures:
            for rgb in p[y]:
                if rgb is None:
                    pixels += bytes((TRANSPARENT[2], TRANSPARENT[1], TRANSPARENT[0], 0))
                else:
                    pixels += bytes((rgb[2], rgb[1], rgb[0], 255))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "resources")
    with open(os.path.join(out, "quillforge.ico"), "wb") as f:
        f.write(ico_bytes([draw_icon(n) for n in (16, 32, 48)]))
    for size, suffix in ((16, ""), (24, "-24"), (32, "-32")):
        with open(os.path.join(out, "bookmark%s.xpm" % suffix), "w", newline="\n") as f:
            f.write(xpm_text(size))
        with open(os.path.join(out, "toolbar%s.bmp" % suffix), "wb") as f:
            f.write(bmp_bytes(toolbar_strip_at(size)))


if __name__ == "__main__":
    main()
