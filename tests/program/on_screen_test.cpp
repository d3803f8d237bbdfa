// Where a window goes on a screen too small for the place its table gives, without any toolkit.
#include <gtest/gtest.h>

#include <ostream>

#include "toolkit/on_screen.h"

namespace zoddle {

std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}

namespace {

// The main window as its table places it at 96 dpi: client area at (96, 119), 490 x 398, in a frame of
// 3 pixels with a title bar of 19 (the classic metrics).
constexpr ScreenRect kMain{93, 97, 496, 423};
// At 288 dpi: client area at (288, 357), 1470 x 1194, frame 9 and title bar 57.
constexpr ScreenRect kMainAt288{279, 291, 1488, 1269};

static_assert(keepOnScreen(kMain, {0, 0, 1280, 1024}) == kMain);

TEST(OnScreen, AWindowMovesOnlyAsFarAsTheWorkAreaNeeds) {
    struct Case {
        const char* what;
        ScreenRect window, workArea, placed;
    };
    constexpr Case kCases[] = {
        {"fits where it stands: stays", kMain, {0, 0, 1280, 1024}, kMain},
        {"fits exactly: stays", {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"640 x 480: its foot over the bottom edge, moved up just enough", kMain, {0, 0, 640, 480},
         {93, 57, 496, 423}},
        {"800 x 600: inside, stays", kMain, {0, 0, 800, 600}, kMain},
        {"over the right edge only: moved left, not up", {700, 50, 200, 100}, {0, 0, 800, 600}, {600, 50, 200, 100}},
        {"above and left of the area: moved in", {-30, -10, 200, 100}, {0, 0, 800, 600}, {0, 0, 200, 100}},
        {"a panel at the top: the title bar comes below it", {100, 5, 200, 100}, {0, 30, 800, 570},
         {100, 30, 200, 100}},
        {"a panel at the foot: the window comes above it", kMain, {0, 0, 640, 450}, {93, 27, 496, 423}},
        {"a panel at the left", {10, 10, 200, 100}, {48, 0, 752, 600}, {48, 10, 200, 100}},
        {"the work area of a second screen", {1300, 900, 300, 200}, {1280, 0, 1024, 768}, {1300, 568, 300, 200}},
        {"taller than the area: its title bar at the top, its foot cut", kMainAt288, {0, 0, 1280, 1024},
         {0, 0, 1488, 1269}},
        {"wider than the area only: left edge at the area's, height kept where it fits", {279, 100, 1488, 600},
         {0, 0, 1280, 1024}, {0, 100, 1488, 600}},
        {"wider and taller under a top panel", kMainAt288, {0, 24, 1280, 1000}, {0, 24, 1488, 1269}},
        {"no work area known: stays", kMain, {0, 0, 0, 0}, kMain},
    };
    for (const Case& c : kCases) {
        const ScreenRect placed = keepOnScreen(c.window, c.workArea);
        EXPECT_EQ(placed, c.placed) << c.what;
        // Only ever moved: the size is the window's own.
        EXPECT_EQ(placed.width, c.window.width) << c.what;
        EXPECT_EQ(placed.height, c.window.height) << c.what;
    }
}

// Wherever a window starts, it ends with its top-left corner (the title bar's start) in the work area, and
// all of it inside where its size allows.
TEST(OnScreen, TheTitleBarIsAlwaysInViewAndAFittingWindowWhollySo) {
    constexpr ScreenRect kArea{0, 24, 800, 576};
    for (int left = -1000; left <= 1000; left += 125)
        for (int top = -1000; top <= 1000; top += 125)
            for (const auto& [width, height] : {std::pair{200, 100}, std::pair{800, 576}, std::pair{1470, 1194}}) {
                const ScreenRect placed = keepOnScreen({left, top, width, height}, kArea);
                const ScreenRect from{left, top, width, height};
                SCOPED_TRACE(::testing::Message() << "from " << from << " to " << placed);
                EXPECT_GE(placed.left, kArea.left);
                EXPECT_GE(placed.top, kArea.top);
                EXPECT_LT(placed.top, kArea.bottom());
                if (width <= kArea.width) {
                    EXPECT_LE(placed.right(), kArea.right());
                }
                if (height <= kArea.height) {
                    EXPECT_LE(placed.bottom(), kArea.bottom());
                }
            }
}

}  // namespace
}  // namespace zoddle
