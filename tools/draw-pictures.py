#!/usr/bin/env python3
"""Draws the program's own pictures: the icon (a quill over a written page, 16, 32 and 48 pixels) and
the bookmark marker (a red diamond, 16 x 16 XPM). Standard library only; the outputs are committed so
the build never runs this. Usage: python3 tools/draw-pictures.py [output folder, default src/resources]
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


def marker_colour(x, y, samples=8):
    """Average colour and coverage of pixel (x, y) of the diamond."""
    centre, radius, outline = MARK_SIZE / 2, MARK_SIZE / 2, 1.25
    total, inside = [0.0, 0.0, 0.0], 0
    for j in range(samples):
        for i in range(samples):
            sx, sy = x + (i + 0.5) / samples, y + (j + 0.5) / samples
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


def xpm_text():
    pixels = []
    for y in range(MARK_SIZE):
        row = []
        for x in range(MARK_SIZE):
            rgb, cover = marker_colour(x, y)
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
             '"%d %d %d 1",' % (MARK_SIZE, MARK_SIZE, len(colours) + 1), '"  c None",']
    for rgb in colours:
        lines.append('"%s c #%02X%02X%02X",' % ((code[rgb],) + rgb))
    lines.append("/* pixels */")
    for i, row in enumerate(pixels):
        text = "".join(" " if rgb is None else code[rgb] for rgb in row)
        lines.append('"%s"%s' % (text, "," if i + 1 < MARK_SIZE else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "resources")
    with open(os.path.join(out, "quillforge.ico"), "wb") as f:
        f.write(ico_bytes([draw_icon(n) for n in (16, 32, 48)]))
    with open(os.path.join(out, "bookmark.xpm"), "w", newline="\n") as f:
        f.write(xpm_text())


if __name__ == "__main__":
    main()
