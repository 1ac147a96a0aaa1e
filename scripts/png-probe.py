#!/usr/bin/env python3
"""Checks pixels of a PNG screenshot: png-probe.py IMAGE EXPECTED.

EXPECTED holds one probe a line, "X Y RRGGBB" (top-left origin; '#' starts a comment). Reads
8-bit RGB and RGBA images without interlacing, which is what the displays write."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f'{path}: only 8-bit RGB or RGBA without interlacing is read')
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: png-probe.py IMAGE EXPECTED')
    width, height, bpp, rows = read_png(sys.argv[1])
    failed = 0
    for number, text in enumerate(open(sys.argv[2]), 1):
        text = text.split('#', 1)[0].split()
        if not text:
            continue
        x, y, want = int(text[0]), int(text[1]), text[2].upper()
        if not (0 <= x < width and 0 <= y < height):
            print(f'line {number}: ({x}, {y}) lies outside the {width} x {height} image')
            failed += 1
            continue
        got = '%02X%02X%02X' % tuple(rows[y][x * bpp:x * bpp + 3])
        if got != want:
            print(f'line {number}: pixel ({x}, {y}) is {got}, expected {want}')
            failed += 1
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
