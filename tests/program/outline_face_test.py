"""The carried outline face against the raster face it is made from.

    outline_face_test.py SOURCE_DIR

1. assets/fonts/ZoddleSansSerif-Regular.ttf is what assets/tools/outline_face.py makes of assets/fonts/sserife.fon.
2. Read back as a TrueType font: at 11 pixels per em, each glyph's outline covers exactly the centres of the
   pixels the 8-point strike sets for its character (Windows-1252 mapped to Unicode), and nothing else; the
   advance is the bitmap's width in whole pixels; the line's ascent and descent are the strike's.
Exit status 77: Debian's fontTools is missing (the test is skipped).
"""
import os
import subprocess
import sys

try:
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit(77)

source = sys.argv[1]
tools = os.path.join(source, "assets", "tools")
sys.path.insert(0, tools)
import outline_face  # noqa: E402

fon = os.path.join(source, "assets", "fonts", "sserife.fon")
face_path = os.path.join(source, "assets", "fonts", "ZoddleSansSerif-Regular.ttf")
failures = []

check = subprocess.run([sys.executable, os.path.join(tools, "outline_face.py"), "--check", fon, face_path],
                       capture_output=True, text=True)
if check.returncode != 0:
    failures.append("regenerated face differs: " + check.stderr.strip())


def winding(contours, x, y):
    """The nonzero winding number of the point (x, y) for closed polygons of straight lines."""
    total = 0
    for contour in contours:
        for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]):
            if y0 <= y < y1 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) > 0:
                total += 1
            elif y1 <= y < y0 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) < 0:
                total -= 1
    return total


with open(fon, "rb") as f:
    strike = outline_face.dialog_strike(f.read())
face = TTFont(face_path)
em = face["head"].unitsPerEm
character_height = strike.pixel_height - strike.internal_leading
unit = em / character_height  # font units per pixel at the strike's size
if em % character_height:
    failures.append("units per em %d are no whole number of units per pixel at %d pixels" % (em, character_height))
if (face["hhea"].ascent, -face["hhea"].descent) != (strike.ascent * unit, (strike.pixel_height - strike.ascent) * unit):
    failures.append("line ascent/descent %d/%d, strike %d/%d pixels"
                    % (face["hhea"].ascent, face["hhea"].descent, strike.ascent, strike.pixel_height - strike.ascent))

cmap, glyf, hmtx = face.getBestCmap(), face["glyf"], face["hmtx"]
compared = 0
for code, (width, rows) in sorted(strike.glyphs.items()):
    try:
        character = bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        continue
    name = cmap.get(ord(character))
    if name is None:
        failures.append("U+%04X (code %d) not in the face" % (ord(character), code))
        continue
    glyph = glyf[name]
    contours = []
    if glyph.numberOfContours > 0:
        coordinates, ends, flags = glyph.getCoordinates(glyf)
        start = 0
        for end in ends:
            if not all(flag & 1 for flag in flags[start:end + 1]):
                failures.append("U+%04X has curve points" % ord(character))
            contours.append([tuple(p) for p in coordinates[start:end + 1]])
            start = end + 1
    if hmtx[name][0] != width * unit:
        failures.append("U+%04X advance %d units, bitmap %d pixels" % (ord(character), hmtx[name][0], width))
    # Every pixel centre of the cell and a margin around it.
    for row in range(-2, strike.pixel_height + 2):
        for column in range(-2, width + 2):
            inked = 0 <= row < strike.pixel_height and 0 <= column < width and rows[row][column]
            x, y = (column + 0.5) * unit, (strike.ascent - row - 0.5) * unit
            if (winding(contours, x, y) != 0) != inked:
                failures.append("U+%04X pixel (%d, %d): outline %s, bitmap %s"
                                % (ord(character), column, row, not inked and "fills" or "misses", inked and "set" or "clear"))
    compared += 1

if compared < 200:
    failures.append("only %d characters of the strike read" % compared)
for failure in failures[:40]:
    print(failure)
print("%d characters compared, %d faults" % (compared, len(failures)))
sys.exit(1 if failures else 0)
