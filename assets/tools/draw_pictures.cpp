// Draws every picture the program ships: the logo glyph as five 32 x 32, 256-colour icons, and the
// portrait as a placeable metafile holding one 86 x 61 true-colour bitmap. It also writes a corpus of
// deliberately broken metafiles for the decoder's tests. Standard library only; the output is the same
// on every run.
//
//   zoddle_draw_pictures OUTDIR               icons and portrait.wmf into OUTDIR (normally assets/)
//   zoddle_draw_pictures --broken DIR         the decoder's test corpus into DIR (tests/data/metafile/)
//   zoddle_draw_pictures --check ASSETS DIR   exit status 1 if the files there differ from what we draw
//   zoddle_draw_pictures --desktop-icons APP_ICON.ico DIR
//                                             the desktop's icons: logo_<size>.png (16 to 256; 32 is the
//                                             AppIcon file converted) and logo.svg into DIR
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------------------
// Little-endian output

void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
void poke16(Bytes& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
void poke32(Bytes& out, std::size_t at, std::uint32_t value) {
    poke16(out, at, value & 0xFFFF);
    poke16(out, at + 2, value >> 16);
}
std::uint32_t peek16(const Bytes& in, std::size_t at) { return in[at] | (in[at + 1] << 8); }
std::uint32_t peek32(const Bytes& in, std::size_t at) { return peek16(in, at) | (peek16(in, at + 2) << 16); }

// ---------------------------------------------------------------------------------------------------
// Colours and a tiny shape toolkit. Shapes are signed distances (negative inside), in whatever unit the
// picture uses; pictures are point-sampled many times per pixel and averaged.

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
std::uint8_t byteOf(double channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}

struct Point {
    double x = 0, y = 0;
};

double length(double x, double y) { return std::sqrt(x * x + y * y); }

double circle(Point p, Point c, double r) { return length(p.x - c.x, p.y - c.y) - r; }

// Approximate, but exact on the axes and good enough for filling.
double ellipse(Point p, Point c, double rx, double ry) {
    const double k = length((p.x - c.x) / rx, (p.y - c.y) / ry);
    return (k - 1.0) * std::min(rx, ry);
}

double segment(Point p, Point a, Point b, double halfWidth) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return length(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - halfWidth;
}

double polyline(Point p, const std::vector<Point>& points, double halfWidth) {
    double d = 1e9;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        d = std::min(d, segment(p, points[i], points[i + 1], halfWidth));
    return d;
}

double box(Point p, double left, double top, double right, double bottom) {
    const double dx = std::max(left - p.x, p.x - right), dy = std::max(top - p.y, p.y - bottom);
    return std::max(dx, dy);
}

// A four-pointed star with concave sides: |x|^1/2 + |y|^1/2 = r^1/2. Not a true distance; only its sign
// and rough scale are used.
double sparkle(Point p, Point c, double r) {
    const double k = std::sqrt(std::abs(p.x - c.x) / r) + std::sqrt(std::abs(p.y - c.y) / r);
    return (k - 1.0) * r * 0.5;
}

// One sample of a picture: a colour, or nothing (transparent).
using Painter = std::function<std::optional<Rgb>(Point)>;

struct Sampled {
    Rgb colour;
    double coverage = 0;  // share of the pixel's samples that hit the picture
};

// Averages samples x samples points per pixel, the pixel's area mapped to [x, x+1) x [y, y+1) times scale.
std::vector<Sampled> render(int width, int height, double scale, int samples, const Painter& paint) {
    std::vector<Sampled> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Point p{(x + (sx + 0.5) / samples) * scale, (y + (sy + 0.5) / samples) * scale};
                    if (const auto c = paint(p)) {
                        sum.r += c->r, sum.g += c->g, sum.b += c->b;
                        ++hits;
                    }
                }
            }
            Sampled& s = out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            if (hits > 0) s.colour = {sum.r / hits, sum.g / hits, sum.b / hits};
            s.coverage = static_cast<double>(hits) / (samples * samples);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// The logo: a disc with a bold rounded "Z" across it and a four-pointed sparkle at its upper right.
// Geometry is in units of the icon's side, so any size can be drawn from it.

struct Scheme {
    const char* file;
    Rgb discLight, discDark, discRim;  // the disc, lit from the upper left, with a darker rim
    Rgb zTop, zBottom;                 // the letter, shaded from top to bottom
    Rgb sparkleCentre, sparkleTip;     // the sparkle
    Rgb ink;                           // outlines of the letter and the sparkle
};

const Point kDiscCentre{0.47, 0.54};
constexpr double kDiscRadius = 0.43;
const std::vector<Point> kZPath{{0.29, 0.35}, {0.65, 0.35}, {0.29, 0.73}, {0.65, 0.73}};
constexpr double kZHalfWidth = 0.075;
constexpr double kOutline = 0.045;
const Point kSparkleCentre{0.79, 0.21};
constexpr double kSparkleRadius = 0.215;

std::optional<Rgb> paintGlyph(Point p, const Scheme& s) {
    // Front to back: sparkle, letter, disc.
    const double star = sparkle(p, kSparkleCentre, kSparkleRadius);
    if (star <= 0) {
        const double t = length(p.x - kSparkleCentre.x, p.y - kSparkleCentre.y) / (kSparkleRadius * 0.7);
        return mix(s.sparkleCentre, s.sparkleTip, t);
    }
    if (sparkle(p, kSparkleCentre, kSparkleRadius * 1.32) <= 0) return s.ink;

    const double z = polyline(p, kZPath, kZHalfWidth);
    if (z <= 0) {
        const double t = (p.y - 0.28) / 0.52;
        Rgb c = mix(s.zTop, s.zBottom, t);
        // A thin highlight along the upper edge of each stroke.
        if (polyline(Point{p.x, p.y + 0.03}, kZPath, kZHalfWidth) > 0) c = mix(c, rgb(255, 255, 255), 0.35);
        return c;
    }
    if (z <= kOutline) return s.ink;

    const double disc = circle(p, kDiscCentre, kDiscRadius);
    if (disc <= 0) {
        if (disc > -0.05) return s.discRim;
        // Light falls from the upper left.
        const double along = ((p.x - kDiscCentre.x) + (p.y - kDiscCentre.y)) / (kDiscRadius * std::sqrt(2.0));
        return mix(s.discLight, s.discDark, (along + 1.0) / 2.0);
    }
    return std::nullopt;
}

const std::array<Scheme, 5> kSchemes{{
    {"app_icon.ico",  // blue disc, orange letter, green sparkle
     rgb(110, 170, 255), rgb(20, 60, 170), rgb(12, 36, 110),
     rgb(255, 196, 90), rgb(240, 110, 20),
     rgb(190, 255, 150), rgb(40, 170, 60),
     rgb(50, 30, 20)},
    {"corner_icon.ico",  // red disc, yellow letter, green sparkle
     rgb(255, 120, 110), rgb(175, 20, 25), rgb(110, 10, 15),
     rgb(255, 250, 150), rgb(245, 200, 20),
     rgb(190, 255, 150), rgb(40, 160, 50),
     rgb(60, 20, 10)},
    {"prize_icon_yellow.ico",  // yellow disc, cyan letter, magenta sparkle
     rgb(255, 250, 150), rgb(235, 190, 20), rgb(170, 125, 0),
     rgb(170, 255, 255), rgb(0, 180, 210),
     rgb(255, 170, 250), rgb(210, 20, 180),
     rgb(40, 30, 70)},
    {"prize_icon_green.ico",  // dark green disc, pale green letter, bright green sparkle
     rgb(90, 185, 90), rgb(20, 95, 35), rgb(10, 60, 20),
     rgb(225, 255, 200), rgb(150, 220, 120),
     rgb(220, 255, 120), rgb(110, 200, 30),
     rgb(10, 45, 15)},
    {"prize_icon_orange.ico",  // cream disc, orange letter, salmon sparkle
     rgb(255, 250, 225), rgb(240, 215, 165), rgb(200, 160, 105),
     rgb(255, 180, 80), rgb(235, 105, 15),
     rgb(255, 200, 185), rgb(240, 120, 100),
     rgb(90, 40, 20)},
}};

// ---------------------------------------------------------------------------------------------------
// 256-colour icons

struct Indexed {
    std::vector<Rgb> palette;           // at most 256 entries; entry 0 is black, used for transparency
    std::vector<std::uint8_t> index;    // top row first
    std::vector<bool> opaque;           // top row first
};

struct Box {
    std::vector<std::array<std::uint8_t, 3>> colours;
};

// Median cut over the opaque pixels' colours into at most `count` entries, then nearest-entry mapping.
std::vector<Rgb> medianCut(std::vector<std::array<std::uint8_t, 3>> colours, std::size_t count) {
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    std::vector<Box> boxes{Box{colours}};
    auto range = [](const Box& b, int channel) {
        int lo = 255, hi = 0;
        for (const auto& c : b.colours) lo = std::min<int>(lo, c[channel]), hi = std::max<int>(hi, c[channel]);
        return hi - lo;
    };
    while (boxes.size() < count) {
        // Split the box with the widest channel range.
        std::size_t best = boxes.size();
        int bestRange = 0, bestChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                if (const int r = range(boxes[i], ch); r > bestRange) best = i, bestRange = r, bestChannel = ch;
            }
        }
        if (best == boxes.size()) break;
        auto& cs = boxes[best].colours;
        std::stable_sort(cs.begin(), cs.end(), [&](const auto& a, const auto& b) { return a[bestChannel] < b[bestChannel]; });
        Box upper{{cs.begin() + static_cast<std::ptrdiff_t>(cs.size() / 2), cs.end()}};
        cs.resize(cs.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const Box& b : boxes) {
        Rgb sum;
        for (const auto& c : b.colours) sum.r += c[0], sum.g += c[1], sum.b += c[2];
        const double n = static_cast<double>(b.colours.size()) * 255.0;
        palette.push_back({sum.r / n, sum.g / n, sum.b / n});
    }
    return palette;
}

Indexed quantise(const std::vector<Sampled>& pixels) {
    Indexed out;
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (const Sampled& s : pixels) {
        // A crisp edge against the background: a pixel is in or out, by majority of its samples.
        out.opaque.push_back(s.coverage >= 0.5);
        if (out.opaque.back()) colours.push_back({byteOf(s.colour.r), byteOf(s.colour.g), byteOf(s.colour.b)});
    }
    out.palette.push_back(rgb(0, 0, 0));
    for (const Rgb& c : medianCut(colours, 255)) out.palette.push_back(c);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!out.opaque[i]) {
            out.index.push_back(0);
            continue;
        }
        const Rgb c = pixels[i].colour;
        std::size_t best = 1;
        double bestDistance = 1e9;
        for (std::size_t e = 1; e < out.palette.size(); ++e) {
            const Rgb& p = out.palette[e];
            const double d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
            if (d < bestDistance) best = e, bestDistance = d;
        }
        out.index.push_back(static_cast<std::uint8_t>(best));
    }
    return out;
}

// The logo at `size` x `size` pixels in one scheme.
Indexed drawGlyph(int size, const Scheme& scheme) {
    return quantise(render(size, size, 1.0 / size, 8, [&](Point p) { return paintGlyph(p, scheme); }));
}

// An icon file with one image: ICONDIR, one ICONDIRENTRY, then a BITMAPINFOHEADER whose height counts
// both halves, the 256-entry palette, the 8-bit colour rows and the 1-bit AND mask (1 = transparent),
// rows bottom-up and each padded to 4 bytes.
Bytes iconFile(int size, const Indexed& image) {
    const std::uint32_t side = static_cast<std::uint32_t>(size);
    const std::uint32_t colourStride = (side + 3) / 4 * 4;
    const std::uint32_t maskStride = (side + 31) / 32 * 4;
    const std::uint32_t imageBytes = 40 + 256 * 4 + (colourStride + maskStride) * side;

    Bytes out;
    put16(out, 0);  // reserved
    put16(out, 1);  // icon
    put16(out, 1);  // one image
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(0);  // 0 means 256 colours
    out.push_back(0);
    put16(out, 1);   // planes
    put16(out, 8);   // bits per pixel
    put32(out, imageBytes);
    put32(out, 22);  // the image follows the directory

    put32(out, 40);
    put32(out, side);
    put32(out, side * 2);
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // BI_RGB
    put32(out, (colourStride + maskStride) * side);
    put32(out, 0);
    put32(out, 0);
    put32(out, 256);
    put32(out, 0);
    for (std::size_t i = 0; i < 256; ++i) {
        const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{};
        out.push_back(byteOf(c.b));
        out.push_back(byteOf(c.g));
        out.push_back(byteOf(c.r));
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) out.push_back(image.index[static_cast<std::size_t>(y * size + x)]);
        for (std::uint32_t pad = side; pad < colourStride; ++pad) out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < size; ++x) {
            if (!image.opaque[static_cast<std::size_t>(y * size + x)])
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// The portrait: a cartoon programmer, head and shoulders, with glasses, on a plain background. Units are
// pixels of the 86 x 61 bitmap. A few colours are flat on purpose so that tests can find them: the
// background (every corner), the jumper (bottom middle) and the name badge on the viewer's right.

constexpr int kPortraitWidth = 86;
constexpr int kPortraitHeight = 61;
constexpr Rgb kBackground = rgb(206, 226, 240);
constexpr Rgb kJumper = rgb(46, 110, 150);
constexpr Rgb kBadge = rgb(250, 214, 60);
constexpr Rgb kSkin = rgb(246, 204, 164);
constexpr Rgb kSkinShade = rgb(226, 172, 130);
constexpr Rgb kHair = rgb(110, 62, 34);
constexpr Rgb kHairShine = rgb(160, 100, 60);
constexpr Rgb kFrame = rgb(34, 34, 48);
constexpr Rgb kLine = rgb(120, 60, 48);

std::optional<Rgb> paintPortrait(Point p) {
    const double x = p.x, y = p.y;
    const Point leftEye{36.5, 28}, rightEye{49.5, 28};

    // Glasses: two round frames, a bridge and the arms towards the ears.
    const double lens = std::min(circle(p, leftEye, 5.4), circle(p, rightEye, 5.4));
    if (std::abs(lens) <= 0.7) return kFrame;
    if (segment(p, {42.3, 27.2}, {43.7, 27.2}, 0.6) <= 0) return kFrame;
    if (std::min(segment(p, {31.2, 27.2}, {29.5, 26.2}, 0.55), segment(p, {54.8, 27.2}, {56.5, 26.2}, 0.55)) <= 0)
        return kFrame;

    // Eyes with a glint, behind slightly bright lenses.
    const bool behindLens = lens < 0;
    const double eye = std::min(circle(p, leftEye, 1.7), circle(p, rightEye, 1.7));
    if (eye <= 0) {
        if (std::min(circle(p, {leftEye.x + 0.6, leftEye.y - 0.6}, 0.55),
                     circle(p, {rightEye.x + 0.6, rightEye.y - 0.6}, 0.55)) <= 0)
            return rgb(255, 255, 255);
        return rgb(40, 30, 30);
    }

    // Hair: a cap over the top of the head with a wavy fringe and longer sides.
    const double hairShape = ellipse(p, {43, 20.5}, 16.5, 14.5);
    const double fringe = 15.8 + 1.6 * std::sin((x - 28.0) * 0.75);
    const bool sides = std::abs(x - 43) > 11.8 && y < 27;
    if (hairShape <= 0 && (y < fringe || sides)) {
        if (segment(p, {35, 11.5}, {41, 9.2}, 0.9) <= 0) return kHairShine;
        return kHair;
    }

    // Eyebrows just above the frames.
    if (std::min(segment(p, {33, 21.0}, {39.5, 20.2}, 0.65), segment(p, {46.5, 20.2}, {53, 21.0}, 0.65)) <= 0)
        return kHair;

    const double head = ellipse(p, {43, 27}, 14, 16.5);
    if (head <= 0) {
        // Smile: an arc of a circle below the nose.
        const double smile = std::abs(circle(p, {43, 31.5}, 6.5));
        if (smile <= 0.7 && y > 35.2) return kLine;
        // Nose: a short curved stroke.
        if (segment(p, {43.4, 29.5}, {42.2, 33.0}, 0.55) <= 0 || segment(p, {42.2, 33.0}, {44.0, 33.6}, 0.55) <= 0)
            return kSkinShade;
        Rgb c = mix(kSkin, kSkinShade, (head + 4.0) / 4.0 * 0.5);  // a touch darker at the edge
        if (std::min(circle(p, {31.5, 34}, 2.6), circle(p, {54.5, 34}, 2.6)) <= 0) c = mix(c, rgb(250, 130, 130), 0.35);
        if (behindLens) c = mix(c, rgb(255, 255, 255), 0.18);
        return c;
    }
    // Ears.
    if (std::min(circle(p, {29.2, 29.5}, 3.2), circle(p, {56.8, 29.5}, 3.2)) <= 0) return kSkinShade;

    // Jumper with a V neck and a name badge; the neck shows inside the V.
    const double jumper = ellipse(p, {43, 72}, 37, 23.5);
    const bool inNeckV = y < 57 - 0.0 && std::abs(x - 43) < (57 - y) * 0.55;
    if (jumper <= 0 && !inNeckV) {
        if (box(p, 54, 52, 62, 56) <= 0) return kBadge;
        if (std::abs(std::abs(x - 43) - (57 - y) * 0.55) < 0.9 && y < 57.9) return rgb(30, 80, 115);  // collar
        return kJumper;
    }
    if (box(p, 37, 38, 49, 56) <= 0 || (jumper <= 0 && inNeckV)) return kSkinShade;
    return kBackground;
}

// The portrait's rows, bottom-up, as blue-green-red (and a zero fourth byte at 32 bits), rows padded to 4.
Bytes portraitPixels(int bitCount, bool topDown) {
    const auto pixels = render(kPortraitWidth, kPortraitHeight, 1.0, 4, paintPortrait);
    const std::size_t stride = (static_cast<std::size_t>(kPortraitWidth) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
    Bytes out;
    for (int row = 0; row < kPortraitHeight; ++row) {
        const int y = topDown ? row : kPortraitHeight - 1 - row;
        const std::size_t start = out.size();
        for (int x = 0; x < kPortraitWidth; ++x) {
            const Rgb c = pixels[static_cast<std::size_t>(y * kPortraitWidth + x)].colour;
            out.push_back(byteOf(c.b));
            out.push_back(byteOf(c.g));
            out.push_back(byteOf(c.r));
            if (bitCount == 32) out.push_back(0);
        }
        out.resize(start + stride, 0);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// The placeable metafile.
//
// Size on screen: the placeable header's bounding box is 0,0 to 1290,915 in units of 1/1440 inch
// (inch = 1440, i.e. twips). 1290 / 1440 inch at 96 dots per inch is 1290 / 15 = 86 pixels, and
// 915 / 15 = 61 pixels: exactly the bitmap, shown one to one. The records use the same twips as
// logical units (window origin 0,0, extent 1290 x 915) and stretch the 86 x 61 bitmap over that whole
// window, so a player that maps the window onto the bounding box, or onto any rectangle it is given,
// draws the bitmap filling it.

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch / 96 pixels per inch
constexpr std::uint32_t kSrcCopy = 0x00CC0020u;
constexpr std::uint32_t kMetaSetWindowOrg = 0x020B, kMetaSetWindowExt = 0x020C, kMetaStretchDib = 0x0F43,
                        kMetaEof = 0x0000;

// Byte offsets in the file we write, used by the broken variants below.
constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kMetaHeaderAt = kPlaceableBytes;
constexpr std::size_t kMetaSizeAt = kMetaHeaderAt + 6;        // mtSize, in 16-bit words
constexpr std::size_t kMetaMaxRecordAt = kMetaHeaderAt + 12;  // mtMaxRecord, in 16-bit words
constexpr std::size_t kFirstRecordAt = kMetaHeaderAt + 18;    // META_SETWINDOWORG
constexpr std::size_t kWindowExtAt = kFirstRecordAt + 10;     // META_SETWINDOWEXT
constexpr std::size_t kStretchDibAt = kWindowExtAt + 10;      // META_STRETCHDIB
constexpr std::size_t kDibAt = kStretchDibAt + 6 + 22;        // its BITMAPINFOHEADER
constexpr std::size_t kDibWidthAt = kDibAt + 4, kDibHeightAt = kDibAt + 8, kDibBitCountAt = kDibAt + 14,
                      kDibCompressionAt = kDibAt + 16;

void writePlaceableChecksum(Bytes& file) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < 20; at += 2) sum ^= peek16(file, at);
    poke16(file, 20, sum);
}

struct Record {
    std::uint32_t function;
    Bytes parameters;
};

// Placeable header, METAHEADER (sizes in 16-bit words, as Windows expects), the records, META_EOF.
Bytes metafile(std::int16_t right, std::int16_t bottom, std::uint32_t inch, const std::vector<Record>& records) {
    Bytes body;
    std::uint32_t maxRecordWords = 3;
    for (const Record& r : records) {
        const std::uint32_t words = static_cast<std::uint32_t>((6 + r.parameters.size()) / 2);
        maxRecordWords = std::max(maxRecordWords, words);
        put32(body, words);
        put16(body, r.function);
        body.insert(body.end(), r.parameters.begin(), r.parameters.end());
    }
    put32(body, 3);
    put16(body, kMetaEof);

    Bytes file;
    put32(file, kPlaceableKey);
    put16(file, 0);  // handle, always 0 in a file
    put16(file, 0);  // bounding box left, top, right, bottom
    put16(file, 0);
    put16(file, static_cast<std::uint16_t>(right));
    put16(file, static_cast<std::uint16_t>(bottom));
    put16(file, inch);
    put32(file, 0);  // reserved
    put16(file, 0);  // checksum, filled in below
    writePlaceableChecksum(file);

    put16(file, 1);       // mtType: in memory (the usual value, also for files on disk)
    put16(file, 9);       // mtHeaderSize in words
    put16(file, 0x0300);  // mtVersion
    put32(file, static_cast<std::uint32_t>((18 + body.size()) / 2));  // mtSize in words
    put16(file, 0);       // mtNoObjects
    put32(file, maxRecordWords);
    put16(file, 0);       // mtNoParameters
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes portraitMetafile(int bitCount = 24, bool topDown = false) {
    const std::int16_t right = kPortraitWidth * kTwipsPerPixel, bottom = kPortraitHeight * kTwipsPerPixel;
    Record org{kMetaSetWindowOrg, {}};
    put16(org.parameters, 0);  // y, then x
    put16(org.parameters, 0);
    Record ext{kMetaSetWindowExt, {}};
    put16(ext.parameters, static_cast<std::uint16_t>(bottom));  // height, then width
    put16(ext.parameters, static_cast<std::uint16_t>(right));

    Record dib{kMetaStretchDib, {}};
    Bytes& p = dib.parameters;
    put32(p, kSrcCopy);
    put16(p, 0);  // DIB_RGB_COLORS
    put16(p, kPortraitHeight);  // source height, width, y, x
    put16(p, kPortraitWidth);
    put16(p, 0);
    put16(p, 0);
    put16(p, static_cast<std::uint16_t>(bottom));  // destination height, width, y, x
    put16(p, static_cast<std::uint16_t>(right));
    put16(p, 0);
    put16(p, 0);
    const Bytes pixels = portraitPixels(bitCount, topDown);
    put32(p, 40);
    put32(p, kPortraitWidth);
    put32(p, static_cast<std::uint32_t>(topDown ? -kPortraitHeight : kPortraitHeight));
    put16(p, 1);
    put16(p, static_cast<std::uint32_t>(bitCount));
    put32(p, 0);  // BI_RGB
    put32(p, static_cast<std::uint32_t>(pixels.size()));
    put32(p, 3780);  // 96 dpi in pixels per metre
    put32(p, 3780);
    put32(p, 0);
    put32(p, 0);
    p.insert(p.end(), pixels.begin(), pixels.end());
    return metafile(right, bottom, 1440, {org, ext, dib});
}

// ---------------------------------------------------------------------------------------------------
// The decoder's test corpus: valid variants, and one fault per broken file.

struct NamedFile {
    std::string name;
    Bytes bytes;
};

std::vector<NamedFile> pictures() {
    std::vector<NamedFile> out;
    for (const Scheme& s : kSchemes) out.push_back({s.file, iconFile(32, drawGlyph(32, s))});
    out.push_back({"portrait.wmf", portraitMetafile()});
    return out;
}

std::vector<NamedFile> corpus() {
    const Bytes valid = portraitMetafile();
    auto variant = [&](const std::function<void(Bytes&)>& change) {
        Bytes b = valid;
        change(b);
        return b;
    };
    // Shortens the bitmap record by `bytes`, keeping every header consistent with it.
    auto dropPixels = [&](std::size_t bytes) {
        Bytes b = valid;
        const std::size_t eofAt = b.size() - 6;
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(eofAt - bytes), b.begin() + static_cast<std::ptrdiff_t>(eofAt));
        const std::uint32_t words = static_cast<std::uint32_t>(bytes / 2);
        poke32(b, kStretchDibAt, peek32(b, kStretchDibAt) - words);
        poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) - words);
        poke32(b, kMetaMaxRecordAt, peek32(b, kStretchDibAt));
        return b;
    };
    // The bitmap record made the last thing in the file: no META_EOF after it, its last `dropped` bytes
    // gone, and it claims `extraWords` words more than it holds; the metafile's size agrees with the file,
    // so that the decoder's walk meets the end of the buffer itself.
    auto bitmapLast = [&](const Bytes& from, std::size_t dropped, std::uint32_t extraWords) {
        Bytes b(from.begin(), from.end() - 6 - static_cast<std::ptrdiff_t>(dropped));
        const std::uint32_t held = peek32(b, kStretchDibAt) - static_cast<std::uint32_t>(dropped / 2);
        poke32(b, kStretchDibAt, held + extraWords);
        poke32(b, kMetaSizeAt, static_cast<std::uint32_t>((b.size() - kMetaHeaderAt) / 2));
        poke32(b, kMetaMaxRecordAt, held + extraWords);
        return b;
    };
    const Bytes valid32 = portraitMetafile(32, false);
    const std::size_t pixelBytes = valid.size() - 6 - (kDibAt + 40);
    return {
        {"valid_portrait.wmf", valid},
        {"valid_top_down.wmf", portraitMetafile(24, true)},
        {"valid_32_bit.wmf", portraitMetafile(32, false)},
        {"truncated_placeable_header.wmf", Bytes(valid.begin(), valid.begin() + 12)},
        {"truncated_metafile_header.wmf", Bytes(valid.begin(), valid.begin() + 30)},
        {"bad_key.wmf", variant([](Bytes& b) { b[0] ^= 0x01; writePlaceableChecksum(b); })},
        {"bad_checksum.wmf", variant([](Bytes& b) { b[20] ^= 0x40; })},
        {"empty_bounding_box.wmf", variant([](Bytes& b) { poke16(b, 10, 0); writePlaceableChecksum(b); })},
        {"metafile_size_past_end.wmf", variant([](Bytes& b) { poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) + 100); })},
        {"record_size_zero.wmf", variant([](Bytes& b) { poke32(b, kFirstRecordAt, 0); })},
        {"record_past_end.wmf", variant([](Bytes& b) { poke32(b, kStretchDibAt, peek32(b, kStretchDibAt) + 100); })},
        {"record_over_header_maximum.wmf", variant([](Bytes& b) { poke32(b, kMetaMaxRecordAt, 5); })},
        {"unknown_record.wmf", variant([](Bytes& b) { poke16(b, kWindowExtAt + 4, 0x0999); })},
        {"pixels_missing.wmf", dropPixels(1000)},
        {"zero_width.wmf", variant([](Bytes& b) { poke32(b, kDibWidthAt, 0); })},
        {"negative_width.wmf", variant([](Bytes& b) { poke32(b, kDibWidthAt, static_cast<std::uint32_t>(-86)); })},
        {"huge_width.wmf", variant([](Bytes& b) { poke32(b, kDibWidthAt, 1000000); })},
        {"zero_height.wmf", variant([](Bytes& b) { poke32(b, kDibHeightAt, 0); })},
        {"most_negative_height.wmf", variant([](Bytes& b) { poke32(b, kDibHeightAt, 0x80000000u); })},
        {"huge_height.wmf", variant([](Bytes& b) { poke32(b, kDibHeightAt, 70000); })},
        {"bit_count_16.wmf", variant([](Bytes& b) { poke16(b, kDibBitCountAt, 16); })},
        {"bit_count_8.wmf", variant([](Bytes& b) { poke16(b, kDibBitCountAt, 8); })},
        {"compressed_rle8.wmf", variant([](Bytes& b) { poke32(b, kDibCompressionAt, 1); })},
        {"missing_eof.wmf",
         variant([](Bytes& b) {
             b.resize(b.size() - 6);
             poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) - 3);
         })},
        {"no_bitmap.wmf", metafile(1290, 915, 1440, {})},
        // Boundaries: each a byte or a word short of what its check needs, at the very end of the buffer.
        {"placeable_header_one_byte_short.wmf", Bytes(valid.begin(), valid.begin() + 21)},
        {"metafile_header_one_byte_short.wmf", Bytes(valid.begin(), valid.begin() + 22 + 17)},
        {"record_header_two_bytes_short.wmf",
         variant([](Bytes& b) {
             b.resize(b.size() - 6);  // META_EOF, 3 words
             for (std::uint8_t byte : {0x03, 0x00, 0x00, 0x00}) b.push_back(byte);  // its size, no function
             poke32(b, kMetaSizeAt, peek32(b, kMetaSizeAt) - 1);
         })},
        {"bitmap_last_record_two_bytes_past_end.wmf", bitmapLast(valid, 0, 1)},
        {"bitmap_last_two_bytes_short.wmf", bitmapLast(valid, 2, 0)},
        {"bitmap_last_32_bit_two_bytes_short.wmf", bitmapLast(valid32, 2, 0)},
        {"bitmap_last_header_two_bytes_short.wmf", bitmapLast(valid, pixelBytes + 2, 0)},
    };
}

// ---------------------------------------------------------------------------------------------------

bool writeAll(const std::filesystem::path& dir, const std::vector<NamedFile>& files) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const NamedFile& f : files) {
        std::ofstream out(dir / f.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
        if (!out) {
            std::cerr << "cannot write " << (dir / f.name).string() << "\n";
            return false;
        }
    }
    return true;
}

bool matchAll(const std::filesystem::path& dir, const std::vector<NamedFile>& files) {
    bool same = true;
    for (const NamedFile& f : files) {
        std::ifstream in(dir / f.name, std::ios::binary);
        const Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (stored != f.bytes) {
            std::cerr << (dir / f.name).string() << " differs from what the tool draws; run it again\n";
            same = false;
        }
    }
    return same;
}

// ---------------------------------------------------------------------------------------------------
// Icons for the desktop (the hicolor theme): the 32 x 32 one is the program's own AppIcon read back from
// its icon file, pixel for pixel; the other sizes are the same glyph drawn afresh at their size, in true
// colour with soft edges; and the glyph as vectors, for the scalable size.

struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; top row first
};

// The logo in the AppIcon's scheme at `size` x `size`, its edges shaded by the share of samples inside.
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

// Reads back an icon file of the kind iconFile writes (the first image, 8 bits per pixel, BI_RGB, with
// its AND mask). Anything else is refused with a reason.
std::optional<Rgba> readIcon(const Bytes& file, std::string& error) {
    auto fail = [&](const char* why) {
        error = why;
        return std::optional<Rgba>{};
    };
    if (file.size() < 22 || peek16(file, 0) != 0 || peek16(file, 2) != 1 || peek16(file, 4) < 1)
        return fail("not an icon file");
    const std::size_t at = peek32(file, 18), bytes = peek32(file, 14);
    if (at > file.size() || bytes > file.size() - at || bytes < 40) return fail("image outside the file");
    if (peek32(file, at) != 40) return fail("image header is not a BITMAPINFOHEADER");
    const std::uint32_t width = peek32(file, at + 4), doubleHeight = peek32(file, at + 8);
    if (width == 0 || width > 256 || doubleHeight != 2 * width) return fail("image is not square, or too big");
    if (peek16(file, at + 14) != 8 || peek32(file, at + 16) != 0) return fail("only 8-bit BI_RGB images are read");
    std::uint32_t colours = peek32(file, at + 32);
    if (colours == 0) colours = 256;
    if (colours > 256) return fail("palette too large");
    const std::size_t side = width, colourStride = (side + 3) / 4 * 4, maskStride = (side + 31) / 32 * 4;
    const std::size_t paletteAt = at + 40, colourAt = paletteAt + colours * 4, maskAt = colourAt + colourStride * side;
    if (maskAt + maskStride * side > at + bytes) return fail("pixels missing");
    Rgba out{static_cast<int>(side), static_cast<int>(side), {}};
    for (std::size_t y = 0; y < side; ++y) {
        const std::size_t row = side - 1 - y;  // rows are stored bottom-up
        for (std::size_t x = 0; x < side; ++x) {
            const std::uint8_t index = file[colourAt + row * colourStride + x];
            if (index >= colours) return fail("pixel outside the palette");
            const bool transparent = (file[maskAt + row * maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
            const std::size_t entry = paletteAt + std::size_t{index} * 4;
            out.pixels.push_back(transparent ? 0 : file[entry + 2]);
            out.pixels.push_back(transparent ? 0 : file[entry + 1]);
            out.pixels.push_back(transparent ? 0 : file[entry]);
            out.pixels.push_back(transparent ? 0 : 255);
        }
    }
    return out;
}

void putBig32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void pngChunk(Bytes& out, const char* type, const Bytes& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// A PNG file, 8-bit RGBA, not interlaced. The image data is a zlib stream of stored (uncompressed)
// deflate blocks: bigger than it need be, but exact and short to write.
Bytes pngFile(const Rgba& image) {
    Bytes raw;  // each row after filter type 0 (none)
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    Bytes zlib{0x78, 0x01};  // deflate, 32 KiB window, no dictionary, fastest
    std::size_t done = 0;
    do {
        const std::size_t size = std::min<std::size_t>(raw.size() - done, 65535);
        zlib.push_back(done + size == raw.size() ? 1 : 0);  // BFINAL on the last block, BTYPE 00: stored
        put16(zlib, static_cast<std::uint32_t>(size));
        put16(zlib, static_cast<std::uint32_t>(~size & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                    raw.begin() + static_cast<std::ptrdiff_t>(done + size));
        done += size;
    } while (done < raw.size());
    std::uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed data
    for (std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    putBig32(zlib, (b << 16) | a);

    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBig32(header, static_cast<std::uint32_t>(image.width));
    putBig32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, not interlaced
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", zlib);
    pngChunk(out, "IEND", {});
    return out;
}

// The glyph as SVG, shape for shape what paintGlyph samples, back to front: the disc with its rim, the
// outlined letter with the light edge along each stroke, the outlined sparkle. The letter is a polyline
// with round caps and joins (paintGlyph measures the distance to its segments); each quarter of the
// sparkle, sqrt(|x|/r) + sqrt(|y|/r) = 1, is exactly a quadratic curve with its control point at the
// centre.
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

constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};

// logo_<size>.png for every size and logo.svg into dir; the 32 x 32 one converted from the AppIcon file.
bool writeDesktopIcons(const std::filesystem::path& appIcon, const std::filesystem::path& dir) {
    std::ifstream in(appIcon, std::ios::binary);
    const Bytes iconBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const std::optional<Rgba> icon = readIcon(iconBytes, error);
    if (!icon) {
        std::cerr << appIcon.string() << ": " << (iconBytes.empty() ? "cannot read" : error) << "\n";
        return false;
    }
    if (icon->width != 32) {
        std::cerr << appIcon.string() << ": the AppIcon is " << icon->width << " pixels wide, not 32\n";
        return false;
    }
    const Scheme& appScheme = kSchemes[0];
    std::vector<NamedFile> files;
    for (int size : kDesktopIconSizes)
        files.push_back({"logo_" + std::to_string(size) + ".png", pngFile(size == 32 ? *icon : drawGlyphRgba(size, appScheme))});
    const std::string svg = glyphSvg(appScheme);
    files.push_back({"logo.svg", Bytes(svg.begin(), svg.end())});
    return writeAll(dir, files);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0][0] != '-') return writeAll(args[0], pictures()) ? 0 : 1;
    if (args.size() == 2 && args[0] == "--broken") return writeAll(args[1], corpus()) ? 0 : 1;
    if (args.size() == 3 && args[0] == "--desktop-icons") return writeDesktopIcons(args[1], args[2]) ? 0 : 1;
    if (args.size() == 3 && args[0] == "--check") {
        const bool assets = matchAll(args[1], pictures());
        const bool broken = matchAll(args[2], corpus());
        return assets && broken ? 0 : 1;
    }
    std::cerr << "usage: zoddle_draw_pictures OUTDIR\n"
                 "       zoddle_draw_pictures --broken DIR\n"
                 "       zoddle_draw_pictures --check ASSETS_DIR BROKEN_DIR\n"
                 "       zoddle_draw_pictures --desktop-icons APP_ICON.ico DIR\n";
    return 2;
}
