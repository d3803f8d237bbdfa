// Where a control stands in its window, without any toolkit: one row per case.
#include <gtest/gtest.h>

#include "toolkit/placement.h"

namespace zoddle {
namespace {

using enum ControlKind;

// Frame1 inside Frame2; a control in each, one at the top level, and one naming a frame the window lacks.
// The offsets of 7 twips are under half a pixel each at 96 dpi.
constexpr ControlDescription kControls[] = {
    {.name = "Check1", .kind = CheckBox, .container = "Frame1", .left = 120, .top = 240, .width = 1695, .height = 255},
    {.name = "Frame1", .kind = Frame, .container = "Frame2", .left = 120, .top = 2640, .width = 2535, .height = 1335},
    {.name = "Command1", .kind = PushButton, .container = "Frame2", .left = 30, .top = 45, .width = 1215,
     .height = 495},
    {.name = "Frame2", .kind = Frame, .left = 1440, .top = 720, .width = 4000, .height = 4000},
    {.name = "Label1", .kind = Label, .left = 7, .top = 7, .width = 7, .height = 8},
    {.name = "Frame3", .kind = Frame, .left = 7, .top = 7, .width = 1000, .height = 1000},
    {.name = "Label2", .kind = Label, .container = "Frame3", .left = 7, .top = 7, .width = 300, .height = 300},
    {.name = "Text1", .kind = TextBox, .container = "Frame9", .left = 150, .top = 300, .width = 600, .height = 300},
};
constexpr WindowDescription kWindow{.name = "Test", .controls = kControls};

constexpr const ControlDescription& named(std::string_view name) {
    for (const ControlDescription& control : kControls)
        if (control.name == name) return control;
    return kControls[0];
}

// It is a constant: a table can be checked while the program is compiled.
static_assert(placeInWindow(kWindow, named("Command1")) == PixelPlace{98, 51, 81, 33});

TEST(Placement, AControlStandsWhereItsContainersPutIt) {
    struct Case {
        const char* what;
        std::string_view control;
        int dpi;
        PixelPlace place;
    };
    // 15 twips make a pixel at 96 dpi, 10 at 144 dpi, 7.5 at 192 dpi.
    constexpr Case kCases[] = {
        {"on the window itself", "Frame2", 96, {96, 48, 267, 267}},
        {"in a frame", "Command1", 96, {96 + 2, 48 + 3, 81, 33}},
        {"in a frame in a frame", "Check1", 96, {96 + 8 + 8, 48 + 176 + 16, 113, 17}},
        {"in a frame in a frame, at 144 dpi", "Check1", 144, {144 + 12 + 12, 72 + 264 + 24, 170, 26}},
        {"in a frame in a frame, at 192 dpi", "Check1", 192, {192 + 16 + 16, 96 + 352 + 32, 226, 34}},
        // Each offset is rounded to pixels on its own, as a frame's children are laid out inside it.
        {"under half a pixel rounds down", "Label1", 96, {0, 0, 0, 1}},
        {"two offsets under half a pixel stay under", "Label2", 96, {0, 0, 20, 20}},
        {"a container the window lacks adds nothing", "Text1", 96, {10, 20, 40, 20}},
    };
    for (const Case& c : kCases) {
        const PixelPlace place = placeInWindow(kWindow, named(c.control), c.dpi);
        EXPECT_EQ(place, c.place) << c.what << ": " << c.control << " at (" << place.left << ", " << place.top
                                  << ") " << place.width << " x " << place.height;
    }
}

TEST(Placement, ClickPointsAreTheCentres) {
    constexpr PixelPlace place = placeInWindow(kWindow, named("Command1"));
    EXPECT_EQ(place.centreX(), 98 + 40);
    EXPECT_EQ(place.centreY(), 51 + 16);
}

}  // namespace
}  // namespace zoddle
