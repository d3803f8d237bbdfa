// Colours and a tiny shape toolkit. Shapes are signed distances (negative inside), in whatever unit the
// picture uses; pictures are point-sampled many times per pixel and averaged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zoddle::draw {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
Rgb mix(Rgb a, Rgb b, double t);
std::uint8_t byteOf(double channel);

struct Point {
    double x = 0, y = 0;
};

double length(double x, double y);
double circle(Point p, Point c, double r);
// Approximate, but exact on the axes and good enough for filling.
double ellipse(Point p, Point c, double rx, double ry);
double segment(Point p, Point a, Point b, double halfWidth);
double polyline(Point p, const std::vector<Point>& points, double halfWidth);
double box(Point p, double left, double top, double right, double bottom);
// A four-pointed star with concave sides: |x|^1/2 + |y|^1/2 = r^1/2. Not a true distance; only its sign
// and rough scale are used.
double sparkle(Point p, Point c, double r);

// One sample of a picture: a colour, or nothing (transparent).
using Painter = std::function<std::optional<Rgb>(Point)>;

struct Sampled {
    Rgb colour;
    double coverage = 0;  // share of the pixel's samples that hit the picture
};

// Averages samples x samples points per pixel, the pixel's area mapped to [x, x+1) x [y, y+1) times scale.
std::vector<Sampled> render(int width, int height, double scale, int samples, const Painter& paint);

// An image in true colour with alpha.
struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; top row first
};

}  // namespace zoddle::draw
