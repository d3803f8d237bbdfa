// The measure the side-by-side comparison of the builds fails by: the offset it finds and the share of
// identical pixels it counts, on pictures made to differ in known ways.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/look/likeness.h"

namespace zoddle::testing {
namespace {

// A picture in which no two nearby pixels are alike, so that only the right offset matches.
Picture noise(int width, int height, unsigned seed) {
    Picture picture{width, height, {}};
    unsigned state = seed;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        picture.rgb.push_back(state >> 8);
    }
    return picture;
}

// A picture of the size, each pixel as `from` gives it.
Picture redrawn(int width, int height, const std::function<unsigned(int, int)>& from) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.rgb.push_back(from(x, y));
    return picture;
}

struct MeasureCase {
    const char* name;
    int width, height;                                  // the second picture's size
    std::function<unsigned(const Picture&, int, int)> pixel;  // its pixel at x, y, drawn from the first
    int dx, dy;                                         // the offset to be found
    long long identical, compared;
};

void PrintTo(const MeasureCase& c, std::ostream* out) { *out << c.name; }

constexpr int kWidth = 40, kHeight = 30;
constexpr unsigned kElsewhere = 0x123456;

unsigned moved(const Picture& a, int x, int y, int byX, int byY) {
    return a.inside(x - byX, y - byY) ? a.at(x - byX, y - byY) : kElsewhere;
}

class Measure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(Measure, FindsTheOffsetAndCountsTheIdenticalPixels) {
    const MeasureCase& c = GetParam();
    const Picture a = noise(kWidth, kHeight, 7);
    const Picture b = redrawn(c.width, c.height, [&](int x, int y) { return c.pixel(a, x, y); });
    const Match match = bestMatch(a, b);
    EXPECT_EQ(match.dx, c.dx);
    EXPECT_EQ(match.dy, c.dy);
    EXPECT_EQ(match.identical, c.identical);
    EXPECT_EQ(match.compared, c.compared);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Measure,
    ::testing::Values(
        MeasureCase{"Same", kWidth, kHeight, [](const Picture& a, int x, int y) { return a.at(x, y); }, 0, 0,
                    kWidth * kHeight, kWidth * kHeight},
        MeasureCase{"OnePixelOtherwise", kWidth, kHeight,
                    [](const Picture& a, int x, int y) { return x == 5 && y == 9 ? kElsewhere : a.at(x, y); }, 0, 0,
                    kWidth * kHeight - 1, kWidth * kHeight},
        // The second picture's content two pixels right and one up: found where it lies in the first's
        // pixels, the column and row moved out counted as differing.
        MeasureCase{"MovedRightAndUp", kWidth, kHeight,
                    [](const Picture& a, int x, int y) { return moved(a, x, y, 2, -1); }, -2, 1,
                    (kWidth - 2) * (kHeight - 1), kWidth * kHeight},
        // A client area a pixel narrower, the same otherwise: aligned at the corner, its missing column
        // differing.
        MeasureCase{"OneColumnNarrower", kWidth - 1, kHeight,
                    [](const Picture& a, int x, int y) { return a.at(x, y); }, 0, 0, (kWidth - 1) * kHeight,
                    kWidth * kHeight},
        // A pixel taller, the first row added at the top: the content matches one row down.
        MeasureCase{"OneRowTallerAtTheTop", kWidth, kHeight + 1,
                    [](const Picture& a, int x, int y) { return moved(a, x, y, 0, 1); }, 0, -1, kWidth * kHeight,
                    kWidth * (kHeight + 1)},
        // Moved further than the search reaches: no offset matches, nearly nothing is identical.
        MeasureCase{"MovedBeyondTheSearch", kWidth, kHeight,
                    [](const Picture& a, int x, int y) { return moved(a, x, y, kSearch + 2, 0); }, 0, 0, 0,
                    kWidth * kHeight}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zoddle::testing
