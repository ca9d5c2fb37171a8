#!/usr/bin/env python3
"""Prints the advance widths of a TrueType font for the 256 Windows-1251 characters, in
thousandths of the font's size, as a C++ array initialiser (the Word export's width table).

    python3 src/tools/font-widths.py /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
"""
import struct
import sys


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode()] = (offset, length)
    return out


def unicode_map(data, cmap):
    at = cmap[0]
    count = struct.unpack(">H", data[at + 2:at + 4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", data[at + 4 + 8 * i:at + 12 + 8 * i])
        sub = at + offset
        if struct.unpack(">H", data[sub:sub + 2])[0] == 4 and (platform, encoding) in ((3, 1), (0, 3)):
            segments = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
            ends = struct.unpack(">%dH" % segments, data[sub + 14:sub + 14 + 2 * segments])
            base = sub + 16 + 2 * segments
            starts = struct.unpack(">%dH" % segments, data[base:base + 2 * segments])
            deltas = struct.unpack(">%dh" % segments, data[base + 2 * segments:base + 4 * segments])
            ranges_at = base + 4 * segments
            ranges = struct.unpack(">%dH" % segments, data[ranges_at:ranges_at + 2 * segments])

            def glyph(code):
                for s in range(segments):
                    if starts[s] <= code <= ends[s]:
                        if ranges[s] == 0:
                            return (code + deltas[s]) & 0xFFFF
                        where = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                        g = struct.unpack(">H", data[where:where + 2])[0]
                        return (g + deltas[s]) & 0xFFFF if g else 0
                return 0
            return glyph
    raise SystemExit("no Unicode cmap")


def main():
    data = open(sys.argv[1], "rb").read()
    t = tables(data)
    units = struct.unpack(">H", data[t["head"][0] + 18:t["head"][0] + 20])[0]
    metrics = struct.unpack(">H", data[t["hhea"][0] + 34:t["hhea"][0] + 36])[0]
    hmtx = t["hmtx"][0]
    glyph = unicode_map(data, t["cmap"])

    def advance(g):
        g = min(g, metrics - 1)
        return struct.unpack(">H", data[hmtx + 4 * g:hmtx + 4 * g + 2])[0]

    widths = []
    for b in range(256):
        try:
            ch = bytes([b]).decode("cp1251")
        except UnicodeDecodeError:
            ch = "?"
        g = glyph(ord(ch)) if b >= 0x20 else 0
        widths.append(round(advance(g) * 1000 / units) if g else 0)
    for row in range(0, 256, 16):
        print("    " + ", ".join("%d" % w for w in widths[row:row + 16]) + ",")


if __name__ == "__main__":
    main()
