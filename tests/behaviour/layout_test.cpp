// Every window as drawn: the tables hold together, what its title bar offers, every caption whole in
// the font the backend really uses, and the pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing {
namespace {

// Reads the window tables alone and starts no program, so a mistake in a table shows up here by
// name and not as an odd drawing.
TEST(Tables, NamesUniqueContainersAreFramesAndHoldTheirControls) {
    for (std::string_view name : kAllWindows) {
        const WindowDescription& window = describe(name);
        std::set<std::string_view> names;
        int defaults = 0;
        for (const ControlDescription& control : window.controls) {
            SCOPED_TRACE(std::string(name) + "." + std::string(control.name));
            EXPECT_TRUE(names.insert(control.name).second) << "name used twice";
            defaults += control.isDefault ? 1 : 0;
            // Starts as the window's size and becomes the frame's for a control inside one,
            // because such a control is placed relative to its frame.
            Twips roomWidth = window.width, roomHeight = window.height;
            if (!control.container.empty()) {
                const ControlDescription* frame = nullptr;
                // Searches the whole table, so a frame may stand after the controls it holds.
                for (const ControlDescription& c : window.controls)
                    if (c.name == control.container) frame = &c;
                // Has to stop the test, as frame is dereferenced next. The windows after this one
                // are then not checked in that run.
                ASSERT_NE(frame, nullptr) << "container missing";
                EXPECT_EQ(frame->kind, ControlKind::Frame);
                roomWidth = frame->width;
                roomHeight = frame->height;
            }
            EXPECT_GE(control.left, 0);
            EXPECT_GE(control.top, 0);
            // Touching the edge is allowed: left 100 and width 200 fit a room of 300, while width
            // 201 does not.
            EXPECT_LE(control.left + control.width, roomWidth) << "sticks out on the right";
            EXPECT_LE(control.top + control.height, roomHeight) << "sticks out at the bottom";
            if (control.isDefault) {
                EXPECT_EQ(control.kind, ControlKind::PushButton);
            }
        }
        // At most one, so a window without a default button passes.
        EXPECT_LE(defaults, 1) << name;
        // Comes after the loop over the controls because names must be complete by then. Bindings
        // with no control name are passed over.
        for (const EventBinding& binding : window.events)
            if (!binding.control.empty()) {
                EXPECT_TRUE(names.contains(binding.control)) << binding.control;
            }
    }
}

class EveryWindow : public ::testing::TestWithParam<std::string_view> {};

// Where each window stands and what it shows are checked against the model in expected_view_test.cpp;
// here what the window manager is told and what the font makes of the captions.
TEST_P(EveryWindow, HasAFixedBorderAndNoMinimizeOrMaximizeBox) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    ASSERT_TRUE(d.visible(GetParam()));
    EXPECT_FALSE(d.hasMinimizeBox(GetParam()));
    EXPECT_FALSE(d.hasMaximizeBox(GetParam()));
    EXPECT_FALSE(d.resizable(GetParam()));
}

TEST_P(EveryWindow, EveryCaptionWholeInTheFontTheBackendUses) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    for (const model::ExpectedControl& control : model::expectedWindow(GetParam()).controls) {
        SCOPED_TRACE(std::string(GetParam()) + "." + std::string(control.name));
        // Compared as text and not as true or false, so a failure prints what fitProblem returned.
        EXPECT_EQ(d.fitProblem(GetParam(), control.name), "");
    }
    // The fit checks above don't stop the test when they fail, so the screenshot is taken for a
    // window with a bad caption too.
    keepScreenshot(d, GetParam(), GetParam());
}

TEST_P(EveryWindow, ShowsTheAppIconAndEveryPictureFromItsTopLeftCorner) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    // The logo's background is transparent; the glyph covers the centre.
    EXPECT_EQ(d.iconPixel(GetParam(), 0, 0) >> 24, 0u);
    // The shift leaves the top byte, the pixel's opacity: 0xFF204060 gives 255, fully opaque, and
    // 0 is fully transparent.
    EXPECT_EQ(d.iconPixel(GetParam(), 16, 16) >> 24, 255u);
    for (const model::ExpectedControl& control : model::expectedWindow(GetParam()).controls) {
        if (control.kind != model::Kind::PictureBox || control.picture == model::Shown::Blank) continue;
        // Hidden pictures are not drawn, so a count of their pixels would fail for no reason.
        if (!d.visible(GetParam(), control.name)) continue;
        SCOPED_TRACE(std::string(control.name));
        // A floor that tells a drawn picture from an empty box, not the count of a particular
        // picture.
        EXPECT_GT(d.inkedPixels(GetParam(), control.name), 200) << "picture missing";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryWindow, ::testing::ValuesIn(kAllWindows),
                         byCaseName);

TEST(Pictures, BlankPictureBoxesShowOnlyTheirWhiteBackground) {
    Driver& d = driver();
    openByClicking(d, "Form6");
    for (const char* bar : {"Picture5", "Picture6", "Picture7", "Picture8"}) {
        EXPECT_EQ(d.inkedPixels("Form6", bar), 0) << bar;
        // No ink alone would not settle which colour the box has, so a corner pixel is read as
        // well: opaque white.
        EXPECT_EQ(d.picturePixel("Form6", bar, 0, 0), 0xFFFFFFFFu) << bar;
    }
    // The icons sit on the same white.
    EXPECT_EQ(d.picturePixel("Form6", "Picture1", 0, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace zoddle::testing
