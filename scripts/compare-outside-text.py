#!/usr/bin/env python3
"""Compares two PNG pictures of a form's window outside its text: compare-outside-text.py A B FORM.txt

Text may differ by font between systems; everything else must be equal. Left out are the rectangles
of the form's fade labels (FORM.txt, a text form; nested objects add their parents' Left and Top)
and the caption bar's text, with a margin of 2 pixels. The client area starts at the classic frame's
offset (3, 22). Prints the pixels that differ elsewhere; exit status 1 when there are any."""
import importlib.util
import os
import re
import sys

CLIENT_X, CLIENT_Y, MARGIN = 3, 22, 2

spec = importlib.util.spec_from_file_location('png_probe', os.path.join(os.path.dirname(__file__), 'png-probe.py'))
png_probe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(png_probe)


def text_rects(form):
    """Window rectangles (left, top, right, bottom) of every TDIBFadeLabel of the text form."""
    rects, stack = [], []
    for line in open(form, encoding='latin-1'):
        s = line.strip()
        m = re.match(r'(object|inherited|inline) \w*:? ?(\w+)', s)
        if m or s == 'item':  # collection items end with 'end' too
            stack.append({'class': m.group(2) if m else 'item', 'Left': 0, 'Top': 0})
            continue
        if s in ('end', 'end>') and stack:
            o = stack.pop()
            if o['class'] == 'TDIBFadeLabel' and len(stack) >= 1:
                x = CLIENT_X + sum(p['Left'] for p in stack[1:]) + o['Left']
                y = CLIENT_Y + sum(p['Top'] for p in stack[1:]) + o['Top']
                rects.append((x - MARGIN, y - MARGIN, x + o['Width'] + MARGIN, y + o['Height'] + MARGIN))
            continue
        m = re.match(r'(Left|Top|Width|Height) = (-?\d+)$', s)
        if m and stack:
            stack[-1][m.group(1)] = int(m.group(2))
    return rects


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: compare-outside-text.py A.png B.png FORM.txt')
    a, b = png_probe.read_png(sys.argv[1]), png_probe.read_png(sys.argv[2])
    if a[:2] != b[:2]:
        print(f'sizes differ: {a[0]} x {a[1]} and {b[0]} x {b[1]}')
        return 1
    width, height = a[0], a[1]
    masked = text_rects(sys.argv[3]) + [(CLIENT_X, 3, width - 20, CLIENT_Y - 1)]  # the caption's text
    bad = []
    for y in range(height):
        ra, rb = a[3][y], b[3][y]
        for x in range(width):
            pa = tuple(ra[x * a[2]:x * a[2] + 3])
            pb = tuple(rb[x * b[2]:x * b[2] + 3])
            if pa != pb and not any(l <= x < r and t <= y < bt for l, t, r, bt in masked):
                bad.append((x, y, pa, pb))
    for x, y, pa, pb in bad[:10]:
        print(f'{x},{y}: {pa} and {pb}')
    if bad:
        print(f'{len(bad)} pixels differ outside the text')
        return 1
    print(f'equal outside the text ({len(masked)} text areas left out)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
