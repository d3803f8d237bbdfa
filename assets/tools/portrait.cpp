#include "assets/tools/portrait.h"

#include <cmath>
#include <optional>

#include "assets/tools/raster.h"

namespace zoddle::draw {
namespace {

// Units are pixels of the bitmap.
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

}  // namespace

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

}  // namespace zoddle::draw
