#!/usr/bin/env python3
"""Compares two folders of screenshots (the PNG files tests write to build/screenshots) pixel by
pixel: for every picture in either folder it prints whether it is missing on one side, has another
size, or how many pixels differ, where (the box around them) and by how much at most (in one
colour channel). Exits 1 when any picture differs, 0 when all are equal.

    scripts/compare_screenshots.py BEFORE_DIR AFTER_DIR [--diffs OUT_DIR] [--ignore NAME=X,Y,W,H ...]

With --diffs, each differing picture is also written to OUT_DIR as the new picture dimmed, with
the differing pixels in red, to look at. --ignore leaves a rectangle of one picture (pixels, from
the top left) out of the comparison: a clock or a time stamp that shows the time of the run.
Needs nothing beyond Python's standard library."""
import argparse
import pathlib
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # PNG colour type -> samples per pixel (8-bit, no palette)


def read_png(path):
    """(width, height, samples per pixel, rows of bytes) of an 8-bit, non-interlaced PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"{path}: only 8-bit non-interlaced grey/RGB/RGBA pictures are read")
    bpp = CHANNELS[colour]
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, row, prev, bpp)
        rows.append(bytes(row))
        prev = row
    return width, height, bpp, rows


def unfilter(kind, row, prev, bpp):
    n = len(row)
    if kind == 1:
        for i in range(bpp, n):
            row[i] = (row[i] + row[i - bpp]) & 0xFF
    elif kind == 2:
        for i in range(n):
            row[i] = (row[i] + prev[i]) & 0xFF
    elif kind == 3:
        for i in range(n):
            left = row[i - bpp] if i >= bpp else 0
            row[i] = (row[i] + ((left + prev[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            a = row[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    elif kind != 0:
        raise ValueError(f"unknown PNG filter {kind}")


def write_png(path, width, height, rows):
    """An RGB picture, unfiltered."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def compare(before, after, diffs, ignored=()):
    """A line saying how the two pictures differ, or None when every pixel is equal (outside the
    ignored rectangles)."""
    if before.read_bytes() == after.read_bytes():
        return None
    w0, h0, bpp0, rows0 = read_png(before)
    w1, h1, bpp1, rows1 = read_png(after)
    if (w0, h0) != (w1, h1):
        return f"size {w0}x{h0} before, {w1}x{h1} after"
    if bpp0 != bpp1:
        return f"{bpp0} channels before, {bpp1} after"
    count, worst, box = 0, 0, [w0, h0, -1, -1]
    marks = []
    for y, (r0, r1) in enumerate(zip(rows0, rows1)):
        if r0 == r1:
            continue
        for x in range(w0):
            p0, p1 = r0[x * bpp0:(x + 1) * bpp0], r1[x * bpp0:(x + 1) * bpp0]
            if p0 != p1 and not any(ix <= x < ix + iw and iy <= y < iy + ih for ix, iy, iw, ih in ignored):
                count += 1
                worst = max(worst, max(abs(a - b) for a, b in zip(p0, p1)))
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                marks.append((x, y))
    if count == 0:
        return None
    if diffs:
        diffs.mkdir(parents=True, exist_ok=True)
        grey = lambda px: px[0] if bpp1 < 3 else px[1]
        out = [bytearray(b for x in range(w1) for b in [grey(rows1[y][x * bpp1:(x + 1) * bpp1]) // 3] * 3)
               for y in range(h1)]
        for x, y in marks:
            out[y][x * 3:x * 3 + 3] = b"\xff\x00\x00"
        write_png(diffs / after.name, w1, h1, out)
    return (f"{count} pixels differ, inside x {box[0]}..{box[2]}, y {box[1]}..{box[3]}, "
            f"by at most {worst} in a channel")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before", type=pathlib.Path)
    parser.add_argument("after", type=pathlib.Path)
    parser.add_argument("--diffs", type=pathlib.Path, help="folder for pictures of the differences")
    parser.add_argument("--ignore", action="append", default=[], metavar="NAME=X,Y,W,H",
                        help="a rectangle of one picture to leave out (repeatable)")
    args = parser.parse_args()
    ignored = {}
    for item in args.ignore:
        name, _, box = item.partition("=")
        try:
            x, y, w, h = (int(v) for v in box.split(","))
        except ValueError:
            parser.error(f"--ignore {item}: expected NAME=X,Y,W,H")
        ignored.setdefault(name if name.endswith(".png") else name + ".png", []).append((x, y, w, h))
    names = sorted({p.name for d in (args.before, args.after) for p in d.glob("*.png")})
    if not names:
        print("no pictures to compare")
        return 1
    different = 0
    for name in names:
        b, a = args.before / name, args.after / name
        if not b.exists() or not a.exists():
            print(f"{name}: only {'after' if a.exists() else 'before'}")
            different += 1
            continue
        verdict = compare(b, a, args.diffs, ignored.get(name, ()))
        if verdict:
            print(f"{name}: {verdict}")
            different += 1
    left_out = f" (leaving out {sum(map(len, ignored.values()))} rectangles)" if ignored else ""
    print(f"{len(names) - different} of {len(names)} pictures equal pixel for pixel{left_out}")
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
