#!/usr/bin/env python3
"""Draws the game's sprite textures into content/Textures as PNG files: coins,
fuel can, flags and props, the ground strip and the backdrop hills, the
vehicles' parts (Textures/Vehicles) and the driver's body parts for each style
(Textures/Driver/<style>). Deterministic; run it after changing a look. Only
the Python standard library is used."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Textures")


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coverage(d, edge):
    """Anti-aliased inside test: 1 inside, 0 outside, a one-pixel ramp."""
    return max(0.0, min(1.0, edge - d + 0.5))


def coin(name, light, dark):
    size = 64
    c = (size - 1) / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - c, y - c
            d = math.hypot(dx, dy)
            a = coverage(d, 30.5)
            if d > 26:
                col = dark  # rim
            else:
                # Face lit from the top left, with an embossed ring.
                t = 0.5 + 0.5 * (-(dx + dy) / 37.0)
                col = mix(dark, light, max(0.0, min(1.0, t)))
                if 17 < d < 20:
                    col = mix(col, dark, 0.55)
            # Small shine.
            sd = math.hypot(dx + 10, dy + 10)
            if sd < 6:
                col = mix(col, (1, 1, 1), 0.6 * (1 - sd / 6))
            row.append(col + (a,))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), size, size, rows)


def fuel_can():
    w, h = 56, 72
    red, dark, cap = (0.86, 0.13, 0.12), (0.55, 0.06, 0.06), (0.95, 0.82, 0.2)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            a = 0.0
            col = red
            # Body with rounded corners.
            bx0, by0, bx1, by1, r = 4, 14, w - 5, h - 3, 7
            qx = min(max(x, bx0 + r), bx1 - r)
            qy = min(max(y, by0 + r), by1 - r)
            d = math.hypot(x - qx, y - qy)
            if bx0 <= x <= bx1 and by0 <= y <= by1:
                a = coverage(d, r)
            # Handle on top.
            if 12 <= x <= 30 and 4 <= y <= 14 and not (17 <= x <= 25 and 8 <= y <= 14):
                a, col = 1.0, dark
            # Spout.
            if 36 <= x <= 44 and 2 <= y <= 15:
                a, col = 1.0, cap
            if a > 0 and col == red:
                # Embossed cross and a little shading.
                if abs((x - 28) - (y - 42) * 0.8) < 2.5 or abs((x - 28) + (y - 42) * 0.8) < 2.5:
                    if 10 < x < w - 10 and 22 < y < h - 10:
                        col = dark
                col = mix(col, (1, 1, 1), 0.25 * max(0.0, 1 - x / 20.0))
            row.append(col + (a,))
        rows.append(row)
    write_png(os.path.join(OUT, "fuel_can.png"), w, h, rows)


def flag(name, a_col, b_col):
    w, h = 64, 40
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            wave = 3 * math.sin(x / 9.0)
            yy = y - wave
            inside = 2 <= yy <= h - 3
            square = (int(x // 8) + int(yy // 8)) % 2 == 0
            col = a_col if square else b_col
            row.append(col + (1.0 if inside else 0.0,))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), w, h, rows)


def post():
    w, h = 8, 128
    rows = [[(0.85, 0.85, 0.88, 1.0) if 1 <= x <= 6 else (0.5, 0.5, 0.55, 1.0) for x in range(w)] for _ in range(h)]
    write_png(os.path.join(OUT, "flag_post.png"), w, h, rows)


def shape_image(w, h, shade):
    """shade(x, y) gives (r, g, b, a) or None for empty; y counts from the bottom."""
    rows = []
    for yy in range(h):
        y = h - 1 - yy
        row = []
        for x in range(w):
            c = shade(x, y)
            row.append(c if c else (0, 0, 0, 0))
        rows.append(row)
    return rows


def pine():
    w, h = 128, 256
    dark, light, trunk = (0.10, 0.36, 0.18), (0.20, 0.55, 0.26), (0.42, 0.27, 0.14)

    def shade(x, y):
        cx = w / 2
        if abs(x - cx) < 7 and y < 40:
            return trunk + (1.0,)
        # Three stacked tiers, each a triangle wider at its foot.
        for foot, top, half in ((30, 130, 60), (95, 190, 46), (150, 252, 32)):
            if foot <= y <= top:
                t = (y - foot) / (top - foot)
                width = half * (1 - t)
                d = abs(x - cx)
                if d <= width:
                    a = coverage(d, width)
                    col = mix(dark, light, max(0.0, min(1.0, 0.3 + (cx - x) / (2 * half) + 0.3 * (1 - t))))
                    return col + (a,)
        return None

    write_png(os.path.join(OUT, "pine.png"), w, h, shape_image(w, h, shade))


def birch():
    w, h = 128, 256
    bark, mark, leaf, leaf2 = (0.93, 0.92, 0.88), (0.15, 0.15, 0.15), (0.42, 0.70, 0.22), (0.58, 0.82, 0.30)

    def shade(x, y):
        cx = w / 2
        blobs = ((64, 180, 48), (38, 150, 32), (92, 152, 32), (64, 222, 32))
        for bx, by, r in blobs:
            d = math.hypot(x - bx, y - by)
            if d <= r:
                col = mix(leaf, leaf2, max(0.0, min(1.0, 0.5 + ((bx - x) + (y - by)) / (2.5 * r))))
                return col + (coverage(d, r),)
        if abs(x - cx) < 6 and y < 170:
            col = mark if (y // 9) % 3 == 0 and (x + y // 9) % 4 < 2 else bark
            return col + (1.0,)
        return None

    write_png(os.path.join(OUT, "birch.png"), w, h, shape_image(w, h, shade))


def bush():
    w, h = 128, 72
    dark, light = (0.16, 0.44, 0.16), (0.36, 0.66, 0.24)

    def shade(x, y):
        for bx, by, r in ((40, 28, 28), (78, 32, 32), (104, 22, 20), (60, 44, 24)):
            d = math.hypot(x - bx, y - by)
            if d <= r and y >= 2:
                col = mix(dark, light, max(0.0, min(1.0, 0.4 + (y - by) / (2.0 * r) + (bx - x) / (4.0 * r))))
                return col + (coverage(d, r),)
        return None

    write_png(os.path.join(OUT, "bush.png"), w, h, shape_image(w, h, shade))


def rock():
    w, h = 96, 64
    dark, light = (0.40, 0.41, 0.44), (0.70, 0.71, 0.74)

    def shade(x, y):
        # A lumpy half ellipse.
        nx = (x - w / 2) / (w / 2 - 2)
        top = (h - 6) * max(0.0, 1 - nx * nx) ** 0.5 * (0.85 + 0.15 * math.sin(x / 7.0))
        if 0 <= y <= top:
            col = mix(dark, light, max(0.0, min(1.0, 0.3 + y / (h * 1.4) - nx * 0.3)))
            return col + (coverage(y, top),)
        return None

    write_png(os.path.join(OUT, "rock.png"), w, h, shape_image(w, h, shade))


# ---------------------------------------------------------------------------
# Vector-style pictures (vehicles, driver): shapes given as signed distance
# functions in pixel coordinates (y up), filled with a shading function and
# drawn with a dark outline, anti-aliased over one pixel.

VEHICLES = os.path.join(OUT, "Vehicles")
DRIVER = os.path.join(OUT, "Driver")
OUTLINE = (0.12, 0.10, 0.12)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * w for _ in range(h)]

    def blend(self, x, y, col, a):
        if a <= 0.0:
            return
        r0, g0, b0, a0 = self.px[y][x]
        out = a + a0 * (1 - a)
        if out <= 0:
            return
        k = a / out
        self.px[y][x] = (r0 + (col[0] - r0) * k, g0 + (col[1] - g0) * k, b0 + (col[2] - b0) * k, out)

    def shape(self, sdf, fill, outline=1.6, line=OUTLINE, bbox=None, alpha=1.0):
        """fill: a colour or f(x, y, d) giving one; outline: line width in pixels."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(x1) + 1)):
                fx, fy = x + 0.5, y + 0.5
                d = sdf(fx, fy)
                cover = max(0.0, min(1.0, 0.5 - d))
                if cover <= 0.0:
                    continue
                col = fill(fx, fy, d) if callable(fill) else fill
                if outline > 0:
                    inner = max(0.0, min(1.0, 0.5 - (d + outline)))
                    col = mix(line, col, inner)
                self.blend(x, y, col, cover * alpha)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, self.w, self.h, [self.px[self.h - 1 - r] for r in range(self.h)])


def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_box(cx, cy, hw, hh, r=0.0):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def sd_segment(ax, ay, bx, by, r):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return f


def sd_polygon(points, r=0.0):
    """Signed distance to a closed polygon, rounded by r (points shrink by r first)."""
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            d = min(d, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return (-d if inside else d) - r
    return f


def sd_union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sd_cut(f, *holes):
    return lambda x, y: max(f(x, y), *(-h(x, y) for h in holes))


def shaded(base, top=0.22, bottom=0.28, y0=0.0, y1=1.0, shine=None):
    """Lighter toward y1, darker toward y0; optional shine band (ya, yb)."""
    light = mix(base, (1, 1, 1), top)
    dark = mix(base, (0, 0, 0), bottom)

    def f(x, y, d):
        t = max(0.0, min(1.0, (y - y0) / max(1e-6, y1 - y0)))
        col = mix(dark, light, t)
        if shine and shine[0] <= y <= shine[1] and d < -2.5:
            col = mix(col, (1, 1, 1), 0.35)
        return col
    return f


def rim_light(base, cx, cy, r):
    """Round parts: lit from the top left."""
    light, dark = mix(base, (1, 1, 1), 0.3), mix(base, (0, 0, 0), 0.35)

    def f(x, y, d):
        t = 0.5 + 0.5 * ((cx - x) * 0.5 + (y - cy)) / r
        return mix(dark, light, max(0.0, min(1.0, t)))
    return f


def to_px(x0, y0):
    """Maps object units (100 pixels each) to picture pixels with (x0, y0) at the corner."""
    return lambda x, y: ((x - x0) * 100.0, (y - y0) * 100.0)


def rusty_body():
    # Chassis units x -1.44..1.44, y -0.36..0.84: the picture's centre is (0, 0.24).
    P = to_px(-1.44, -0.36)
    c = Canvas(288, 120)
    red = (0.88, 0.17, 0.13)
    pts = [P(*q) for q in ((-1.34, -0.22), (1.30, -0.22), (1.37, -0.06), (1.37, 0.14), (1.24, 0.27),
                           (0.52, 0.33), (0.40, 0.46), (-0.50, 0.46), (-0.58, 0.36), (-1.30, 0.36),
                           (-1.37, 0.28), (-1.37, -0.12))]
    arch_r, arch_f = P(-0.9, -0.44), P(0.95, -0.44)
    body = sd_cut(sd_polygon(pts, 2.5), sd_circle(arch_r[0], arch_r[1], 45), sd_circle(arch_f[0], arch_f[1], 45))
    # Roll bar and windscreen behind the body line.
    a, b = P(-0.63, 0.40), P(-0.56, 0.80)
    c.shape(sd_segment(a[0], a[1], b[0], b[1], 3.5), shaded((0.72, 0.74, 0.78), y0=a[1], y1=b[1]), outline=1.4)
    g = [P(*q) for q in ((0.36, 0.42), (0.48, 0.42), (0.33, 0.80), (0.25, 0.80))]
    c.shape(sd_polygon(g, 1.0), (0.70, 0.90, 1.0), outline=1.6, alpha=0.75)
    sw, st = P(0.22, 0.62), P(0.34, 0.44)
    c.shape(sd_segment(st[0], st[1], sw[0], sw[1], 2.0), (0.25, 0.25, 0.28), outline=1.0)
    c.shape(sd_segment(sw[0] - 3, sw[1] - 9, sw[0] + 3, sw[1] + 9, 3.0), (0.18, 0.18, 0.2), outline=1.0)
    # The body: red paint lit from above with a shine line along the shoulder.
    _, ylo = P(0, -0.22)
    _, yhi = P(0, 0.46)
    c.shape(body, shaded(red, top=0.25, bottom=0.35, y0=ylo, y1=yhi, shine=(P(0, 0.22)[1], P(0, 0.26)[1])), outline=2.2)
    # A cream stripe, the door seam, a little rust on the bed and the lamps.
    s0, s1 = P(-1.30, 0.02), P(1.30, 0.08)
    stripe = sd_cut(sd_box((s0[0] + s1[0]) / 2, (s0[1] + s1[1]) / 2, (s1[0] - s0[0]) / 2, 3.0),
                    sd_circle(arch_r[0], arch_r[1], 48), sd_circle(arch_f[0], arch_f[1], 48))
    c.shape(lambda x, y: max(stripe(x, y), body(x, y) + 3), (1.0, 0.93, 0.72), outline=0)
    d0, d1 = P(-0.48, 0.42), P(-0.44, -0.10)
    c.shape(sd_segment(d0[0], d0[1], d1[0], d1[1], 0.8), OUTLINE, outline=0)
    d0, d1 = P(0.36, 0.40), P(0.44, -0.10)
    c.shape(sd_segment(d0[0], d0[1], d1[0], d1[1], 0.8), OUTLINE, outline=0)
    h = P(-0.05, 0.30)
    c.shape(sd_box(h[0], h[1], 7, 1.6, 1.5), (0.25, 0.22, 0.22), outline=0.8)
    for rx, ry, rr in ((-1.05, 0.24, 6), (-0.88, 0.27, 4), (-1.18, 0.15, 3.5), (1.05, 0.14, 4)):
        q = P(rx, ry)
        c.shape(sd_circle(q[0], q[1], rr), (0.62, 0.30, 0.10), outline=0, alpha=0.85)
    fb, rb = P(1.37, -0.15), P(-1.37, -0.15)
    c.shape(sd_box(fb[0], fb[1], 5, 5, 2.5), shaded((0.8, 0.82, 0.86), y0=fb[1] - 5, y1=fb[1] + 5), outline=1.4)
    c.shape(sd_box(rb[0], rb[1], 5, 5, 2.5), shaded((0.8, 0.82, 0.86), y0=rb[1] - 5, y1=rb[1] + 5), outline=1.4)
    e0, e1 = P(-1.22, -0.27), P(-1.41, -0.25)
    c.shape(sd_segment(e0[0], e0[1], e1[0], e1[1], 3.0), (0.55, 0.56, 0.6), outline=1.2)
    hl = P(1.30, 0.12)
    c.shape(sd_box(hl[0], hl[1], 4.5, 5.5, 3), (1.0, 0.95, 0.55), outline=1.4)
    tl = P(-1.33, 0.22)
    c.shape(sd_box(tl[0], tl[1], 2.5, 4.5, 2), (1.0, 0.35, 0.2), outline=1.2)
    c.save(os.path.join(VEHICLES, "rusty_body.png"))


def wheel():
    c = Canvas(76, 76)
    cx = cy = 38.0
    tread = sd_union(sd_circle(cx, cy, 33.5),
                     *[sd_circle(cx + 33.5 * math.cos(k * math.pi / 9), cy + 33.5 * math.sin(k * math.pi / 9), 3.2)
                       for k in range(18)])
    c.shape(tread, rim_light((0.2, 0.2, 0.23), cx, cy, 36), outline=2.0)
    c.shape(sd_circle(cx, cy, 27), (0.13, 0.13, 0.15), outline=0)
    c.shape(sd_circle(cx, cy, 21), rim_light((0.82, 0.84, 0.88), cx, cy, 21), outline=1.6)
    for k in range(5):
        a = k * 2 * math.pi / 5
        c.shape(sd_circle(cx + 12.5 * math.cos(a), cy + 12.5 * math.sin(a), 4.2), (0.35, 0.36, 0.4), outline=1.0)
    c.shape(sd_circle(cx, cy, 6.5), rim_light((0.9, 0.2, 0.15), cx, cy, 6.5), outline=1.4)
    c.save(os.path.join(VEHICLES, "wheel.png"))


def axle():
    c = Canvas(66, 16)
    c.shape(sd_segment(8, 8, 58, 8, 4.5), shaded((0.42, 0.43, 0.47), y0=3, y1=13), outline=1.5)
    for x in (8, 58):
        c.shape(sd_circle(x, 8, 2.2), (0.75, 0.76, 0.8), outline=0.8)
    c.save(os.path.join(VEHICLES, "axle.png"))


def spring():
    w, h = 32, 18
    c = Canvas(w, h)
    c.shape(sd_box(w / 2, h / 2, 15, 2.2, 1.5), (0.3, 0.3, 0.33), outline=1.0)
    coils = 5
    for k in range(coils):
        x0 = 3 + k * (w - 6) / coils
        x1 = x0 + (w - 6) / coils
        c.shape(sd_segment(x0, 2.5, x1, h - 2.5, 1.7), (1.0, 0.82, 0.15), outline=1.0)
    c.save(os.path.join(VEHICLES, "spring.png"))


def headlight_beam():
    w, h = 160, 70
    c = Canvas(w, h)

    def beam(x, y):
        t = x / w
        half = 6 + t * 28
        return abs(y - h / 2 + t * 6) - half

    def fill(x, y, d):
        return (1.0, 0.96, 0.7)
    for y in range(h):
        for x in range(w):
            d = beam(x + 0.5, y + 0.5)
            if d < 0:
                t = x / w
                a = 0.45 * (1 - t) ** 1.5 * min(1.0, -d / 10.0)
                c.blend(x, y, (1.0, 0.96, 0.7), a)
    c.save(os.path.join(VEHICLES, "headlight_beam.png"))


def hover_hull():
    # Chassis units x -1.56..1.56, y -0.34..1.02: centre (0, 0.34).
    P = to_px(-1.56, -0.34)
    c = Canvas(312, 136)
    white, teal, accent = (0.95, 0.96, 0.98), (0.06, 0.60, 0.70), (1.0, 0.80, 0.15)
    # Fan duct at the stern, behind the hull.
    d = P(-1.25, 0.55)
    c.shape(sd_box(d[0], d[1], 12, 40, 9), shaded((0.25, 0.27, 0.32), y0=d[1] - 40, y1=d[1] + 40), outline=2.0)
    c.shape(sd_box(d[0], d[1], 6, 34, 5), (0.10, 0.11, 0.13), outline=0)
    m0, m1 = P(-1.1, 0.2), P(-1.22, 0.42)
    c.shape(sd_segment(m0[0], m0[1], m1[0], m1[1], 3.0), (0.3, 0.32, 0.36), outline=1.2)
    g = [P(*q) for q in ((0.42, 0.36), (0.56, 0.34), (0.30, 0.74), (0.20, 0.74))]
    c.shape(sd_polygon(g, 1.0), (0.70, 0.90, 1.0), outline=1.6, alpha=0.75)
    sw, st = P(0.22, 0.62), P(0.34, 0.40)
    c.shape(sd_segment(st[0], st[1], sw[0], sw[1], 2.0), (0.25, 0.25, 0.28), outline=1.0)
    c.shape(sd_segment(sw[0] - 3, sw[1] - 9, sw[0] + 3, sw[1] + 9, 3.0), (0.18, 0.18, 0.2), outline=1.0)
    hull_pts = [P(*q) for q in ((-1.34, -0.22), (1.05, -0.22), (1.50, 0.02), (1.30, 0.14), (0.62, 0.34),
                                (-0.52, 0.46), (-0.62, 0.40), (-1.40, 0.40), (-1.46, 0.12))]
    hull = sd_polygon(hull_pts, 2.5)
    _, ylo = P(0, -0.22)
    _, yhi = P(0, 0.46)

    def paint(x, y, dd):
        # Teal keel below a white deck, split by a swept line.
        split = P(0, 0.02)[1] + (x - P(0, 0)[0]) * 0.10
        base = teal if y < split else white
        col = shaded(base, top=0.18, bottom=0.3, y0=ylo, y1=yhi)(x, y, dd)
        if abs(y - split - 6) < 2.5 and dd < -2:
            col = accent
        return col
    c.shape(hull, paint, outline=2.2)
    for q, r in ((P(-0.20, 0.22), 4.5), (P(0.05, 0.18), 4.5)):
        c.shape(sd_circle(q[0], q[1], r), (0.2, 0.3, 0.4), outline=1.0)
    n = P(1.38, 0.05)
    c.shape(sd_box(n[0], n[1], 4.5, 3.5, 2.5), (1.0, 0.95, 0.55), outline=1.2)
    c.save(os.path.join(VEHICLES, "hover_hull.png"))


def hover_skirt():
    c = Canvas(100, 38)
    bag = sd_box(50, 20, 47, 16, 14)
    c.shape(bag, shaded((0.22, 0.22, 0.26), top=0.25, bottom=0.35, y0=4, y1=36), outline=2.0)
    for x in (26, 50, 74):
        c.shape(sd_segment(x, 8, x, 32, 0.7), (0.1, 0.1, 0.12), outline=0, alpha=0.7)
    c.save(os.path.join(VEHICLES, "hover_skirt.png"))


def propeller():
    c = Canvas(16, 76)
    c.shape(sd_box(8, 38, 5, 35, 4.5), shaded((0.82, 0.84, 0.88), y0=3, y1=73), outline=1.5)
    c.shape(sd_circle(8, 38, 4.5), (0.9, 0.2, 0.15), outline=1.2)
    c.save(os.path.join(VEHICLES, "propeller.png"))


def blob_shadow():
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5) / 31.5
            c.px[y][x] = (0.0, 0.0, 0.0, max(0.0, 1.0 - d) ** 1.2)
    c.save(os.path.join(VEHICLES, "blob_shadow.png"))


def hats():
    # The cap's shape from its collider, from x -0.19 and y -0.02 (centre (0.045, 0.06)).
    P = to_px(-0.19, -0.02)
    c = Canvas(48, 18)
    crown = sd_polygon([P(*q) for q in ((-0.17, 0.0), (0.10, 0.0), (0.08, 0.09), (-0.02, 0.13), (-0.15, 0.12))], 1.0)
    bill = sd_polygon([P(*q) for q in ((0.02, 0.0), (0.26, -0.005), (0.24, 0.03), (0.06, 0.045))], 0.5)
    c.shape(bill, (0.12, 0.35, 0.85), outline=1.4)
    c.shape(crown, shaded((0.15, 0.45, 0.95), y0=2, y1=16), outline=1.4)
    b = P(-0.04, 0.125)
    c.shape(sd_circle(b[0], b[1], 2.2), (1.0, 0.85, 0.2), outline=0.8)
    c.save(os.path.join(VEHICLES, "hat_cap.png"))
    # The helmet over the head: a shell around (0, -0.08), r 0.21; picture 48 x 48 centred
    # there, so the head's centre is 5.6 pixels below the middle. The face (toward +x)
    # stays open under a visor.
    c = Canvas(48, 48)
    hy = 18.4
    shell = sd_cut(sd_circle(24, hy + 2, 20), sd_box(24, hy - 26, 30, 14), sd_box(44, hy + 0.5, 14, 10.5, 4))
    c.shape(shell, rim_light((0.98, 0.84, 0.12), 24, hy + 2, 20), outline=1.8)
    c.shape(lambda x, y: max(shell(x, y) + 3, abs(x - 18 + (y - hy) * 0.15) - 2.6), (0.92, 0.2, 0.15), outline=0)
    visor = sd_polygon([(28, hy + 14), (44, hy + 13), (43, hy + 9.5), (29, hy + 10.5)], 1.0)
    c.shape(visor, (0.2, 0.3, 0.45), outline=1.4)
    c.save(os.path.join(VEHICLES, "hat_helmet.png"))
    # The santa hat: a red cone drooping back (toward -x) over a fur band, with a pom-pom.
    # Units x -0.30..0.22, y -0.02..0.34 (centre (-0.04, 0.16)).
    P = to_px(-0.30, -0.02)
    c = Canvas(52, 36)
    cone = sd_polygon([P(*q) for q in ((-0.15, 0.04), (0.16, 0.04), (0.06, 0.20), (-0.10, 0.29), (-0.22, 0.27),
                                        (-0.12, 0.18))], 1.5)
    c.shape(cone, shaded((0.86, 0.12, 0.14), y0=4, y1=34), outline=1.4)
    band = sd_box(*P(0.01, 0.035), 18.5, 4.2, 3.5)
    c.shape(band, shaded((0.97, 0.97, 0.98), top=0.0, bottom=0.15, y0=0, y1=8), outline=1.3)
    pom = P(-0.23, 0.27)
    c.shape(sd_circle(pom[0], pom[1], 4.6), rim_light((0.97, 0.97, 0.98), pom[0], pom[1], 4.6), outline=1.2)
    c.save(os.path.join(VEHICLES, "hat_santaHat.png"))
    # The cowboy hat: a wide curled brim and a dented crown with a band.
    # Units x -0.30..0.34, y -0.02..0.20 (centre (0.02, 0.09)).
    P = to_px(-0.30, -0.02)
    c = Canvas(64, 22)
    brown = (0.62, 0.40, 0.20)
    brim = sd_polygon([P(*q) for q in ((-0.28, 0.05), (-0.20, 0.0), (0.24, 0.0), (0.33, 0.06), (0.22, 0.035),
                                        (-0.18, 0.035))], 0.6)
    crown = sd_polygon([P(*q) for q in ((-0.13, 0.02), (0.15, 0.02), (0.13, 0.17), (0.04, 0.15), (-0.05, 0.175),
                                         (-0.12, 0.16))], 1.5)
    c.shape(crown, shaded(brown, y0=2, y1=20), outline=1.4)
    c.shape(lambda x, y: max(crown(x, y) + 1.4, abs(y - P(0, 0.055)[1]) - 2.0), (0.25, 0.14, 0.08), outline=0)
    c.shape(brim, shaded(mix(brown, (0, 0, 0), 0.1), y0=0, y1=6), outline=1.3)
    c.save(os.path.join(VEHICLES, "hat_cowboy.png"))
    # The crown: a gold band with three points and red and blue stones.
    # Units x -0.17..0.19, y -0.01..0.19 (centre (0.01, 0.09)).
    P = to_px(-0.17, -0.01)
    c = Canvas(36, 20)
    gold = (1.0, 0.80, 0.18)
    pts = [(-0.15, 0.0), (0.17, 0.0), (0.17, 0.17), (0.09, 0.08), (0.01, 0.18), (-0.07, 0.08), (-0.15, 0.17)]
    c.shape(sd_polygon([P(*q) for q in pts], 0.8), shaded(gold, y0=1, y1=19, shine=(3, 6)), outline=1.3)
    for (x, y, col) in ((-0.15, 0.17, (0.9, 0.2, 0.25)), (0.01, 0.18, (0.25, 0.45, 0.95)), (0.17, 0.17, (0.9, 0.2, 0.25))):
        q = P(x, y)
        c.shape(sd_circle(q[0], q[1] - 0.5, 2.3), gold, outline=0.9)
    q = P(0.01, 0.035)
    c.shape(sd_circle(q[0], q[1], 2.4), (0.9, 0.2, 0.25), outline=0.8)
    c.save(os.path.join(VEHICLES, "hat_crown.png"))


DRIVER_STYLES = {
    "classic": {"skin": (0.98, 0.78, 0.62), "shirt": (0.98, 0.78, 0.20), "pants": (0.22, 0.40, 0.75),
                "shoes": (0.45, 0.28, 0.14), "hair": (0.45, 0.26, 0.12), "hand": (0.98, 0.78, 0.62),
                "stripe": None, "glasses": False},
    "racer": {"skin": (0.96, 0.74, 0.56), "shirt": (0.95, 0.42, 0.10), "pants": (0.95, 0.42, 0.10),
              "shoes": (0.15, 0.15, 0.17), "hair": (0.12, 0.10, 0.10), "hand": (0.15, 0.15, 0.17),
              "stripe": (0.98, 0.98, 0.98), "glasses": True},
    "santa": {"skin": (0.98, 0.80, 0.68), "shirt": (0.84, 0.12, 0.14), "pants": (0.84, 0.12, 0.14),
              "shoes": (0.12, 0.10, 0.10), "hair": (0.96, 0.96, 0.97), "hand": (0.12, 0.10, 0.10),
              "stripe": (0.97, 0.97, 0.98), "glasses": False},
    "explorer": {"skin": (0.86, 0.64, 0.46), "shirt": (0.78, 0.70, 0.48), "pants": (0.40, 0.34, 0.22),
                 "shoes": (0.36, 0.22, 0.12), "hair": (0.20, 0.13, 0.08), "hand": (0.86, 0.64, 0.46),
                 "stripe": None, "glasses": False},
    "neon": {"skin": (0.72, 0.52, 0.38), "shirt": (0.50, 0.22, 0.82), "pants": (0.12, 0.12, 0.18),
             "shoes": (0.95, 0.95, 0.98), "hair": (0.10, 0.85, 0.75), "hand": (0.12, 0.12, 0.18),
             "stripe": (0.10, 0.92, 0.80), "glasses": True},
}


def driver_style(name, s):
    out = os.path.join(DRIVER, name)
    for side, k in (("right", 0.0), ("left", 0.22)):
        def tone(col):
            return mix(col, (0.1, 0.1, 0.15), k)
        # Upper arm (shoulder at -x) and forearm with the hand at +x.
        c = Canvas(36, 14)
        c.shape(sd_segment(7, 7, 29, 7, 5.2), shaded(tone(s["shirt"]), y0=2, y1=12), outline=1.5)
        if s["stripe"]:
            c.shape(lambda x, y: max(sd_segment(7, 7, 29, 7, 5.2)(x, y) + 1.5, abs(y - 9.5) - 1.0),
                    tone(s["stripe"]), outline=0)
        c.save(os.path.join(out, side + "UpperArm.png"))
        c = Canvas(32, 14)
        c.shape(sd_segment(6, 7, 22, 7, 4.4), shaded(tone(s["shirt"]), y0=2, y1=12), outline=1.5)
        c.shape(sd_circle(25, 7, 4.6), tone(s["hand"]), outline=1.5)
        c.save(os.path.join(out, side + "Forearm.png"))
        # Thigh (hip at -x, knee at +x) and shank (knee up, shoe at the bottom pointing +x).
        c = Canvas(46, 18)
        c.shape(sd_segment(8, 9, 38, 9, 6.8), shaded(tone(s["pants"]), y0=2, y1=16), outline=1.5)
        if s["stripe"]:
            c.shape(lambda x, y: max(sd_segment(8, 9, 38, 9, 6.8)(x, y) + 1.5, abs(y - 12) - 1.2),
                    tone(s["stripe"]), outline=0)
        c.save(os.path.join(out, side + "Thigh.png"))
        c = Canvas(32, 44)
        c.shape(sd_segment(16, 36, 16, 12, 5.5), shaded(tone(s["pants"]), y0=6, y1=40), outline=1.5)
        c.shape(sd_union(sd_box(19, 5.5, 9, 4.5, 4), sd_circle(15, 8, 5.5)), tone(s["shoes"]), outline=1.5)
        c.save(os.path.join(out, side + "Shank.png"))
    # Torso: 0.26 x 0.5 with a collar and, for the classic look, overall straps.
    c = Canvas(32, 56)
    torso = sd_box(16, 28, 13.5, 26, 8)
    c.shape(torso, shaded(s["shirt"], y0=2, y1=54), outline=1.8)
    if s["stripe"]:
        c.shape(lambda x, y: max(torso(x, y) + 1.5, abs(x - 12) - 2.2), s["stripe"], outline=0)
    else:
        c.shape(lambda x, y: max(torso(x, y) + 1.5, y - 24), s["pants"], outline=0)
        c.shape(sd_segment(20, 24, 19, 52, 2.0), s["pants"], outline=0.8)
        c.shape(sd_circle(19.5, 26, 1.6), (1.0, 0.85, 0.3), outline=0)
    c.save(os.path.join(out, "body.png"))
    # Head facing +x: face, ear, eye, nose, hair.
    c = Canvas(44, 44)
    c.shape(sd_circle(22, 22, 17), rim_light(s["skin"], 22, 22, 17), outline=1.8)
    hair = sd_cut(sd_circle(22, 24, 17.5), sd_circle(30, 17, 14))
    c.shape(lambda x, y: max(hair(x, y), sd_circle(22, 22, 17)(x, y) - 1.5), s["hair"], outline=1.4)
    c.shape(sd_circle(17, 21, 3.5), mix(s["skin"], (0.8, 0.4, 0.3), 0.25), outline=1.2)
    c.shape(sd_circle(38.5, 19.5, 3.6), mix(s["skin"], (0.9, 0.5, 0.4), 0.2), outline=1.2)
    if s["glasses"]:
        c.shape(sd_box(32, 25, 6, 3.2, 2.5), (0.1, 0.1, 0.14), outline=0.8)
        c.shape(sd_segment(26, 26, 18, 25, 0.9), (0.1, 0.1, 0.14), outline=0)
    else:
        c.shape(sd_circle(32, 25, 2.6), (1, 1, 1), outline=1.0)
        c.shape(sd_circle(33, 25, 1.3), (0.1, 0.1, 0.14), outline=0)
    c.shape(sd_segment(30, 14.5, 35, 15.5, 0.9), (0.45, 0.18, 0.15), outline=0)
    c.save(os.path.join(out, "head.png"))


def vehicles():
    rusty_body()
    wheel()
    axle()
    spring()
    headlight_beam()
    hover_hull()
    hover_skirt()
    propeller()
    blob_shadow()
    hats()
    for name, style in DRIVER_STYLES.items():
        driver_style(name, style)
    new_vehicles()
    new_driver_looks()


def knobby_wheel(name, px, hub, knobs):
    """A wheel picture `px` pixels across: tread knobs around a dark tyre, a rim and spokes."""
    c = Canvas(px, px)
    cx = cy = px / 2.0
    r = px / 2.0 - 4.5
    tread = sd_union(sd_circle(cx, cy, r),
                     *[sd_box(cx + r * math.cos(k * 2 * math.pi / knobs), cy + r * math.sin(k * 2 * math.pi / knobs),
                              2.6, 2.6, 1.0) for k in range(knobs)])
    c.shape(tread, rim_light((0.18, 0.18, 0.2), cx, cy, r + 3), outline=2.0)
    c.shape(sd_circle(cx, cy, r * 0.78), (0.12, 0.12, 0.14), outline=0)
    c.shape(sd_circle(cx, cy, r * 0.66), rim_light(hub, cx, cy, r * 0.66), outline=1.6)
    c.shape(sd_circle(cx, cy, r * 0.54), (0.16, 0.16, 0.18), outline=0)
    for k in range(12):
        a = k * 2 * math.pi / 12
        c.shape(sd_segment(cx, cy, cx + r * 0.56 * math.cos(a), cy + r * 0.56 * math.sin(a), 0.9),
                (0.78, 0.8, 0.84), outline=0)
    c.shape(sd_circle(cx, cy, r * 0.2), rim_light(hub, cx, cy, r * 0.2), outline=1.4)
    c.save(os.path.join(VEHICLES, name + ".png"))


def dirtbike_body():
    # Chassis units x -0.85..0.85, y -0.40..0.60: the picture's centre is (0, 0.10).
    P = to_px(-0.85, -0.40)
    c = Canvas(170, 100)
    green, white, dark = (0.36, 0.78, 0.16), (0.96, 0.96, 0.97), (0.16, 0.16, 0.18)
    # Engine block and exhaust pipe under the tank.
    e = P(-0.02, -0.16)
    c.shape(sd_box(e[0], e[1], 17, 13, 4), shaded((0.55, 0.56, 0.6), y0=e[1] - 13, y1=e[1] + 13), outline=1.6)
    for k in range(3):
        c.shape(sd_segment(e[0] - 12, e[1] - 6 + k * 6, e[0] + 12, e[1] - 6 + k * 6, 0.8), (0.3, 0.3, 0.33), outline=0)
    p0, p1, p2 = P(0.12, -0.14), P(-0.30, 0.06), P(-0.74, 0.18)
    c.shape(sd_union(sd_segment(p0[0], p0[1], p1[0], p1[1], 3.2), sd_segment(p1[0], p1[1], p2[0], p2[1], 4.0)),
            shaded((0.72, 0.73, 0.78), y0=p0[1], y1=p2[1] + 4), outline=1.4)
    # Frame tubes from the steering head down to the swing arm pivot.
    h, piv = P(0.40, 0.32), P(-0.10, -0.30)
    c.shape(sd_segment(h[0], h[1], piv[0], piv[1], 2.6), dark, outline=1.0)
    # Fork legs down toward the front wheel, handlebar on top.
    f0, f1 = P(0.42, 0.40), P(0.62, -0.18)
    c.shape(sd_segment(f0[0], f0[1], f1[0], f1[1], 3.6), shaded((0.85, 0.72, 0.2), y0=f1[1], y1=f0[1]), outline=1.4)
    b0, b1 = P(0.30, 0.50), P(0.44, 0.44)
    c.shape(sd_segment(b0[0], b0[1], b1[0], b1[1], 2.4), dark, outline=1.0)
    # Tank, seat and the rear fender sweeping up.
    tank = sd_polygon([P(*q) for q in ((-0.12, 0.16), (0.40, 0.20), (0.46, 0.34), (0.18, 0.40), (-0.10, 0.32))], 2.0)
    c.shape(tank, shaded(green, top=0.25, bottom=0.3, y0=P(0, 0.16)[1], y1=P(0, 0.40)[1]), outline=2.0)
    c.shape(lambda x, y: max(tank(x, y) + 2.5, abs(y - P(0, 0.27)[1] - (x - P(0, 0)[0]) * 0.08) - 2.0), white,
            outline=0)
    seat = sd_polygon([P(*q) for q in ((-0.62, 0.20), (-0.10, 0.18), (0.02, 0.26), (-0.56, 0.30))], 2.0)
    c.shape(seat, shaded(dark, top=0.35, bottom=0.2, y0=P(0, 0.18)[1], y1=P(0, 0.30)[1]), outline=1.6)
    fender = sd_polygon([P(*q) for q in ((-0.55, 0.14), (-0.30, 0.16), (-0.82, 0.34), (-0.84, 0.28))], 1.5)
    c.shape(fender, shaded(white, y0=P(0, 0.14)[1], y1=P(0, 0.34)[1]), outline=1.6)
    # Side plate with a race number, front fender and the headlamp.
    n = P(-0.30, 0.10)
    c.shape(sd_box(n[0], n[1], 10, 7, 3), white, outline=1.4)
    c.shape(sd_segment(n[0] - 2, n[1] - 4, n[0] - 2, n[1] + 4, 1.0), dark, outline=0)
    c.shape(sd_segment(n[0] + 3, n[1] - 4, n[0] + 3, n[1] + 4, 1.0), dark, outline=0)
    ff = sd_polygon([P(*q) for q in ((0.50, 0.06), (0.84, 0.02), (0.80, 0.08), (0.56, 0.12))], 1.2)
    c.shape(ff, green, outline=1.4)
    lamp = P(0.52, 0.30)
    c.shape(sd_circle(lamp[0], lamp[1], 5.5), (1.0, 0.95, 0.55), outline=1.4)
    c.save(os.path.join(VEHICLES, "dirtbike_body.png"))


def dirtbike_links():
    # The swing arm: pivot at the right end, rear axle at the left (0.52 units).
    c = Canvas(64, 18)
    c.shape(sd_segment(7, 9, 57, 9, 4.6), shaded((0.62, 0.64, 0.7), y0=4, y1=14), outline=1.5)
    c.shape(sd_circle(57, 9, 3.0), (0.3, 0.3, 0.33), outline=1.0)
    c.shape(sd_circle(7, 9, 3.4), (0.85, 0.72, 0.2), outline=1.0)
    c.save(os.path.join(VEHICLES, "dirtbike_swingarm.png"))
    # The lower fork link down to the front axle.
    c = Canvas(58, 14)
    c.shape(sd_segment(6, 7, 52, 7, 3.6), shaded((0.85, 0.72, 0.2), y0=3, y1=11), outline=1.4)
    c.shape(sd_circle(6, 7, 2.6), (0.3, 0.3, 0.33), outline=1.0)
    c.save(os.path.join(VEHICLES, "dirtbike_fork.png"))


def amphibian_body():
    # Chassis units x -1.55..1.70, y -0.42..0.90: centre (0.075, 0.24).
    P = to_px(-1.55, -0.42)
    c = Canvas(325, 132)
    orange, cream, navy = (0.98, 0.52, 0.12), (0.98, 0.94, 0.84), (0.12, 0.24, 0.45)
    # Propeller guard at the stern, under the hull line.
    g = P(-1.42, -0.18)
    c.shape(sd_box(g[0], g[1], 6, 13, 4), shaded((0.4, 0.42, 0.46), y0=g[1] - 13, y1=g[1] + 13), outline=1.4)
    # Canopy frame and windscreen behind the hull.
    a, b = P(-0.72, 0.36), P(-0.62, 0.86)
    c.shape(sd_segment(a[0], a[1], b[0], b[1], 3.0), shaded((0.72, 0.74, 0.78), y0=a[1], y1=b[1]), outline=1.2)
    t0, t1 = P(-0.70, 0.84), P(0.24, 0.84)
    c.shape(sd_segment(t0[0], t0[1], t1[0], t1[1], 3.0), (0.2, 0.55, 0.62), outline=1.2)
    canopy = sd_polygon([P(*q) for q in ((-0.78, 0.82), (0.30, 0.82), (0.34, 0.88), (-0.82, 0.90))], 1.0)
    c.shape(canopy, (0.2, 0.62, 0.68), outline=1.4)
    w = [P(*q) for q in ((0.30, 0.34), (0.44, 0.34), (0.26, 0.80), (0.18, 0.80))]
    c.shape(sd_polygon(w, 1.0), (0.70, 0.90, 1.0), outline=1.6, alpha=0.75)
    # The hull: an orange boat with a cream deck stripe and a raised bow.
    hull_pts = [P(*q) for q in ((-1.40, -0.06), (-1.02, -0.34), (0.95, -0.34), (1.62, 0.10), (1.60, 0.34),
                                (1.20, 0.36), (-1.44, 0.34))]
    arch_r, arch_f = P(-0.95, -0.50), P(1.0, -0.50)
    hull = sd_cut(sd_polygon(hull_pts, 2.5), sd_circle(arch_r[0], arch_r[1], 42), sd_circle(arch_f[0], arch_f[1], 42))
    _, ylo = P(0, -0.34)
    _, yhi = P(0, 0.36)
    c.shape(hull, shaded(orange, top=0.25, bottom=0.35, y0=ylo, y1=yhi, shine=(P(0, 0.24)[1], P(0, 0.28)[1])),
            outline=2.2)
    s = P(0, 0.06)
    c.shape(lambda x, y: max(hull(x, y) + 2.5, abs(y - s[1] - (x - s[0]) * 0.04) - 4.0), cream, outline=0)
    c.shape(lambda x, y: max(hull(x, y) + 2.5, abs(y - s[1] + 9 - (x - s[0]) * 0.04) - 1.6), navy, outline=0)
    # Portholes, a life ring and the bow light.
    for q in (P(-0.30, 0.20), P(0.05, 0.20)):
        c.shape(sd_circle(q[0], q[1], 5.0), (0.75, 0.9, 1.0), outline=1.6)
    ring = P(-1.12, 0.18)
    c.shape(sd_cut(sd_circle(ring[0], ring[1], 9.5), sd_circle(ring[0], ring[1], 4.5)),
            lambda x, y, d: (0.95, 0.2, 0.15) if (math.atan2(y - ring[1], x - ring[0]) // (math.pi / 4)) % 2 else cream,
            outline=1.4)
    n = P(1.56, 0.24)
    c.shape(sd_box(n[0], n[1], 4.0, 4.0, 2.5), (1.0, 0.95, 0.55), outline=1.2)
    c.save(os.path.join(VEHICLES, "amphibian_body.png"))


def truck_body():
    # Chassis units x -1.90..2.00, y -0.45..1.35: centre (0.05, 0.45).
    P = to_px(-1.90, -0.45)
    c = Canvas(390, 180)
    blue, grey, dark = (0.16, 0.40, 0.80), (0.66, 0.68, 0.72), (0.16, 0.16, 0.18)
    arch_r, arch_f = P(-1.25, -0.62), P(1.35, -0.62)
    arches = (sd_circle(arch_r[0], arch_r[1], 64), sd_circle(arch_f[0], arch_f[1], 64))
    # Frame rail under everything.
    r0, r1 = P(-1.80, -0.20), P(1.90, -0.20)
    c.shape(sd_box((r0[0] + r1[0]) / 2, r0[1], (r1[0] - r0[0]) / 2, 6, 2), dark, outline=1.2)
    # Cargo bed with side planks at the rear.
    bed = sd_cut(sd_box(P(-0.75, 0)[0], P(0, 0.12)[1], 105, 34, 3), *arches)
    c.shape(bed, shaded((0.62, 0.44, 0.26), y0=P(0, -0.22)[1], y1=P(0, 0.46)[1]), outline=2.0)
    for k in range(1, 4):
        yy = P(0, -0.22 + k * 0.17)[1]
        c.shape(lambda x, y, yy=yy: max(bed(x, y) + 2, abs(y - yy) - 0.9), (0.40, 0.27, 0.15), outline=0)
    # The cab: an open-backed box with a big window so the driver shows.
    cab = sd_polygon([P(*q) for q in ((0.05, -0.28), (1.95, -0.28), (2.0, 0.40), (1.72, 0.50), (1.35, 1.25),
                                      (0.18, 1.30), (0.05, 1.20))], 3.0)
    cab = sd_cut(cab, *arches)
    window = sd_polygon([P(*q) for q in ((0.22, 0.62), (1.30, 0.62), (1.22, 1.14), (0.24, 1.16))], 3.0)
    c.shape(sd_cut(cab, window), shaded(blue, top=0.25, bottom=0.35, y0=P(0, -0.28)[1], y1=P(0, 1.30)[1],
                                        shine=(P(0, 0.50)[1], P(0, 0.55)[1])), outline=2.4)
    c.shape(window, (0.70, 0.90, 1.0), outline=1.8, alpha=0.28)
    # Grille, bumper, exhaust stack, lamps and a roof light bar.
    gr = P(1.88, 0.10)
    c.shape(sd_box(gr[0], gr[1], 6, 20, 2), grey, outline=1.4)
    for k in range(4):
        c.shape(sd_segment(gr[0] - 4, gr[1] - 15 + k * 10, gr[0] + 4, gr[1] - 15 + k * 10, 1.0), dark, outline=0)
    bp = P(1.90, -0.26)
    c.shape(sd_box(bp[0], bp[1], 12, 6, 3), shaded(grey, y0=bp[1] - 6, y1=bp[1] + 6), outline=1.4)
    ex0, ex1 = P(0.05, 0.10), P(0.05, 1.32)
    c.shape(sd_segment(ex0[0], ex0[1], ex1[0], ex1[1], 4.0), shaded((0.8, 0.82, 0.86), y0=ex0[1], y1=ex1[1]),
            outline=1.4)
    hl = P(1.90, 0.32)
    c.shape(sd_box(hl[0], hl[1], 5, 6, 3), (1.0, 0.95, 0.55), outline=1.4)
    for x in (0.45, 0.65, 0.85):
        q = P(x, 1.30)
        c.shape(sd_box(q[0], q[1], 6, 3, 1.5), (1.0, 0.72, 0.15), outline=1.0)
    d0, d1 = P(1.36, 0.56), P(1.40, -0.10)
    c.shape(sd_segment(d0[0], d0[1], d1[0], d1[1], 0.9), OUTLINE, outline=0)
    tl = P(-1.82, 0.30)
    c.shape(sd_box(tl[0], tl[1], 3, 5, 2), (1.0, 0.35, 0.2), outline=1.2)
    c.save(os.path.join(VEHICLES, "truck_body.png"))


def new_vehicles():
    dirtbike_body()
    dirtbike_links()
    knobby_wheel("dirtbike_wheel", 84, (0.85, 0.72, 0.2), 16)
    amphibian_body()
    truck_body()
    knobby_wheel("truck_wheel", 114, (0.82, 0.84, 0.88), 20)


NEW_DRIVER_STYLES = {
    "motocross": {"skin": (0.95, 0.76, 0.60), "shirt": (0.36, 0.78, 0.16), "pants": (0.16, 0.16, 0.18),
                  "shoes": (0.96, 0.96, 0.97), "hair": (0.55, 0.32, 0.12), "hand": (0.16, 0.16, 0.18),
                  "stripe": (0.96, 0.96, 0.97), "glasses": True},
}


def cap_like(name, crown_col, bill_col, badge_col, mesh=None):
    """A cap on the cap's collider shape (x -0.19.., y -0.02..), its crown in one colour."""
    P = to_px(-0.19, -0.02)
    c = Canvas(48, 18)
    crown = sd_polygon([P(*q) for q in ((-0.17, 0.0), (0.10, 0.0), (0.08, 0.09), (-0.02, 0.13), (-0.15, 0.12))], 1.0)
    bill = sd_polygon([P(*q) for q in ((0.02, 0.0), (0.26, -0.005), (0.24, 0.03), (0.06, 0.045))], 0.5)
    c.shape(bill, bill_col, outline=1.4)
    c.shape(crown, shaded(crown_col, y0=2, y1=16), outline=1.4)
    if mesh:
        # The mesh back of a trucker's cap: a lighter panel with little holes.
        back = sd_polygon([P(*q) for q in ((-0.17, 0.0), (-0.06, 0.0), (-0.07, 0.125), (-0.15, 0.12))], 1.0)
        c.shape(lambda x, y: max(back(x, y), crown(x, y) + 1.2), mesh, outline=0)
        for k in range(3):
            for j in range(2):
                q = P(-0.15 + j * 0.05, 0.03 + k * 0.03)
                c.shape(sd_circle(q[0], q[1], 0.8), mix(mesh, (0, 0, 0), 0.3), outline=0)
    b = P(0.0, 0.08)
    c.shape(sd_circle(b[0], b[1], 2.4), badge_col, outline=0.8)
    c.save(os.path.join(VEHICLES, "hat_" + name + ".png"))


def new_driver_looks():
    for name, style in NEW_DRIVER_STYLES.items():
        driver_style(name, style)
    cap_like("truckerCap", (0.78, 0.16, 0.14), (0.62, 0.12, 0.10), (1.0, 0.85, 0.2), mesh=(0.95, 0.95, 0.92))
    cap_like("sailorCap", (0.97, 0.97, 0.98), (0.10, 0.12, 0.16), (0.95, 0.75, 0.2))


def ground():
    """The ground strip's picture, repeating sideways. Rows by height v (0 at
    the bottom): 0.9-1 the grass seen from above, 0.1-0.9 the front face
    (a grass lip over earth and stones), 0-0.1 the deep earth below."""
    import random
    w, h = 256, 512
    rng = random.Random(7)
    grass_dark, grass_light = (0.24, 0.55, 0.17), (0.47, 0.80, 0.28)
    earth_light, earth_dark, deep = (0.62, 0.44, 0.26), (0.42, 0.28, 0.16), (0.30, 0.20, 0.12)
    # Stones on the front face: (x, y, radius), wrapped sideways.
    stones = [(rng.uniform(0, w), rng.uniform(0.14 * h, 0.62 * h), rng.uniform(3, 7)) for _ in range(16)]
    # Grass lip: its lower edge wanders and hangs in tufts.
    lip = [0.74 * h + 10 * math.sin(x / 256 * 2 * math.pi * 3) + 6 * math.sin(x / 256 * 2 * math.pi * 11 + 1.3)
           for x in range(w)]
    blades = [rng.random() for _ in range(w)]

    def shade(x, y):
        v = y / (h - 1)
        if v >= 0.9:
            t = (v - 0.9) / 0.1
            g = mix(grass_dark, grass_light, 0.45 + 0.4 * t + 0.15 * math.sin(x * 0.9 + y * 0.3))
            return g + (1.0,)
        if v < 0.1:
            n = 0.5 + 0.5 * math.sin(x * 0.37 + y * 0.11) * math.sin(y * 0.23)
            return mix(deep, earth_dark, 0.35 * n) + (1.0,)
        edge = lip[x] - 14 * blades[x] * (blades[x] > 0.7)
        if y >= edge:
            t = (y - edge) / max(1.0, 0.9 * h - edge)
            g = mix(grass_dark, grass_light, 0.3 + 0.6 * t)
            return g + (1.0,)
        # Earth, darker further down, with a few stones.
        t = (v - 0.1) / 0.64
        col = mix(earth_dark, earth_light, max(0.0, min(1.0, t)))
        col = mix(col, (0, 0, 0), 0.06 * (0.5 + 0.5 * math.sin(x * 0.21) * math.sin(y * 0.17)))
        for sx, sy, r in stones:
            dx = min(abs(x - sx), w - abs(x - sx))
            d = math.hypot(dx, y - sy)
            if d < r:
                lit = 0.5 + 0.5 * ((sy - y) + (sx - x) * 0.3) / r
                stone = mix((0.40, 0.33, 0.27), (0.60, 0.53, 0.45), max(0.0, min(1.0, 1 - lit)))
                return mix(col, stone, coverage(d, r)) + (1.0,)
        # A dark shadow line under the grass lip.
        if edge - y < 5:
            col = mix(col, (0.2, 0.13, 0.08), 0.5 * (1 - (edge - y) / 5))
        return col + (1.0,)

    os.makedirs(os.path.join(OUT, "Ground"), exist_ok=True)
    write_png(os.path.join(OUT, "Ground", "grass.png"), w, h, shape_image(w, h, shade))


def rock():
    """The picture of a tunnel ceiling, laid out like the ground strip: rows
    0.9-1 the underside seen from below, 0.1-0.9 the front face (layered
    rock), 0-0.1 the rock further up."""
    w, h = 256, 512
    light, dark, shadow = (0.56, 0.50, 0.44), (0.36, 0.31, 0.27), (0.17, 0.14, 0.12)

    def shade(x, y):
        v = y / (h - 1)
        u = x / w * 2 * math.pi
        grain = 0.5 + 0.5 * math.sin(x * 0.31 + math.sin(y * 0.07) * 4) * math.sin(y * 0.19 + x * 0.05)
        if v >= 0.9:
            return mix(shadow, dark, 0.3 * grain) + (1.0,)
        if v < 0.1:
            return mix(dark, shadow, 0.4 + 0.3 * grain) + (1.0,)
        # Strata that wave along the strip; darker towards the underside.
        band = math.sin(y * 0.09 + 1.5 * math.sin(u * 2) + 0.8 * math.sin(u * 5 + 1))
        col = mix(dark, light, 0.45 + 0.3 * band + 0.15 * grain)
        col = mix(col, shadow, max(0.0, (v - 0.55) / 0.35) * 0.7)
        # Thin cracks between the layers.
        if abs(band) < 0.05:
            col = mix(col, shadow, 0.6)
        return col + (1.0,)

    write_png(os.path.join(OUT, "Ground", "rock.png"), w, h, shape_image(w, h, shade))


def cave():
    """The dark rock wall behind a tunnel; it tiles both ways."""
    w = h = 256
    base, deep = (0.20, 0.16, 0.13), (0.10, 0.08, 0.07)

    def shade(x, y):
        u, v = x / w * 2 * math.pi, y / h * 2 * math.pi
        n = (math.sin(u * 3 + math.sin(v * 2) * 2) * math.sin(v * 4 + math.sin(u * 5))
             + 0.5 * math.sin(u * 9 + v * 7) * math.sin(v * 11 - u * 3))
        return mix(deep, base, 0.5 + 0.35 * n) + (1.0,)

    write_png(os.path.join(OUT, "Ground", "cave.png"), w, h, shape_image(w, h, shade))


def hills(name, colour, top, seed):
    """A strip of rolling hills for the backdrop; it tiles sideways."""
    w, h = 1024, 256
    phases = [seed * 0.7, seed * 1.3, seed * 2.1]

    def height(x):
        t = x / w * 2 * math.pi
        return h * (0.45 + 0.22 * math.sin(2 * t + phases[0]) + 0.12 * math.sin(5 * t + phases[1]) +
                    0.05 * math.sin(13 * t + phases[2]))

    def shade(x, y):
        hy = height(x)
        if y > hy:
            return None
        t = y / max(1.0, hy)
        col = mix(colour, top, t ** 2)
        return col + (coverage(y, hy),)

    os.makedirs(os.path.join(OUT, "Sky"), exist_ok=True)
    write_png(os.path.join(OUT, "Sky", name + ".png"), w, h, shape_image(w, h, shade))


def sand():
    """The beach's ground strip, laid out like the grass one: rows 0.9-1 the
    sand seen from above, 0.1-0.9 the front face (pale sand over darker, damp
    layers with shells and pebbles), 0-0.1 the wet sand below."""
    import random
    w, h = 256, 512
    rng = random.Random(9)
    dry, pale, damp, wet = (0.93, 0.84, 0.62), (0.98, 0.92, 0.74), (0.78, 0.64, 0.42), (0.55, 0.44, 0.30)
    pebbles = [(rng.uniform(0, w), rng.uniform(0.14 * h, 0.7 * h), rng.uniform(2, 5)) for _ in range(22)]

    def shade(x, y):
        v = y / (h - 1)
        grain = 0.5 + 0.5 * math.sin(x * 1.7 + y * 0.9) * math.sin(x * 0.31 - y * 1.3)
        if v >= 0.9:
            return mix(dry, pale, 0.3 + 0.5 * grain) + (1.0,)
        if v < 0.1:
            return mix(wet, damp, 0.3 * grain) + (1.0,)
        t = (v - 0.1) / 0.8
        col = mix(damp, dry, t ** 0.7)
        # Wind ripples in the layers.
        col = mix(col, wet, 0.08 * (0.5 + 0.5 * math.sin(y * 0.25 + 2 * math.sin(x / w * 2 * math.pi * 2))))
        col = mix(col, pale, 0.12 * grain)
        for px, py, r in pebbles:
            dx = min(abs(x - px), w - abs(x - px))
            d = math.hypot(dx, y - py)
            if d < r:
                shell = mix((0.95, 0.90, 0.86), (0.70, 0.62, 0.58), max(0.0, min(1.0, (y - py) / r + 0.5)))
                return mix(col, shell, coverage(d, r)) + (1.0,)
        return col + (1.0,)

    os.makedirs(os.path.join(OUT, "Ground"), exist_ok=True)
    write_png(os.path.join(OUT, "Ground", "sand.png"), w, h, shape_image(w, h, shade))


def sea(name, water, foam, islands, seed):
    """The beach backdrop: a strip of sea up to the horizon with islands
    (far) or dunes with grass tufts (near); it tiles sideways."""
    w, h = 1024, 256
    rng_phase = [seed * 0.9, seed * 1.7, seed * 2.3]

    def height(x):
        t = x / w * 2 * math.pi
        if islands:
            bump = max(0.0, math.sin(3 * t + rng_phase[0])) ** 3 * 0.35 + max(0.0, math.sin(7 * t + rng_phase[1])) ** 4 * 0.15
            return h * (0.30 + bump)
        return h * (0.40 + 0.15 * math.sin(2 * t + rng_phase[0]) + 0.08 * math.sin(6 * t + rng_phase[1]) +
                    0.03 * math.sin(17 * t + rng_phase[2]))

    def shade(x, y):
        hy = height(x)
        if islands:
            sea_top = 0.30 * h
            if y <= sea_top:
                t = y / sea_top
                col = mix(water, foam, 0.15 + 0.25 * t + 0.1 * math.sin(x * 0.2 + y * 0.7))
                return col + (1.0,)
            if y > hy:
                return None
            return mix((0.45, 0.62, 0.45), (0.62, 0.74, 0.58), (y - sea_top) / max(1.0, hy - sea_top)) + (coverage(y, hy),)
        if y > hy:
            return None
        t = y / max(1.0, hy)
        col = mix(water, foam, t ** 1.5)
        if hy - y < 6 and (x * 7 + int(y)) % 11 < 3:
            col = mix(col, (0.45, 0.62, 0.30), 0.8)  # grass tufts along the crest
        return col + (coverage(y, hy),)

    os.makedirs(os.path.join(OUT, "Sky"), exist_ok=True)
    write_png(os.path.join(OUT, "Sky", name + ".png"), w, h, shape_image(w, h, shade))


def oil_pump():
    """The nodding oil pump's parts (y counts up from the bottom): the A-frame
    with its base, the walking beam with the horse head at its left end, the
    counterweight crank and the motor housing."""
    steel, dark, red = (0.42, 0.44, 0.48), (0.25, 0.26, 0.29), (0.78, 0.22, 0.16)
    c = Canvas(128, 160)
    c.shape(sd_box(64, 8, 60, 7, 2), dark)
    c.shape(sd_union(sd_segment(30, 14, 64, 150, 5), sd_segment(98, 14, 64, 150, 5), sd_segment(40, 60, 88, 60, 3)), steel)
    c.shape(sd_circle(64, 150, 7), dark)
    c.save(os.path.join(OUT, "Level", "pump_frame.png"))
    c = Canvas(256, 48)
    c.shape(sd_union(sd_box(140, 24, 110, 8, 2), sd_polygon([(6, 2), (40, 10), (40, 38), (6, 46)], 2)), red)
    c.save(os.path.join(OUT, "Level", "pump_beam.png"))
    c = Canvas(96, 96)
    c.shape(sd_union(sd_box(48, 48, 8, 44, 3), sd_circle(48, 12, 14)), dark)
    c.shape(sd_circle(48, 48, 6), steel)
    c.save(os.path.join(OUT, "Level", "pump_crank.png"))
    c = Canvas(64, 48)
    c.shape(sd_box(32, 24, 28, 20, 4), steel)
    c.shape(sd_box(32, 30, 20, 4, 1), dark)
    c.save(os.path.join(OUT, "Level", "pump_motor.png"))


def sign_board():
    """A wooden distance sign on a post; the distance is written over it."""
    w, h = 128, 128
    wood, dark, post = (0.80, 0.58, 0.34), (0.48, 0.31, 0.16), (0.52, 0.36, 0.20)

    def shade(x, y):
        if 56 <= x <= 71 and y < 80:
            return mix(post, dark, 0.3 if x > 66 else 0.0) + (1.0,)
        bx0, by0, bx1, by1, r = 6, 64, w - 7, h - 6, 8
        qx = min(max(x, bx0 + r), bx1 - r)
        qy = min(max(y, by0 + r), by1 - r)
        d = math.hypot(x - qx, y - qy)
        if bx0 <= x <= bx1 and by0 <= y <= by1 and d <= r:
            if d > r - 3 or x < bx0 + 3 or x > bx1 - 3 or y < by0 + 3 or y > by1 - 3:
                return dark + (coverage(d, r),)
            grain = 0.08 * math.sin(y * 0.9 + math.sin(x * 0.05) * 3)
            return mix(wood, dark, 0.15 + grain) + (1.0,)
        return None

    write_png(os.path.join(OUT, "sign_board.png"), w, h, shape_image(w, h, shade))


def balloon():
    """A celebration balloon, nearly white so SpriteRenderer.color tints it:
    an egg-shaped body lit from the top left with a shine, and the knot at
    the bottom centre (its tip 0.38 units below the picture's centre)."""
    w, h = 72, 82
    cx, cy = w / 2, 46.0
    body = lambda x, y: (math.hypot((x - cx) / (31.0 + 3.0 * max(-1.0, min(1.0, (y - cy) / 34.0))),
                                    (y - cy) / 34.0) - 1.0) * 30.0
    knot = sd_polygon([(cx - 4, 3), (cx + 4, 3), (cx + 1, 14), (cx - 1, 14)], 0.8)
    light, dark = (0.97, 0.97, 0.97), (0.60, 0.60, 0.64)

    def fill(x, y, d):
        t = 0.5 + 0.5 * ((cx - x) * 0.6 + (y - cy)) / 36.0
        col = mix(dark, light, max(0.0, min(1.0, t + 0.15)))
        # Soft reflected light along the lower right edge.
        if d > -6 and x > cx and y < cy:
            col = mix(col, light, 0.25 * (1 + d / 6))
        sd = math.hypot((x - (cx - 12)) / 7.0, (y - (cy + 14)) / 10.0)
        if sd < 1:
            col = mix(col, (1, 1, 1), 0.9 * (1 - sd * sd))
        return col

    c = Canvas(w, h)
    c.shape(knot, rim_light(dark, cx, 8, 6), outline=1.0, line=(0.35, 0.35, 0.38))
    c.shape(body, fill, outline=1.2, line=(0.45, 0.45, 0.48))
    c.save(os.path.join(OUT, "balloon.png"))


def rope_segment():
    """Half a unit of thin twisted string, drawn along the full height so
    segments stacked end to end make one rope."""
    w, h = 6, 50
    light, dark = (0.95, 0.93, 0.88), (0.66, 0.63, 0.58)

    def shade(x, y):
        d = abs(x + 0.5 - w / 2)
        a = coverage(d, 1.3)
        if a <= 0:
            return None
        twist = ((y + (1 if x < w / 2 else 0)) // 2) % 3 == 0
        return (dark if twist else light) + (a,)

    write_png(os.path.join(OUT, "rope_segment.png"), w, h, shape_image(w, h, shade))


def liquid(name, top, deep, alpha, sheen):
    """A liquid area's box picture: v 0.5-1 the surface seen from above, 0-0.5
    the front face, lighter near the top and darker below; it tiles sideways."""
    w, h = 128, 128

    def shade(x, y):
        v = y / (h - 1)
        u = x / w * 2 * math.pi
        if v >= 0.5:
            ripple = 0.5 + 0.5 * math.sin(u * 3 + v * 25) * math.sin(u * 7 - v * 13)
            return mix(top, (1.0, 1.0, 1.0), sheen * ripple) + (alpha,)
        t = v / 0.5
        col = mix(deep, top, t ** 1.5)
        # A bright line right under the surface.
        if v > 0.46:
            col = mix(col, (1.0, 1.0, 1.0), 0.35)
        wave = 0.5 + 0.5 * math.sin(u * 2 + y * 0.15) * math.sin(u * 5 - y * 0.05)
        col = mix(col, deep, 0.12 * wave)
        return col + (alpha,)

    os.makedirs(os.path.join(OUT, "Level"), exist_ok=True)
    write_png(os.path.join(OUT, "Level", name + ".png"), w, h, shape_image(w, h, shade))


def ice():
    """An ice block's box picture: v 0.5-1 the top, 0-0.5 the front with cracks."""
    w, h = 128, 128
    light, mid, dark = (0.92, 0.97, 1.0), (0.70, 0.86, 0.96), (0.45, 0.66, 0.85)

    def shade(x, y):
        v = y / (h - 1)
        u = x / w * 2 * math.pi
        if v >= 0.5:
            return mix(mid, light, 0.6 + 0.3 * math.sin(u * 4 + v * 9)) + (1.0,)
        col = mix(dark, mid, 0.4 + 0.6 * v / 0.5)
        crack = abs(math.sin(u * 3 + y * 0.08) + 0.6 * math.sin(u * 7 - y * 0.05))
        if crack < 0.06:
            col = mix(col, light, 0.8)
        return col + (1.0,)

    os.makedirs(os.path.join(OUT, "Level"), exist_ok=True)
    write_png(os.path.join(OUT, "Level", "ice.png"), w, h, shape_image(w, h, shade))


def planks():
    """Boards: the dock's strip (v 0.54-1 the deck, 0.46-0.54 the front edge,
    0-0.46 the underside) and one bridge plank sprite."""
    w, h = 256, 128
    light, dark, gap = (0.70, 0.50, 0.30), (0.50, 0.34, 0.19), (0.22, 0.14, 0.08)

    def wood(x, y):
        grain = 0.5 + 0.5 * math.sin(y * 0.9 + math.sin(x * 0.05) * 3) * math.sin(x * 0.02 + y * 0.2)
        return mix(dark, light, 0.35 + 0.5 * grain)

    def dock(x, y):
        v = y / (h - 1)
        if v >= 0.54:
            col = wood(x, y)
            if x % 32 < 2:
                col = gap
            return col + (1.0,)
        if v >= 0.46:
            return mix(dark, gap, 0.3) + (1.0,)
        return mix(gap, dark, 0.5) + (1.0,)

    os.makedirs(os.path.join(OUT, "Level"), exist_ok=True)
    write_png(os.path.join(OUT, "Level", "dock.png"), w, h, shape_image(w, h, dock))
    pw, ph = 64, 12

    def plank(x, y):
        d = min(x, pw - 1 - x, y, ph - 1 - y)
        col = wood(x * 3, y * 3)
        if d < 1:
            col = mix(col, gap, 0.7)
        return col + (1.0,)

    write_png(os.path.join(OUT, "Level", "plank.png"), pw, ph, shape_image(pw, ph, plank))


# ---------------------------------------------------------------------------
# The halloween world: a night graveyard.

def graveyard():
    """The halloween ground strip, laid out like the grass one: rows 0.9-1
    dry dark grass seen from above, 0.1-0.9 the front face (a withered lip
    over dark soil with stones and old bones), 0-0.1 the deep soil."""
    import random
    w, h = 256, 512
    rng = random.Random(13)
    grass_dark, grass_light = (0.10, 0.16, 0.12), (0.22, 0.30, 0.18)
    soil_light, soil_dark, deep = (0.30, 0.22, 0.24), (0.17, 0.12, 0.14), (0.09, 0.07, 0.08)
    stones = [(rng.uniform(0, w), rng.uniform(0.14 * h, 0.62 * h), rng.uniform(3, 7)) for _ in range(14)]
    bones = [(rng.uniform(0, w), rng.uniform(0.18 * h, 0.58 * h), rng.uniform(-0.6, 0.6)) for _ in range(4)]
    lip = [0.76 * h + 8 * math.sin(x / 256 * 2 * math.pi * 4) + 5 * math.sin(x / 256 * 2 * math.pi * 13 + 0.7)
           for x in range(w)]
    blades = [rng.random() for _ in range(w)]

    def shade(x, y):
        v = y / (h - 1)
        if v >= 0.9:
            t = (v - 0.9) / 0.1
            return mix(grass_dark, grass_light, 0.4 + 0.4 * t + 0.15 * math.sin(x * 1.1 + y * 0.4)) + (1.0,)
        if v < 0.1:
            n = 0.5 + 0.5 * math.sin(x * 0.37 + y * 0.11) * math.sin(y * 0.23)
            return mix(deep, soil_dark, 0.35 * n) + (1.0,)
        edge = lip[x] - 18 * blades[x] * (blades[x] > 0.75)
        if y >= edge:
            t = (y - edge) / max(1.0, 0.9 * h - edge)
            return mix(grass_dark, grass_light, 0.2 + 0.6 * t) + (1.0,)
        t = (v - 0.1) / 0.66
        col = mix(soil_dark, soil_light, max(0.0, min(1.0, t)))
        col = mix(col, (0, 0, 0), 0.08 * (0.5 + 0.5 * math.sin(x * 0.21) * math.sin(y * 0.17)))
        for bx, by, a in bones:
            dx = x - bx
            dx -= w * round(dx / w)
            ca, sa = math.cos(a), math.sin(a)
            u, q = dx * ca + (y - by) * sa, -dx * sa + (y - by) * ca
            d = max(abs(u) - 11, abs(q) - 1.8)
            d = min(d, math.hypot(abs(u) - 11, abs(q) - 2.2) - 2.6)
            if d < 0.5:
                return mix(col, (0.78, 0.74, 0.66), coverage(d, 0)) + (1.0,)
        for sx, sy, r in stones:
            dx = min(abs(x - sx), w - abs(x - sx))
            d = math.hypot(dx, y - sy)
            if d < r:
                lit = 0.5 + 0.5 * ((sy - y) + (sx - x) * 0.3) / r
                stone = mix((0.22, 0.21, 0.25), (0.38, 0.37, 0.42), max(0.0, min(1.0, 1 - lit)))
                return mix(col, stone, coverage(d, r)) + (1.0,)
        if edge - y < 5:
            col = mix(col, (0.05, 0.04, 0.05), 0.5 * (1 - (edge - y) / 5))
        return col + (1.0,)

    os.makedirs(os.path.join(OUT, "Ground"), exist_ok=True)
    write_png(os.path.join(OUT, "Ground", "graveyard.png"), w, h, shape_image(w, h, shade))


def night_hills(name, colour, top, seed, moon, spooky):
    """The night backdrop: hills in the dark; far, a full moon with stars in
    the strip above them; near, bare trees and a crooked house on the crests.
    It tiles sideways."""
    import random
    w, h = 1024, 256
    rng = random.Random(seed)
    phases = [seed * 0.7, seed * 1.3, seed * 2.1]
    stars = [(rng.uniform(0, w), rng.uniform(0.62 * h, h - 2), rng.uniform(0.6, 1.4)) for _ in range(70)] if moon else []
    trees = [(rng.uniform(0, w), rng.uniform(26, 44)) for _ in range(9)] if spooky else []
    house = 0.62 * w

    def height(x):
        t = x / w * 2 * math.pi
        return h * (0.34 + 0.14 * math.sin(2 * t + phases[0]) + 0.08 * math.sin(5 * t + phases[1]) +
                    0.03 * math.sin(13 * t + phases[2]))

    def silhouette(x, y):
        hy = height(x)
        if y <= hy:
            return 1.0
        for tx, th in trees:
            dx = x - tx
            base = height(tx) - 2
            if 0 <= y - base <= th:
                t = (y - base) / th
                trunk = 2.6 * (1 - t) + 0.6
                if abs(dx) < trunk:
                    return 1.0
                # Crooked branches to both sides.
                for k, (yy, sgn, ln) in enumerate(((0.45, 1, 14), (0.6, -1, 12), (0.78, 1, 9), (0.88, -1, 7))):
                    by = base + yy * th
                    u = dx * sgn
                    if 0 <= u <= ln and abs(y - (by + 0.55 * u)) < 1.4 * (1 - u / ln) + 0.4:
                        return 1.0
        if spooky:
            dx = x - house
            hb = height(house) - 3
            if abs(dx) <= 22 and hb <= y <= hb + 30:
                return 1.0
            if hb + 30 <= y <= hb + 48 and abs(dx) <= 26 * (1 - (y - hb - 30) / 18):
                return 1.0
            if 10 <= dx <= 15 and hb + 30 <= y <= hb + 50:
                return 1.0
        return 0.0

    def shade(x, y):
        if moon:
            mx, my, mr = 0.28 * w, 0.80 * h, 22
            d = math.hypot(x - mx, y - my)
            if d < mr + 16 and y > height(x):
                glow = (1 - d / (mr + 16)) ** 2
                if d < mr:
                    crater = 0.08 * (math.sin(x * 0.5) * math.sin(y * 0.43) > 0.6)
                    col = mix((1.0, 0.97, 0.82), (0.82, 0.80, 0.70), crater + 0.25 * max(0.0, (x - mx) / mr))
                    return col + (coverage(d, mr),)
                return (0.85, 0.85, 0.70, 0.35 * glow)
            for sx, sy, r in stars:
                d = math.hypot(x - sx, y - sy)
                if d < r + 0.6 and y > height(x):
                    return (0.95, 0.95, 1.0, 0.9 * coverage(d, r))
        a = silhouette(x, y)
        if a <= 0:
            return None
        hy = height(x)
        t = max(0.0, min(1.0, y / max(1.0, hy)))
        col = mix(colour, top, t ** 2)
        if y > hy:
            col = mix(colour, (0, 0, 0), 0.35)
        # Lit windows of the house.
        if spooky and abs(x - house + 9) < 3 and abs(y - height(house) - 17) < 4:
            col = (1.0, 0.72, 0.25)
        return col + (1.0 if y < hy - 1 else coverage(y, hy) if y <= hy + 1 and a < 1 else a,)

    os.makedirs(os.path.join(OUT, "Sky"), exist_ok=True)
    write_png(os.path.join(OUT, "Sky", name + ".png"), w, h, shape_image(w, h, shade))


PROPS = os.path.join(OUT, "Props")


def pumpkin():
    """A carved pumpkin with a candle glowing through its face, and the piece
    it breaks into."""
    c = Canvas(80, 72)
    orange, light = (0.93, 0.45, 0.08), (1.0, 0.66, 0.22)
    lobes = [sd_circle(40 + dx, 32, r) for dx, r in ((-18, 20), (18, 20), (-8, 25), (8, 25))]
    body = sd_union(*lobes)
    c.shape(sd_box(40, 62, 3.5, 7, 2), (0.30, 0.42, 0.14), outline=1.4)
    c.shape(body, rim_light(orange, 40, 32, 28), outline=2.0)
    for dx in (-12, 12):
        c.shape(sd_segment(40 + dx * 0.9, 12, 40 + dx, 52, 0.8), mix(orange, (0.45, 0.18, 0.02), 0.6), outline=0)
    c.shape(sd_polygon([(28, 38), (36, 38), (32, 46)]), (1.0, 0.88, 0.35), outline=1.2)
    c.shape(sd_polygon([(44, 38), (52, 38), (48, 46)]), (1.0, 0.88, 0.35), outline=1.2)
    mouth = sd_cut(sd_box(40, 23, 15, 4.5, 3.5), sd_box(34, 27, 2.5, 2.2), sd_box(46, 19, 2.5, 2.2))
    c.shape(mouth, (1.0, 0.80, 0.25), outline=1.2)
    c.save(os.path.join(PROPS, "pumpkin.png"))
    p = Canvas(28, 24)
    c2 = p
    c2.shape(sd_polygon([(3, 4), (24, 3), (20, 19), (9, 21)], 1.0), rim_light(orange, 14, 12, 11), outline=1.4)
    p.save(os.path.join(PROPS, "pumpkin_piece.png"))


def fence():
    """A rickety graveyard fence of pickets the vehicle breaks through, and
    one of its boards flying off."""
    wood, dark = (0.42, 0.33, 0.28), (0.26, 0.20, 0.18)
    c = Canvas(200, 110)
    for y in (28, 70):
        c.shape(sd_box(100, y, 96, 5, 1.5), shaded(dark, y0=y - 5, y1=y + 5), outline=1.4)
    for i in range(7):
        x = 16 + i * 28 + (i % 2) * 3
        top = 92 + (i * 37 % 11)
        tilt = ((i * 5) % 7 - 3) * 0.8
        c.shape(sd_polygon([(x - 7, 4), (x + 7, 4), (x + 7 + tilt, top), (x + tilt, top + 12), (x - 7 + tilt, top)], 0.6),
                shaded(wood, y0=4, y1=top + 10), outline=1.6)
    c.save(os.path.join(PROPS, "fence.png"))
    b = Canvas(20, 80)
    b.shape(sd_polygon([(3, 3), (17, 3), (17, 64), (10, 76), (3, 64)], 0.6), shaded(wood, y0=3, y1=76), outline=1.6)
    b.save(os.path.join(PROPS, "fence_board.png"))


def gravestone():
    stone, moss = (0.42, 0.42, 0.48), (0.22, 0.30, 0.18)
    c = Canvas(72, 96)
    c.shape(sd_union(sd_box(36, 34, 26, 32, 2), sd_circle(36, 64, 26)), rim_light(stone, 30, 60, 40), outline=2.0,
            bbox=(0, 0, 72, 94))
    c.shape(sd_box(36, 62, 2.5, 14), (0.28, 0.28, 0.33), outline=0)
    c.shape(sd_box(36, 66, 10, 2.5), (0.28, 0.28, 0.33), outline=0)
    c.shape(sd_box(36, 5, 30, 5, 2), moss, outline=1.2)
    c.save(os.path.join(PROPS, "gravestone.png"))


def dead_tree():
    bark = (0.16, 0.13, 0.14)
    c = Canvas(140, 240)
    parts = [sd_segment(70, 0, 68, 150, 9), sd_segment(68, 90, 30, 160, 4.5), sd_segment(68, 120, 112, 190, 4.5),
             sd_segment(30, 160, 14, 170, 2.5), sd_segment(30, 160, 36, 200, 2.5), sd_segment(112, 190, 130, 196, 2.0),
             sd_segment(68, 150, 60, 228, 3.5), sd_segment(68, 150, 88, 214, 3.0), sd_segment(60, 228, 48, 236, 1.5),
             sd_segment(101, 172, 122, 166, 2.0), sd_segment(50, 118, 34, 112, 2.0)]
    c.shape(sd_union(*parts), shaded(bark, y0=0, y1=240), outline=1.2, line=(0.06, 0.05, 0.06))
    c.save(os.path.join(PROPS, "dead_tree.png"))


def lamp():
    """A lantern on a crooked post, with the pool of its light around it."""
    c = Canvas(96, 200)
    for i in range(30, 0, -1):
        r = i * 1.6
        c.shape(sd_circle(48, 160, r), (1.0, 0.78, 0.35), outline=0, alpha=0.018)
    c.shape(sd_box(48, 70, 3.5, 70), shaded((0.18, 0.17, 0.19), y0=0, y1=140), outline=1.2)
    c.shape(sd_box(48, 3, 12, 3, 1.5), (0.18, 0.17, 0.19), outline=1.2)
    c.shape(sd_segment(48, 142, 48, 150, 1.5), (0.18, 0.17, 0.19), outline=0.8)
    c.shape(sd_polygon([(38, 150), (58, 150), (55, 172), (41, 172)], 1.0), (1.0, 0.85, 0.42), outline=2.0)
    c.shape(sd_polygon([(36, 172), (60, 172), (48, 182)], 0.8), (0.18, 0.17, 0.19), outline=1.2)
    c.shape(sd_circle(48, 160, 4), (1.0, 0.98, 0.85), outline=0)
    c.save(os.path.join(PROPS, "lamp.png"))
    g = Canvas(24, 24)
    g.shape(sd_polygon([(3, 4), (20, 2), (14, 21)], 0.5), (0.85, 0.92, 1.0), outline=1.0, alpha=0.85)
    g.save(os.path.join(PROPS, "glass_shard.png"))


def halloween():
    graveyard()
    night_hills("halloween_far", (0.10, 0.09, 0.20), (0.16, 0.14, 0.30), 5, True, False)
    night_hills("halloween_near", (0.05, 0.05, 0.09), (0.09, 0.08, 0.15), 6, False, True)
    pumpkin()
    fence()
    gravestone()
    dead_tree()
    lamp()


def snow():
    """The alpine ground strip, laid out like the grass one: rows 0.9-1 packed
    snow seen from above, 0.1-0.9 the front face (a drift of snow hanging over
    frozen earth with stones), 0-0.1 the deep earth."""
    import random
    w, h = 256, 512
    rng = random.Random(17)
    snow_shadow, snow_light = (0.78, 0.86, 0.95), (0.97, 0.99, 1.0)
    earth_light, earth_dark, deep = (0.48, 0.43, 0.42), (0.30, 0.27, 0.28), (0.20, 0.18, 0.20)
    stones = [(rng.uniform(0, w), rng.uniform(0.14 * h, 0.60 * h), rng.uniform(3, 8)) for _ in range(18)]
    # The drift's lower edge sags in rounded lobes.
    lip = [0.70 * h + 12 * math.sin(x / 256 * 2 * math.pi * 3 + 0.4) + 7 * abs(math.sin(x / 256 * 2 * math.pi * 7))
           for x in range(w)]
    sparkles = {(int(rng.uniform(0, w)), int(rng.uniform(0.90 * h, h))) for _ in range(90)}

    def shade(x, y):
        v = y / (h - 1)
        if v >= 0.9:
            if (x, y) in sparkles:
                return (1.0, 1.0, 1.0, 1.0)
            t = (v - 0.9) / 0.1
            return mix(snow_shadow, snow_light, 0.55 + 0.35 * t + 0.1 * math.sin(x * 0.7 + y * 0.5)) + (1.0,)
        if v < 0.1:
            n = 0.5 + 0.5 * math.sin(x * 0.37 + y * 0.11) * math.sin(y * 0.23)
            return mix(deep, earth_dark, 0.35 * n) + (1.0,)
        edge = lip[x]
        if y >= edge:
            # Bluish shade at the drift's underside, bright at its top.
            t = (y - edge) / max(1.0, 0.9 * h - edge)
            return mix(snow_shadow, snow_light, min(1.0, 0.15 + 1.2 * t)) + (1.0,)
        t = (v - 0.1) / 0.6
        col = mix(earth_dark, earth_light, max(0.0, min(1.0, t)))
        col = mix(col, (0, 0, 0), 0.07 * (0.5 + 0.5 * math.sin(x * 0.21) * math.sin(y * 0.17)))
        for sx, sy, r in stones:
            dx = min(abs(x - sx), w - abs(x - sx))
            d = math.hypot(dx, y - sy)
            if d < r:
                lit = 0.5 + 0.5 * ((sy - y) + (sx - x) * 0.3) / r
                stone = mix((0.36, 0.36, 0.40), (0.58, 0.58, 0.63), max(0.0, min(1.0, 1 - lit)))
                # A cap of snow on the upper side of each stone.
                if y - sy > 0.45 * r:
                    stone = (0.92, 0.96, 1.0)
                return mix(col, stone, coverage(d, r)) + (1.0,)
        if edge - y < 6:
            col = mix(col, (0.12, 0.12, 0.16), 0.5 * (1 - (edge - y) / 6))
        return col + (1.0,)

    os.makedirs(os.path.join(OUT, "Ground"), exist_ok=True)
    write_png(os.path.join(OUT, "Ground", "snow.png"), w, h, shape_image(w, h, shade))


def mountains(name, rock_col, snow_col, seed, peaks, pines):
    """The alpine backdrop, tiling sideways: far, jagged peaks with snow caps
    and a snow line; near, rounded snowy hills with dark pines on the crests."""
    import random
    w, h = 1024, 256
    rng = random.Random(seed)
    phases = [rng.uniform(0, 6.3) for _ in range(4)]
    trees = [(rng.uniform(0, w), rng.uniform(22, 40)) for _ in range(26)] if pines else []

    def height(x):
        t = x / w * 2 * math.pi
        if peaks:
            # Saw-toothed ridges: sharp tops from folded sines.
            ridge = 1 - abs(math.sin(3 * t + phases[0]))
            ridge2 = 1 - abs(math.sin(7 * t + phases[1]))
            return h * (0.30 + 0.42 * ridge ** 1.6 + 0.12 * ridge2 ** 2 + 0.02 * math.sin(31 * t + phases[2]))
        return h * (0.30 + 0.10 * math.sin(2 * t + phases[0]) + 0.06 * math.sin(5 * t + phases[1]) +
                    0.02 * math.sin(17 * t + phases[2]))

    def tree_at(x, y):
        for tx, th in trees:
            base = height(tx) - 3
            if base <= y <= base + th:
                t = (y - base) / th
                half = 0.32 * th * (1 - t) * (0.8 + 0.2 * math.sin(t * 18))
                if abs(x - tx) <= half + 0.5:
                    return coverage(abs(x - tx), half + 0.5), t
        return 0.0, 0.0

    def shade(x, y):
        hy = height(x)
        if y <= hy:
            t = y / max(1.0, hy)
            if peaks:
                snow_line = 0.55 * h + 10 * math.sin(x * 0.05 + phases[3])
                col = mix(rock_col, mix(rock_col, (1, 1, 1), 0.25), t)
                if y > snow_line or y > hy - 6 - 4 * math.sin(x * 0.11):
                    col = mix(snow_col, (1, 1, 1), 0.5 * t)
                # Lit faces on one side of each ridge.
                slope = height(x + 1) - hy
                if slope > 0:
                    col = mix(col, (0.35, 0.42, 0.58), 0.25)
            else:
                col = mix(mix(snow_col, (0.55, 0.65, 0.80), 0.5), snow_col, t ** 1.5)
            return col + (coverage(y, hy),)
        a, t = tree_at(x, y)
        if a > 0:
            col = mix((0.10, 0.22, 0.20), (0.16, 0.32, 0.28), t)
            # Snow on the boughs.
            if math.sin(y * 0.9) > 0.55:
                col = mix(col, (0.92, 0.96, 1.0), 0.8)
            return col + (a,)
        return None

# ---------------------------------------------------------------------------
# The desert world: an oil field among dunes and mesas.

def desert_ground():
    """The desert ground strip, laid out like the grass one: rows 0.9-1 wind-
    rippled sand seen from above, 0.1-0.9 the front face (a sand lip over
    banded red sandstone with darker strata and pebbles), 0-0.1 deep rock."""
    import random
    w, h = 256, 512
    rng = random.Random(17)
    sand_dark, sand_light = (0.86, 0.66, 0.40), (0.96, 0.80, 0.54)
    bands = [(0.80, 0.48, 0.28), (0.70, 0.38, 0.22), (0.86, 0.58, 0.36), (0.62, 0.32, 0.20), (0.76, 0.46, 0.30)]
    deep = (0.34, 0.18, 0.12)
    pebbles = [(rng.uniform(0, w), rng.uniform(0.14 * h, 0.66 * h), rng.uniform(2, 5)) for _ in range(18)]
    lip = [0.78 * h + 6 * math.sin(x / 256 * 2 * math.pi * 3) + 3 * math.sin(x / 256 * 2 * math.pi * 11 + 0.4)
           for x in range(w)]

    def shade(x, y):
        v = y / (h - 1)
        grain = 0.5 + 0.5 * math.sin(x * 1.9 + y * 0.7) * math.sin(x * 0.43 - y * 1.1)
        if v >= 0.9:
            ripple = 0.5 + 0.5 * math.sin(y * 0.9 + 1.5 * math.sin(x / w * 2 * math.pi * 2))
            return mix(sand_dark, sand_light, 0.25 + 0.45 * ripple + 0.2 * grain) + (1.0,)
        if v < 0.1:
            return mix(deep, bands[3], 0.3 * grain) + (1.0,)
        edge = lip[x]
        if y >= edge:
            t = (y - edge) / max(1.0, 0.9 * h - edge)
            return mix(sand_dark, sand_light, 0.3 + 0.5 * t + 0.15 * grain) + (1.0,)
        # Strata: bands that wander a little sideways and tile.
        s = (v - 0.1) / 0.7 * 9 + 0.35 * math.sin(x / w * 2 * math.pi * 2 + v * 7)
        k = int(math.floor(s)) % len(bands)
        f = s - math.floor(s)
        col = mix(bands[k], bands[(k + 1) % len(bands)], max(0.0, (f - 0.85) / 0.15))
        col = mix(col, (0.25, 0.12, 0.08), 0.18 * (f < 0.08))
        col = mix(col, sand_light, 0.10 * grain)
        for px, py, r in pebbles:
            dx = min(abs(x - px), w - abs(x - px))
            d = math.hypot(dx, y - py)
            if d < r:
                stone = mix((0.50, 0.34, 0.26), (0.30, 0.20, 0.16), max(0.0, min(1.0, (py - y) / r + 0.5)))
                return mix(col, stone, coverage(d, r)) + (1.0,)
        if edge - y < 6:
            col = mix(col, (0.30, 0.16, 0.10), 0.45 * (1 - (edge - y) / 6))
        return col + (1.0,)

    os.makedirs(os.path.join(OUT, "Ground"), exist_ok=True)
    write_png(os.path.join(OUT, "Ground", "desert.png"), w, h, shape_image(w, h, shade))


def desert_backdrop(name, near, seed):
    """The desert backdrop, tiling sideways. Far: flat-topped mesas in the
    haze under a low sun. Near: dunes with oil derricks standing on them."""
    w, h = 1024, 256
    ph = [seed * 0.8, seed * 1.9, seed * 2.7]
    mesas = [(0.08, 0.12, 0.56), (0.31, 0.07, 0.66), (0.55, 0.16, 0.50), (0.80, 0.09, 0.60)]
    derricks = [0.14, 0.47, 0.71, 0.93]

    def dune(x):
        t = x / w * 2 * math.pi
        return h * (0.30 + 0.10 * math.sin(2 * t + ph[0]) + 0.06 * math.sin(5 * t + ph[1]) +
                    0.02 * math.sin(11 * t + ph[2]))

    def mesa(x):
        best = h * (0.31 + 0.03 * math.sin(x / w * 2 * math.pi * 3 + ph[0]) + 0.015 * math.sin(x / w * 2 * math.pi * 8))
        for cx, half, top in mesas:
            dx = abs((x / w - cx + 0.5) % 1.0 - 0.5)
            # A flat top, steep cliffs, a talus slope at the foot.
            if dx < half:
                y = h * top
            elif dx < half + 0.02:
                y = h * (top - (top - 0.34) * (dx - half) / 0.02)
            elif dx < half + 0.07:
                y = h * (0.34 - 0.06 * (dx - half - 0.02) / 0.05)
            else:
                continue
            best = max(best, y)
        return best

    def derrick(x, y):
        for cx in derricks:
            dx = ((x - cx * w + w / 2) % w) - w / 2
            base = dune(cx * w) - 4
            hgt = 70.0
            if not (base <= y <= base + hgt + 6):
                continue
            t = (y - base) / hgt
            half = 13 * (1 - t) + 2
            if abs(abs(dx) - half) < 1.3 and t <= 1:
                return True
            # Cross braces between the legs.
            for k in range(5):
                y0, y1 = base + hgt * k / 5, base + hgt * (k + 1) / 5
                if y0 <= y <= y1:
                    u = (y - y0) / (y1 - y0)
                    h0 = 13 * (1 - k / 5) + 2
                    h1 = 13 * (1 - (k + 1) / 5) + 2
                    if abs(dx - (-h0 + (h0 + h1) * u)) < 0.9 or abs(dx - (h0 - (h0 + h1) * u)) < 0.9:
                        return True
                    if abs(y - y0) < 0.9 and abs(dx) <= h0:
                        return True
            if base + hgt <= y <= base + hgt + 6 and abs(dx) < 4:
                return True
        return False

    def shade(x, y):
        if near:
            hy = dune(x)
            if y <= hy:
                t = y / max(1.0, hy)
                col = mix((0.78, 0.52, 0.30), (0.93, 0.72, 0.45), t ** 1.5)
                col = mix(col, (0.62, 0.40, 0.24), 0.12 * (0.5 + 0.5 * math.sin(x * 0.09 + y * 0.5)))
                return col + (coverage(y, hy),)
            if derrick(x, y):
                return (0.20, 0.13, 0.10, 1.0)
            return None
        sx, sy, sr = 0.66 * w, 0.70 * h, 18
        d = math.hypot(x - sx, y - sy)
        hy = mesa(x)
        if y > hy:
            if d < sr + 26:
                if d < sr:
                    return (1.0, 0.93, 0.70, coverage(d, sr))
                return (1.0, 0.85, 0.55, 0.30 * (1 - (d - sr) / 26) ** 2)
            return None
        top = h * 0.66
        t = min(1.0, y / top)
        col = mix((0.74, 0.50, 0.42), (0.86, 0.62, 0.48), t)
        # Layered cliff faces.
        col = mix(col, (0.62, 0.38, 0.32), 0.25 * (int(y / 9) % 2))
        return col + (coverage(y, hy),)

    os.makedirs(os.path.join(OUT, "Sky"), exist_ok=True)
    write_png(os.path.join(OUT, "Sky", name + ".png"), w, h, shape_image(w, h, shade))


def snow_pine():
    """A pine with snow lying on each tier."""
    c = Canvas(128, 256)
    needles, trunk, white = (0.10, 0.32, 0.22), (0.36, 0.24, 0.16), (0.94, 0.97, 1.0)
    c.shape(sd_box(64, 20, 6, 22, 1), shaded(trunk, y0=0, y1=40), outline=1.2)
    for foot, top, half in ((30, 130, 60), (95, 190, 46), (150, 252, 32)):
        tier = sd_polygon([(64 - half, foot), (64 + half, foot), (64, top)], 1.0)
        c.shape(tier, shaded(needles, y0=foot, y1=top), outline=1.4, line=(0.05, 0.14, 0.10))
        # A snow band over the tier's upper half and a fringe along its foot.
        cap = sd_polygon([(64 - half * 0.55, foot + (top - foot) * 0.45), (64 + half * 0.5, foot + (top - foot) * 0.5),
                          (64, top)], 0.8)
        c.shape(cap, white, outline=0)
        c.shape(sd_box(64, foot + 4, half * 0.85, 3.5, 3), mix(white, (0.75, 0.85, 0.95), 0.3), outline=0)
    c.save(os.path.join(PROPS, "snow_pine.png"))


def snow_rock():
    """A boulder under a cap of snow."""
    c = Canvas(96, 64)
    stone, white = (0.46, 0.47, 0.52), (0.95, 0.98, 1.0)
    body = sd_union(sd_circle(40, 18, 26), sd_circle(62, 14, 20), sd_box(48, 6, 40, 6, 2))
    c.shape(sd_cut(body, lambda x, y: y + 0.5), rim_light(stone, 40, 24, 34), outline=1.6, bbox=(0, 0, 96, 64))
    cap = sd_cut(sd_union(sd_circle(40, 20, 25), sd_circle(62, 16, 19)),
                 lambda x, y: -(y - 28 - 3 * math.sin(x * 0.3)))
    c.shape(cap, white, outline=1.0, line=(0.6, 0.7, 0.82), bbox=(0, 0, 96, 64))
    c.save(os.path.join(PROPS, "snow_rock.png"))


def ski_flag(name, cloth):
    """A slalom gate: a striped pole (10 px from the left edge) with a square
    flag near its top; 100 px to the unit, so the pole stands 1.6 units."""
    c = Canvas(60, 160)
    for i in range(10):
        col = cloth if i % 2 == 0 else (0.95, 0.95, 0.95)
        c.shape(sd_box(10, 8 + i * 16, 3.5, 8), col, outline=0)
    flap = sd_polygon([(14, 116), (56, 120), (54, 152), (14, 156)], 1.0)
    c.shape(flap, shaded(cloth, y0=116, y1=156), outline=1.4)
    c.save(os.path.join(PROPS, name + ".png"))


def alpine():
    snow()
    mountains("alpine_far", (0.42, 0.48, 0.62), (0.88, 0.92, 0.98), 7, True, False)
    mountains("alpine_near", (0.40, 0.46, 0.56), (0.93, 0.96, 1.0), 8, False, True)
    snow_pine()
    snow_rock()
    ski_flag("ski_flag_red", (0.88, 0.12, 0.12))
    ski_flag("ski_flag_blue", (0.12, 0.32, 0.88))

def cactus():
    """A saguaro cactus with two arms, ribbed, standing on its foot."""
    c = Canvas(100, 180)
    green = (0.36, 0.56, 0.30)
    parts = [sd_segment(50, 10, 50, 160, 13), sd_segment(50, 78, 25, 78, 8.5), sd_segment(25, 78, 25, 128, 8.5),
             sd_segment(50, 104, 77, 104, 7.5), sd_segment(77, 104, 77, 142, 7.5)]

    def ribs(x, y, d):
        col = rim_light(green, 44, 120, 60)(x, y, d)
        # Vertical ribs on the trunk and the upright arms.
        stripe = 0.5 + 0.5 * math.cos((x - 50) * 0.9)
        return mix(col, (0.20, 0.36, 0.18), 0.25 * stripe)

    c.shape(sd_union(*parts), ribs, outline=1.6)
    c.save(os.path.join(PROPS, "cactus.png"))


def desert():
    desert_ground()
    desert_backdrop("desert_far", False, 7)
    desert_backdrop("desert_near", True, 8)
    cactus()


def main():
    os.makedirs(OUT, exist_ok=True)
    liquid("water", (0.35, 0.65, 0.90), (0.08, 0.25, 0.50), 0.82, 0.25)
    liquid("oil", (0.16, 0.14, 0.12), (0.03, 0.03, 0.03), 0.95, 0.15)
    ice()
    planks()
    coin("coin_gold", (1.0, 0.86, 0.3), (0.78, 0.52, 0.05))
    coin("coin_silver", (0.95, 0.96, 0.98), (0.55, 0.58, 0.64))
    coin("coin_bronze", (0.93, 0.62, 0.36), (0.56, 0.3, 0.12))
    fuel_can()
    flag("flag_finish", (0.08, 0.08, 0.08), (0.97, 0.97, 0.97))
    flag("flag_checkpoint", (0.1, 0.45, 0.95), (0.97, 0.97, 0.97))
    post()
    pine()
    birch()
    bush()
    rock()
    ground()
    rock()
    cave()
    sign_board()
    balloon()
    rope_segment()
    hills("hills_far", (0.52, 0.70, 0.86), (0.62, 0.78, 0.92), 1)
    hills("hills_near", (0.36, 0.62, 0.42), (0.46, 0.72, 0.46), 2)
    vehicles()
    sand()
    oil_pump()
    sea("beach_far", (0.16, 0.46, 0.70), (0.55, 0.80, 0.92), True, 3)
    sea("beach_near", (0.80, 0.68, 0.46), (0.95, 0.88, 0.66), False, 4)
    halloween()
    alpine()

    desert()


if __name__ == "__main__":
    import sys
    # "halloween" (or another world's drawing function) draws just that set.
    if len(sys.argv) > 1:
        for name in sys.argv[1:]:
            globals()[name]()
    else:
        main()
