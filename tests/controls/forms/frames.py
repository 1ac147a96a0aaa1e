#!/usr/bin/env python3
"""Writes the frame images of the control test forms as PNG files into a folder.

Frame i is a W x H square of colour COLOURS[i] inside a one-pixel dark frame, so that a test
can tell which frame a control shows from the pixel at its centre. Usage: frames.py DIR W H
"""
import os
import struct
import sys
import zlib

COLOURS = [
    (200, 40, 40), (40, 200, 40), (40, 40, 200), (200, 200, 40), (200, 40, 200),
    (40, 200, 200), (240, 140, 20), (120, 60, 20), (140, 140, 140), (250, 250, 250),
    (20, 20, 20), (100, 20, 160),
]


def png(width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    folder, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    os.makedirs(folder, exist_ok=True)
    for i, (r, g, b) in enumerate(COLOURS):
        def pixel(x, y):
            edge = x in (0, width - 1) or y in (0, height - 1)
            return (r // 3, g // 3, b // 3, 255) if edge else (r, g, b, 255)
        with open(os.path.join(folder, "Frame%02d.png" % i), "wb") as f:
            f.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
