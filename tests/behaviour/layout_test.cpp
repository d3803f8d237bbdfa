// Every window as drawn: where it stands, what its title bar offers, every control at its place and
// size, every caption whole in the font the backend really uses, and the pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"

namespace zoddle::testing {
namespace {

// Checks the window tables for consistency, then holds the real windows against them. The first
// test needs no driver: it reads the descriptions alone, looking at names, containers, sizes and
// event bindings. The EveryWindow tests take a window's name, fetch its description, open it with
// openByClicking() and compare positions, captions and pictures with what the driver reports. A
// change to a table therefore moves the expected values with it, while a change in drawing shows
// up as a difference.
TEST(Tables, NamesUniqueContainersAreFramesAndHoldTheirControls) {
    for (std::string_view name : kAllWindows) {
        const WindowDescription& window = describe(name);
        std::set<std::string_view> names;
        int defaults = 0;
        for (const ControlDescription& control : window.controls) {
            SCOPED_TRACE(std::string(name) + "." + std::string(control.name));
            EXPECT_TRUE(names.insert(control.name).second) << "name used twice";
            defaults += control.isDefault ? 1 : 0;
            Twips roomWidth = window.width, roomHeight = window.height;
            if (!control.container.empty()) {
                const ControlDescription* frame = nullptr;
                for (const ControlDescription& c : window.controls)
                    if (c.name == control.container) frame = &c;
                ASSERT_NE(frame, nullptr) << "container missing";
                EXPECT_EQ(frame->kind, ControlKind::Frame);
                roomWidth = frame->width;
                roomHeight = frame->height;
            }
            EXPECT_GE(control.left, 0);
            EXPECT_GE(control.top, 0);
            EXPECT_LE(control.left + control.width, roomWidth) << "sticks out on the right";
            EXPECT_LE(control.top + control.height, roomHeight) << "sticks out at the bottom";
            if (control.isDefault) {
                EXPECT_EQ(control.kind, ControlKind::PushButton);
            }
        }
        EXPECT_LE(defaults, 1) << name;
        for (const EventBinding& binding : window.events)
            if (!binding.control.empty()) {
                EXPECT_TRUE(names.contains(binding.control)) << binding.control;
            }
    }
}

// Takes a window name as its parameter, so a name added to kAllWindows is covered by these tests
// without further work.
class EveryWindow : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EveryWindow, StandsWhereItsTablePutsItWithAFixedBorderAndNoMinimizeOrMaximizeBox) {
    Driver& d = driver();
    const WindowDescription& window = describe(GetParam());
    openByClicking(d, GetParam());
    ASSERT_TRUE(d.visible(GetParam()));
    EXPECT_EQ(d.caption(GetParam()), window.caption);
    // The table's width and height describe the area inside the border, so the client area is
    // compared and not the outer window. Table values are in twips and are converted to pixels
    // first.
    const Rect client = d.clientArea(GetParam());
    EXPECT_EQ(client.width, twipsToPixels(window.width));
    EXPECT_EQ(client.height, twipsToPixels(window.height));
    EXPECT_EQ(client.x, twipsToPixels(window.left));
    EXPECT_EQ(client.y, twipsToPixels(window.top));
    EXPECT_FALSE(d.hasMinimizeBox(GetParam()));
    EXPECT_FALSE(d.hasMaximizeBox(GetParam()));
    EXPECT_FALSE(d.resizable(GetParam()));
    // The one title bar property here that varies from window to window, so it is read from the
    // table.
    EXPECT_EQ(d.inTaskbar(GetParam()), window.showInTaskbar);
}

TEST_P(EveryWindow, EveryControlAtItsPlaceAndSizeWithItsCaptionWhole) {
    Driver& d = driver();
    const WindowDescription& window = describe(GetParam());
    openByClicking(d, GetParam());
    for (const ControlDescription& control : window.controls) {
        SCOPED_TRACE(std::string(GetParam()) + "." + std::string(control.name));
        EXPECT_EQ(d.controlArea(GetParam(), control.name), expectedArea(window, control));
        // An empty string means the caption fits; otherwise the returned text appears in the
        // failure and says what is wrong.
        EXPECT_EQ(d.fitProblem(GetParam(), control.name), "");
    }
    keepScreenshot(d, GetParam(), GetParam());
}

TEST_P(EveryWindow, ShowsTheAppIconAndEveryPictureFromItsTopLeftCorner) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    // The logo's background is transparent; the glyph covers the centre.
    EXPECT_EQ(d.iconPixel(GetParam(), 0, 0) >> 24, 0u);
    // Shifting by 24 bits leaves the alpha byte of the 32-bit pixel: 0 is fully transparent, 255
    // fully opaque.
    EXPECT_EQ(d.iconPixel(GetParam(), 16, 16) >> 24, 255u);
    for (const ControlDescription& control : describe(GetParam()).controls) {
        // Boxes without a picture have no ink to count and would fail the check below.
        if (control.kind != ControlKind::PictureBox || control.picture == Picture::None) continue;
        // Hidden controls are passed over, as nothing of them is drawn.
        if (!d.visible(GetParam(), control.name)) continue;
        SCOPED_TRACE(std::string(control.name));
        // A box with no picture counts 0 inked pixels, so a limit of 200 tells a drawn picture
        // from an empty or nearly empty box.
        EXPECT_GT(d.inkedPixels(GetParam(), control.name), 200) << "picture missing";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryWindow, ::testing::ValuesIn(kAllWindows),
                         byCaseName);

TEST(Pictures, BlankPictureBoxesShowOnlyTheirWhiteBackground) {
    Driver& d = driver();
    openByClicking(d, "Form6");
    for (const char* bar : {"Picture5", "Picture6", "Picture7", "Picture8"}) {
        // Zero ink alone would not prove the colour, so the corner pixel is checked as well:
        // opaque white.
        EXPECT_EQ(d.inkedPixels("Form6", bar), 0) << bar;
        EXPECT_EQ(d.picturePixel("Form6", bar, 0, 0), 0xFFFFFFFFu) << bar;
    }
    // The icons sit on the same white.
    EXPECT_EQ(d.picturePixel("Form6", "Picture1", 0, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace zoddle::testing
