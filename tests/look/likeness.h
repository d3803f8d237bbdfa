// Two pictures of the same window compared pixel by pixel: laid on each other by their top-left corners,
// then moved against each other by up to kSearch pixels either way in each direction; the offset with the
// most identical pixels counts (the smaller move on a tie). The share is taken of the larger width times
// the larger height of the two: a column or row that one picture lacks (a client area a pixel narrower, or
// what an offset moves out) counts as differing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace zoddle::testing {

// How many pixels either way the pictures are moved against each other in search of the best match.
constexpr int kSearch = 3;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned> rgb;  // 0x00RRGGBB, top row first
    unsigned at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

struct Match {
    int dx = 0, dy = 0;          // where b's top-left corner lies in a's pixels
    long long identical = 0;
    long long compared = 0;      // the larger width times the larger height
    double percent() const { return compared == 0 ? 0.0 : 100.0 * static_cast<double>(identical) / compared; }
};

inline long long identicalAt(const Picture& a, const Picture& b, int dx, int dy) {
    long long identical = 0;
    const int top = std::max(0, dy), bottom = std::min(a.height, b.height + dy);
    const int left = std::max(0, dx), right = std::min(a.width, b.width + dx);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) identical += a.at(x, y) == b.at(x - dx, y - dy) ? 1 : 0;
    return identical;
}

inline Match bestMatch(const Picture& a, const Picture& b) {
    Match best;
    best.compared = static_cast<long long>(std::max(a.width, b.width)) * std::max(a.height, b.height);
    best.identical = identicalAt(a, b, 0, 0);
    for (int dy = -kSearch; dy <= kSearch; ++dy)
        for (int dx = -kSearch; dx <= kSearch; ++dx) {
            const long long identical = identicalAt(a, b, dx, dy);
            const bool nearer = std::abs(dx) + std::abs(dy) < std::abs(best.dx) + std::abs(best.dy);
            if (identical > best.identical || (identical == best.identical && nearer)) {
                best.identical = identical;
                best.dx = dx;
                best.dy = dy;
            }
        }
    return best;
}

}  // namespace zoddle::testing
