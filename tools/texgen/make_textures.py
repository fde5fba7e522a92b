#!/usr/bin/env python3
"""Draws the game's small sprite textures (coins, fuel can, flags) into
content/Textures as PNG files. Deterministic; run it after changing a look.
Only the Python standard library is used."""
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


def main():
    os.makedirs(OUT, exist_ok=True)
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
    hills("hills_far", (0.52, 0.70, 0.86), (0.62, 0.78, 0.92), 1)
    hills("hills_near", (0.36, 0.62, 0.42), (0.46, 0.72, 0.46), 2)


if __name__ == "__main__":
    main()
