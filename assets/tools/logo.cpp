#include "assets/tools/logo.h"

#include <cmath>
#include <string>

namespace zoddle::draw {
namespace {

const Point kDiscCentre{0.47, 0.54};
constexpr double kDiscRadius = 0.43;
const std::vector<Point> kZPath{{0.29, 0.35}, {0.65, 0.35}, {0.29, 0.73}, {0.65, 0.73}};
constexpr double kZHalfWidth = 0.075;
constexpr double kOutline = 0.045;
const Point kSparkleCentre{0.79, 0.21};
constexpr double kSparkleRadius = 0.215;

}  // namespace

// The glyph as designed, for 32 pixels and up.
const Geometry kGlyph{kDiscCentre, kDiscRadius, 0.05, kZPath, kZHalfWidth, kOutline, 0.03,
                      kSparkleCentre, kSparkleRadius, kSparkleRadius * 1.32};

// The same glyph drawn for 16 x 16 pixels (the title bar's and the taskbar's small icon), in sixteenths:
// the letter's strokes two pixels wide and its outline and the disc's rim one, each on whole pixels, so
// no line is a smear of half-covered pixels; no light edge, which would be a fraction of a pixel; the
// sparkle centred on a pixel.
constexpr double kSixteenth = 1.0 / 16;
const Geometry kSmallGlyph{{7.5 * kSixteenth, 8.5 * kSixteenth}, 6.8 * kSixteenth, 1 * kSixteenth,
                           {{5 * kSixteenth, 6 * kSixteenth}, {10 * kSixteenth, 6 * kSixteenth},
                            {5 * kSixteenth, 12 * kSixteenth}, {10 * kSixteenth, 12 * kSixteenth}},
                           1 * kSixteenth, 1 * kSixteenth, 0,
                           {12.5 * kSixteenth, 3.5 * kSixteenth}, 3.8 * kSixteenth, 5 * kSixteenth};

std::optional<Rgb> paintGlyph(Point p, const Scheme& s, const Geometry& g) {
    // Front to back: sparkle, letter, disc.
    const double star = sparkle(p, g.sparkleCentre, g.sparkleRadius);
    if (star <= 0) {
        const double t = length(p.x - g.sparkleCentre.x, p.y - g.sparkleCentre.y) / (g.sparkleRadius * 0.7);
        return mix(s.sparkleCentre, s.sparkleTip, t);
    }
    if (sparkle(p, g.sparkleCentre, g.sparkleOutline) <= 0) return s.ink;

    const double z = polyline(p, g.zPath, g.zHalfWidth);
    if (z <= 0) {
        const double t = (p.y - 0.28) / 0.52;
        Rgb c = mix(s.zTop, s.zBottom, t);
        // A thin highlight along the upper edge of each stroke.
        if (g.highlight > 0 && polyline(Point{p.x, p.y + g.highlight}, g.zPath, g.zHalfWidth) > 0)
            c = mix(c, rgb(255, 255, 255), 0.35);
        return c;
    }
    if (z <= g.outline) return s.ink;

    const double disc = circle(p, g.discCentre, g.discRadius);
    if (disc <= 0) {
        if (disc > -g.rim) return s.discRim;
        // Light falls from the upper left.
        const double along = ((p.x - g.discCentre.x) + (p.y - g.discCentre.y)) / (g.discRadius * std::sqrt(2.0));
        return mix(s.discLight, s.discDark, (along + 1.0) / 2.0);
    }
    return std::nullopt;
}

// A scheme from its colours as 0xRRGGBB, in the order of Scheme's fields.
Scheme scheme(Picture picture, const std::array<std::uint32_t, 8>& c) {
    auto colour = [](std::uint32_t v) {
        return rgb(static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
    };
    return {picture,      colour(c[0]), colour(c[1]), colour(c[2]), colour(c[3]),
            colour(c[4]), colour(c[5]), colour(c[6]), colour(c[7])};
}

// The five schemes:
//   AppIcon: blue disc, orange letter, green sparkle
//   CornerIcon: red disc, yellow letter, green sparkle
//   PrizeIconYellow: yellow disc, cyan letter, magenta sparkle
//   PrizeIconGreen: dark green disc, pale green letter, bright green sparkle
//   PrizeIconOrange: cream disc, orange letter, salmon sparkle
const std::array<Scheme, 5> kSchemes{{
    scheme(Picture::AppIcon, {0x6EAAFF, 0x143CAA, 0x0C246E, 0xFFC45A, 0xF06E14, 0xBEFF96, 0x28AA3C, 0x321E14}),
    scheme(Picture::CornerIcon, {0xFF786E, 0xAF1419, 0x6E0A0F, 0xFFFA96, 0xF5C814, 0xBEFF96, 0x28A032, 0x3C140A}),
    scheme(Picture::PrizeIconYellow, {0xFFFA96, 0xEBBE14, 0xAA7D00, 0xAAFFFF, 0x00B4D2, 0xFFAAFA, 0xD214B4, 0x281E46}),
    scheme(Picture::PrizeIconGreen, {0x5AB95A, 0x145F23, 0x0A3C14, 0xE1FFC8, 0x96DC78, 0xDCFF78, 0x6EC81E, 0x0A2D0F}),
    scheme(Picture::PrizeIconOrange, {0xFFFAE1, 0xF0D7A5, 0xC8A069, 0xFFB450, 0xEB690F, 0xFFC8B9, 0xF07864, 0x5A2814}),
}};

Indexed drawGlyph(int size, const Scheme& scheme, const Geometry& geometry) {
    return quantise(render(size, size, 1.0 / size, 8, [&](Point p) { return paintGlyph(p, scheme, geometry); }));
}

Rgba drawGlyphRgba(int size, const Scheme& scheme) {
    const auto sampled = render(size, size, 1.0 / size, 8, [&](Point p) { return paintGlyph(p, scheme); });
    Rgba out{size, size, {}};
    for (const Sampled& s : sampled) {
        const bool any = s.coverage > 0;
        out.pixels.push_back(any ? byteOf(s.colour.r) : 0);
        out.pixels.push_back(any ? byteOf(s.colour.g) : 0);
        out.pixels.push_back(any ? byteOf(s.colour.b) : 0);
        out.pixels.push_back(byteOf(s.coverage));
    }
    return out;
}

std::string glyphSvg(const Scheme& s) {
    constexpr double kSide = 256;  // user units per icon side
    auto num = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", v * kSide);
        std::string text = buffer;
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    };
    auto colour = [](Rgb c) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", byteOf(c.r), byteOf(c.g), byteOf(c.b));
        return std::string(buffer);
    };
    auto sparklePath = [&](double r) {
        const Point c = kSparkleCentre;
        const std::string centre = num(c.x) + "," + num(c.y);
        return "M" + num(c.x + r) + "," + num(c.y) + " Q" + centre + " " + num(c.x) + "," + num(c.y - r) + " Q" + centre +
               " " + num(c.x - r) + "," + num(c.y) + " Q" + centre + " " + num(c.x) + "," + num(c.y + r) + " Q" +
               centre + " " + num(c.x + r) + "," + num(c.y) + " Z";
    };
    std::string z = "M";
    for (std::size_t i = 0; i < kZPath.size(); ++i) z += (i == 0 ? "" : " L") + num(kZPath[i].x) + "," + num(kZPath[i].y);
    const std::string stroke = "fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    const double corner = kDiscRadius / std::sqrt(2.0);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "  <title>Zoddle</title>\n  <defs>\n";
    svg += "    <linearGradient id=\"disc\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(kDiscCentre.x - corner) +
           "\" y1=\"" + num(kDiscCentre.y - corner) + "\" x2=\"" + num(kDiscCentre.x + corner) + "\" y2=\"" +
           num(kDiscCentre.y + corner) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"" + colour(s.discLight) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"" + colour(s.discDark) + "\"/>\n    </linearGradient>\n";
    svg += "    <linearGradient id=\"letter\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + num(0.28) +
           "\" x2=\"0\" y2=\"" + num(0.80) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"" + colour(s.zTop) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"" + colour(s.zBottom) + "\"/>\n    </linearGradient>\n";
    svg += "    <radialGradient id=\"sparkle\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(kSparkleCentre.x) +
           "\" cy=\"" + num(kSparkleCentre.y) + "\" r=\"" + num(kSparkleRadius * 0.7) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"" + colour(s.sparkleCentre) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"" + colour(s.sparkleTip) + "\"/>\n    </radialGradient>\n";
    // The light edge: the letter less the letter moved up by 0.03 of the side.
    svg += "    <mask id=\"edge\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"256\" height=\"256\">\n";
    svg += "      <path d=\"" + z + "\" " + stroke + " stroke=\"#fff\" stroke-width=\"" + num(2 * kZHalfWidth) + "\"/>\n";
    svg += "      <path d=\"" + z + "\" " + stroke + " stroke=\"#000\" stroke-width=\"" + num(2 * kZHalfWidth) +
           "\" transform=\"translate(0,-" + num(0.03) + ")\"/>\n    </mask>\n  </defs>\n";
    svg += "  <circle cx=\"" + num(kDiscCentre.x) + "\" cy=\"" + num(kDiscCentre.y) + "\" r=\"" + num(kDiscRadius) +
           "\" fill=\"" + colour(s.discRim) + "\"/>\n";
    svg += "  <circle cx=\"" + num(kDiscCentre.x) + "\" cy=\"" + num(kDiscCentre.y) + "\" r=\"" +
           num(kDiscRadius - 0.05) + "\" fill=\"url(#disc)\"/>\n";
    svg += "  <path d=\"" + z + "\" " + stroke + " stroke=\"" + colour(s.ink) + "\" stroke-width=\"" +
           num(2 * (kZHalfWidth + kOutline)) + "\"/>\n";
    svg += "  <path d=\"" + z + "\" " + stroke + " stroke=\"url(#letter)\" stroke-width=\"" + num(2 * kZHalfWidth) + "\"/>\n";
    svg += "  <path d=\"" + z + "\" " + stroke + " stroke=\"#fff\" stroke-opacity=\"0.35\" stroke-width=\"" +
           num(2 * kZHalfWidth) + "\" mask=\"url(#edge)\"/>\n";
    svg += "  <path d=\"" + sparklePath(kSparkleRadius * 1.32) + "\" fill=\"" + colour(s.ink) + "\"/>\n";
    svg += "  <path d=\"" + sparklePath(kSparkleRadius) + "\" fill=\"url(#sparkle)\"/>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace zoddle::draw
