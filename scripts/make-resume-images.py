#!/usr/bin/env python3
"""Draws the seven small images of the trial-type global view
(resources/Aide/Resume/Images, 24-bit BMP, 20 x 20 pixels, antialiased by
supersampling). They match the icons of resources/Icons. Run it from the
repository's root after changing a drawing."""

import math
import os
import struct

SIZE = 20
SUB = 4  # samples per pixel side
OUT = os.path.join('resources', 'Aide', 'Resume', 'Images')
WHITE = (255, 255, 255)


def rounded_square(x, y, colour):
    r, lo, hi = 3.5, 1.0, 19.0
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return colour if lo <= x <= hi and lo <= y <= hi and math.hypot(x - cx, y - cy) <= r else None


def circle(x, y, colour):
    return colour if math.hypot(x - 10, y - 10) <= 9 else None


def near_polyline(x, y, points, width):
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - x1 - t * dx, y - y1 - t * dy) <= width / 2:
            return True
    return False


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def bloc_debut(x, y):
    if in_triangle(x, y, (7.5, 5.5), (14.5, 10), (7.5, 14.5)):
        return WHITE
    return circle(x, y, (92, 184, 92))


def bloc_fin(x, y):
    if 6.5 <= x <= 13.5 and 6.5 <= y <= 13.5:
        return WHITE
    return circle(x, y, (217, 83, 79))


def bloc_if(x, y):
    if abs(x - 10) + abs(y - 10) > 9:
        return None
    if near_polyline(x, y, [(7.5, 7.5), (8.5, 6), (11.5, 6), (12.5, 7.5), (10, 10), (10, 11.5)], 1.8) \
            or math.hypot(x - 10, y - 14) <= 1.1:
        return WHITE
    return (240, 173, 78)


def bloc_for_do(x, y):
    blue = (58, 123, 213)
    r = math.hypot(x - 10, y - 10.5)
    angle = math.degrees(math.atan2(-(y - 10.5), x - 10)) % 360
    if 5.2 <= r <= 7.8 and not (15 <= angle <= 75):
        return blue
    if in_triangle(x, y, (18.5, 3), (18.5, 9.5), (12, 9.5)):
        return blue
    return None


def action(x, y):
    if in_triangle(x, y, (11.5, 3.5), (6, 11), (10.5, 11)) or in_triangle(x, y, (9.5, 9), (14, 9), (8.5, 16.5)):
        return WHITE
    return rounded_square(x, y, (92, 184, 92))


def traitement(x, y):
    wave = [(3.5, 13), (5, 13), (6.5, 7), (8, 6.5), (9.5, 13), (11, 13.5), (12.5, 7), (14, 6.5), (15.5, 11), (16.5, 11)]
    if near_polyline(x, y, wave, 1.8):
        return WHITE
    return rounded_square(x, y, (91, 192, 222))


def stimulus(x, y):
    square = [(3.5, 10), (6, 10), (6, 5), (10, 5), (10, 15), (14, 15), (14, 10), (16.5, 10)]
    if near_polyline(x, y, square, 1.8):
        return WHITE
    return rounded_square(x, y, (155, 89, 182))


def render(shape):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            total = [0, 0, 0]
            for sy in range(SUB):
                for sx in range(SUB):
                    colour = shape(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB) or WHITE
                    for i in range(3):
                        total[i] += colour[i]
            row.append(tuple(round(t / (SUB * SUB)) for t in total))
        rows.append(row)
    return rows


def write_bmp(path, rows):
    stride = (SIZE * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as out:
        out.write(header + info + pixels)


IMAGES = {'bloc_debut.bmp': bloc_debut, 'bloc_fin.bmp': bloc_fin, 'bloc_if.bmp': bloc_if,
          'bloc_for_do.bmp': bloc_for_do, 'Action.bmp': action, 'Stimulus.bmp': stimulus,
          'Traitement.bmp': traitement}

if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for name, shape in IMAGES.items():
        write_bmp(os.path.join(OUT, name), render(shape))
