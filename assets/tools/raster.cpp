#include "assets/tools/raster.h"

#include <algorithm>
#include <cmath>

namespace zoddle::draw {

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
std::uint8_t byteOf(double channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

double circle(Point p, Point c, double r) { return length(p.x - c.x, p.y - c.y) - r; }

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

double sparkle(Point p, Point c, double r) {
    const double k = std::sqrt(std::abs(p.x - c.x) / r) + std::sqrt(std::abs(p.y - c.y) / r);
    return (k - 1.0) * r * 0.5;
}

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

}  // namespace zoddle::draw
