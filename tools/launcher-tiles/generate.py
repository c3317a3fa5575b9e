#!/usr/bin/env python3
"""Draws the tile sheet of the launcher's drifting mist layer.

Tile 0 is empty; tiles 1-8 are a wide cloud (4 x 2 tiles), tiles 9-11 a thin
wisp (3 x 1 tiles), all 32 x 32 pixels side by side in one row. Each cloud
fades to nothing at its own border, so the tiles join without seams and the
layer stays faint over the background picture.

Run from anywhere: tools/launcher-tiles/generate.py (writes
resources/launcher/images/sky_tiles.png of the repository).
"""
import math
import os
import struct
import zlib

TILE = 32
COLOUR = (214, 200, 240)
MAX_ALPHA = 96


def blobs_alpha(width, height, blobs):
    """Alpha of a cloud made of soft round blobs (cx, cy, radius, strength)."""
    alpha = [[0.0] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            total = 0.0
            for cx, cy, radius, strength in blobs:
                d2 = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) / (radius * radius)
                total += strength * math.exp(-2.5 * d2)
            # Fade out towards the cloud's own border so no tile edge shows.
            edge = min(x + 0.5, width - x - 0.5, y + 0.5, height - y - 0.5)
            fade = min(1.0, edge / 6.0)
            alpha[y][x] = min(1.0, total) * fade
    return alpha


def tiles_of(alpha, columns, rows):
    tiles = []
    for r in range(rows):
        for c in range(columns):
            tiles.append([row[c * TILE:(c + 1) * TILE] for row in alpha[r * TILE:(r + 1) * TILE]])
    return tiles


def main():
    wide = blobs_alpha(4 * TILE, 2 * TILE, [
        (26, 40, 20, 0.55), (50, 30, 24, 0.8), (78, 26, 22, 0.75), (100, 38, 18, 0.6),
        (64, 44, 26, 0.5), (40, 48, 16, 0.4), (90, 48, 16, 0.4)])
    # Many small overlapping blobs: one long streak rather than a row of puffs.
    wisp = blobs_alpha(3 * TILE, TILE, [
        (x, 16 + 2 * math.sin(x / 9.0), 9, 0.22 + 0.1 * math.sin(x / 14.0)) for x in range(12, 86, 4)])
    empty = [[0.0] * TILE for _ in range(TILE)]
    tiles = [empty] + tiles_of(wide, 4, 2) + tiles_of(wisp, 3, 1)

    width = TILE * len(tiles)
    raw = bytearray()
    for y in range(TILE):
        raw.append(0)  # no filter
        for tile in tiles:
            for x in range(TILE):
                a = int(round(tile[y][x] * MAX_ALPHA))
                raw.extend((*COLOUR, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, TILE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, "resources/launcher/images/sky_tiles.png"), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
