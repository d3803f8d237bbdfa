"""The dialog face as outlines: Wine's MS Sans Serif bitmap strike for 8 points at 96 dpi, one square per pixel.

    outline_face.py SSERIFE.FON OUT.ttf          write the face
    outline_face.py --check SSERIFE.FON FACE.ttf  exit 1 when FACE.ttf is not what this writes now

The Win32 build draws its captions in the raster face sserife.fon (carried in assets/fonts); the Qt build and
the page draw this face, made from the very same strike: every pixel of a glyph's bitmap is a square of
outline, merged with its neighbours into one contour per connected shape, and the em is the strike's
character height (its pixel height less the internal leading, 11 pixels), so that at a pixel size of 11
every square covers exactly one device pixel and every edge lies on the pixel grid. The advances are the
bitmap's widths, the ascent and descent its own, the characters those of its code page (Windows-1252).
The face has no hinting instructions: there is nothing to fit to the grid.

Every value of the output comes from the input (no clock, no random names), so the same .fon gives the
same bytes with the same fontTools; a test checks the carried face against this script.
"""
import io
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "Zoddle Sans Serif"
UNITS_PER_PIXEL = 128  # a power of two: every corner of every square is an exact font unit
POINTS, DPI = 8, 96
# The font's own dates (seconds since 1904), fixed so that a rebuild gives the same bytes: 2027-01-01.
FIXED_DATE = 3881606400
CODE_PAGES = {0: "cp1252"}  # FNT charset: ANSI


class Strike:
    """One FNT resource: its header fields and each character's width and rows of pixels."""

    def __init__(self, data, offset):
        self.data, self.offset = data, offset
        field = lambda fmt, at: struct.unpack_from("<" + fmt, data, offset + at)[0]
        self.version = field("H", 0)
        self.points, self.vertical_dpi, self.horizontal_dpi = field("H", 0x44), field("H", 0x46), field("H", 0x48)
        self.ascent, self.internal_leading, self.external_leading = field("H", 0x4A), field("H", 0x4C), field("H", 0x4E)
        self.italic, self.weight, self.charset = field("B", 0x50), field("H", 0x53), field("B", 0x55)
        self.pixel_height = field("H", 0x58)
        self.first, self.last, self.default = field("B", 0x5F), field("B", 0x60), field("B", 0x61)
        if self.version not in (0x200, 0x300):
            raise ValueError("FNT version %#x: only 2.0 and 3.0 carry bitmaps this reads" % self.version)
        table, entry = (0x94, 6) if self.version == 0x300 else (0x76, 4)
        self.glyphs = {}
        for index, code in enumerate(range(self.first, self.last + 1)):
            at = offset + table + index * entry
            width = struct.unpack_from("<H", data, at)[0]
            bits = struct.unpack_from("<I" if self.version == 0x300 else "<H", data, at + 2)[0]
            self.glyphs[code] = (width, self.rows(bits, width))

    def rows(self, bits, width):
        # Stored in columns of bytes, eight pixels wide and the strike's height tall, left to right.
        rows = []
        for y in range(self.pixel_height):
            row = []
            for x in range(width):
                byte = self.data[self.offset + bits + (x // 8) * self.pixel_height + y]
                row.append(bool(byte & (0x80 >> (x % 8))))
            rows.append(row)
        return rows


def strikes_of(data):
    """The FNT resources of a .fon file (a 16-bit Windows executable, NE)."""
    if data[:2] != b"MZ":
        raise ValueError("not a .fon file: no MZ header")
    ne = struct.unpack_from("<I", data, 0x3C)[0]
    if data[ne:ne + 2] != b"NE":
        raise ValueError("not a .fon file: no NE header")
    table = ne + struct.unpack_from("<H", data, ne + 0x24)[0]
    shift = struct.unpack_from("<H", data, table)[0]
    at, strikes = table + 2, []
    while True:
        kind, count = struct.unpack_from("<HH", data, at)
        at += 8
        if kind == 0:
            return strikes
        for _ in range(count):
            start = struct.unpack_from("<H", data, at)[0] << shift
            at += 12
            if kind == 0x8008:  # RT_FONT
                strikes.append(Strike(data, start))


def contours(rows, ascent):
    """The outline of the set pixels, in pixels with y up from the baseline: closed contours, clockwise
    around ink and counter-clockwise around holes, corners only (no point between two in line)."""
    ink = {(x, ascent - 1 - y) for y, row in enumerate(rows) for x, on in enumerate(row) if on}
    ordered = sorted(ink)
    # Each pixel side facing no ink, directed with the ink on its right.
    edges = {}
    for x, y in ordered:
        if (x - 1, y) not in ink: edges.setdefault((x, y), []).append((x, y + 1))
        if (x, y + 1) not in ink: edges.setdefault((x, y + 1), []).append((x + 1, y + 1))
        if (x + 1, y) not in ink: edges.setdefault((x + 1, y + 1), []).append((x + 1, y))
        if (x, y - 1) not in ink: edges.setdefault((x + 1, y), []).append((x, y))
    result = []
    while edges:
        start = min(edges)
        contour, here, heading = [start], start, None
        while True:
            ends = edges[here]
            if len(ends) > 1 and heading is not None:
                # Two shapes meet at this corner only: turn right, so that each keeps a contour of its own.
                right = (heading[1], -heading[0])
                ends.sort(key=lambda end: (end[0] - here[0], end[1] - here[1]) != right)
            end = ends.pop(0)
            if not ends:
                del edges[here]
            heading = (end[0] - here[0], end[1] - here[1])
            if end == start:
                break
            contour.append(end)
            here = end
        corners = [p for i, p in enumerate(contour)
                   if not collinear(contour[i - 1], p, contour[(i + 1) % len(contour)])]
        result.append(corners)
    return result


def collinear(a, b, c):
    return (b[0] - a[0]) * (c[1] - b[1]) == (b[1] - a[1]) * (c[0] - b[0])


def glyph_of(rows, ascent):
    pen = TTGlyphPen(None)
    for contour in contours(rows, ascent):
        pen.moveTo((contour[0][0] * UNITS_PER_PIXEL, contour[0][1] * UNITS_PER_PIXEL))
        for x, y in contour[1:]:
            pen.lineTo((x * UNITS_PER_PIXEL, y * UNITS_PER_PIXEL))
        pen.closePath()
    return pen.glyph()


def missing_glyph_box(strike):
    """The glyph of a character the face lacks: an empty box as high as a capital letter ("H"), five
    pixels wide, in a cell seven pixels wide (the strike's own default character is a bar, like an "l")."""
    rows = strike.glyphs[ord("H")][1]
    inked = [y for y, row in enumerate(rows) if any(row)]
    top, bottom = inked[0], inked[-1]
    return [[top <= y <= bottom and 1 <= x <= 5 and (y in (top, bottom) or x in (1, 5)) for x in range(7)]
            for y in range(strike.pixel_height)]


def dialog_strike(data):
    for strike in strikes_of(data):
        if (strike.points, strike.vertical_dpi, strike.horizontal_dpi) == (POINTS, DPI, DPI):
            return strike
    raise ValueError("no strike of %d points at %d dpi" % (POINTS, DPI))


def build(data):
    strike = dialog_strike(data)
    code_page = CODE_PAGES.get(strike.charset)
    if code_page is None:
        raise ValueError("FNT charset %d: no code page known for it" % strike.charset)
    px = UNITS_PER_PIXEL
    em = (strike.pixel_height - strike.internal_leading) * px
    ascent, descent = strike.ascent * px, (strike.pixel_height - strike.ascent) * px

    order, glyphs, metrics, cmap = [".notdef"], {}, {}, {}
    glyphs[".notdef"], metrics[".notdef"] = glyph_of(missing_glyph_box(strike), strike.ascent), 7 * px
    for code, (width, rows) in sorted(strike.glyphs.items()):
        try:
            character = bytes([code]).decode(code_page)
        except UnicodeDecodeError:
            continue  # a code the code page leaves unassigned
        name = "uni%04X" % ord(character)
        order.append(name)
        glyphs[name], metrics[name], cmap[ord(character)] = glyph_of(rows, strike.ascent), width * px, name

    builder = FontBuilder(em, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    builder.setupHorizontalMetrics({name: (metrics[name], getattr(glyf[name], "xMin", 0)) for name in order})
    builder.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=strike.external_leading * px)
    builder.setupNameTable({
        "copyright": "Copyright (c) 1993-2022 Wine project authors",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular 1.0",
        "fullName": FAMILY,
        "psName": FAMILY.replace(" ", "") + "-Regular",
        "version": "Version 1.000",
        "description": "Wine's MS Sans Serif (sserife.fon), its %d-point strike at %d dpi as outlines, one "
                       "square per pixel at %d pixels per em" % (POINTS, DPI, em // px),
        "licenseDescription": "GNU Lesser General Public License, version 2.1 or any later version",
        "licenseInfoURL": "https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html",
    }, windows=True, mac=False)
    advances = [metrics[name] for name in order[1:] if metrics[name] > 0]
    builder.setupOS2(
        version=4, usWeightClass=strike.weight, achVendID="ZODL",
        xAvgCharWidth=round(sum(advances) / len(advances)),
        sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=strike.external_leading * px,
        usWinAscent=ascent, usWinDescent=descent,
        fsSelection=0x40 | 0x80,  # regular, and the typographic metrics are the line's
        fsType=0, ulCodePageRange1=1, ulCodePageRange2=0,
        sxHeight=0, sCapHeight=0, usDefaultChar=0, usBreakChar=32,
        ulUnicodeRange1=0b111, ulUnicodeRange2=0, ulUnicodeRange3=0, ulUnicodeRange4=0)
    builder.setupPost(keepGlyphNames=False, underlinePosition=-px, underlineThickness=px)
    builder.setupMaxp()
    head = builder.font["head"]
    head.created = head.modified = FIXED_DATE
    head.fontRevision = 1.0
    head.flags = 0b1011  # baseline and left side bearing at 0, integer scaling
    head.lowestRecPPEM = em // px
    out = io.BytesIO()
    builder.font.save(out)
    return out.getvalue()


def main(argv):
    check = len(argv) > 1 and argv[1] == "--check"
    arguments = argv[2:] if check else argv[1:]
    if len(arguments) != 2:
        sys.exit(__doc__)
    source, target = arguments
    with open(source, "rb") as f:
        made = build(f.read())
    if check:
        with open(target, "rb") as f:
            if f.read() != made:
                sys.exit("%s is not what %s makes of %s: run it again and commit the face"
                         % (target, argv[0], source))
        return
    with open(target, "wb") as f:
        f.write(made)


if __name__ == "__main__":
    main(sys.argv)
