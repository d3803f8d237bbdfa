// The logo: a disc with a bold rounded "Z" across it and a four-pointed sparkle at its upper right, in
// five colour schemes. Geometry is in units of the icon's side, so any size can be drawn from it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "assets/tools/icon_file.h"
#include "assets/tools/raster.h"
#include "toolkit/window_description.h"

namespace zoddle::draw {

using zoddle::Picture;

struct Scheme {
    Picture picture;                   // which of the program's pictures it draws
    Rgb discLight, discDark, discRim;  // the disc, lit from the upper left, with a darker rim
    Rgb zTop, zBottom;                 // the letter, shaded from top to bottom
    Rgb sparkleCentre, sparkleTip;     // the sparkle
    Rgb ink;                           // outlines of the letter and the sparkle
};

// Where the parts of the glyph lie, in units of the icon's side.
struct Geometry {
    Point discCentre;
    double discRadius, rim;
    std::vector<Point> zPath;
    double zHalfWidth, outline;
    double highlight;  // how far the light edge along the top of each stroke reaches down; 0 for none
    Point sparkleCentre;
    double sparkleRadius, sparkleOutline;
};

// The glyph as designed, for 32 pixels and up.
extern const Geometry kGlyph;
// The same glyph drawn for 16 x 16 pixels (the title bar's and the taskbar's small icon).
extern const Geometry kSmallGlyph;

// The five schemes, the AppIcon's first.
extern const std::array<Scheme, 5> kSchemes;

std::optional<Rgb> paintGlyph(Point p, const Scheme& s, const Geometry& g = kGlyph);

// The logo at `size` x `size` pixels in one scheme, in 256 colours.
Indexed drawGlyph(int size, const Scheme& scheme, const Geometry& geometry = kGlyph);

// The logo in the AppIcon's scheme at `size` x `size`, its edges shaded by the share of samples inside.
Rgba drawGlyphRgba(int size, const Scheme& scheme);

// The glyph as SVG, shape for shape what paintGlyph samples, back to front: the disc with its rim, the
// outlined letter with the light edge along each stroke, the outlined sparkle. The letter is a polyline
// with round caps and joins (paintGlyph measures the distance to its segments); each quarter of the
// sparkle, sqrt(|x|/r) + sqrt(|y|/r) = 1, is exactly a quadratic curve with its control point at the
// centre.
std::string glyphSvg(const Scheme& s);

}  // namespace zoddle::draw
