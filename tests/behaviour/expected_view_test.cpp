// Every window against what a user is promised, written down apart from the program's own tables
// (tests/model/expected_view.cpp): its title, place, size and taskbar button, every control's place, size
// and caption, and which picture each picture box and the window's icon show.
#include <gtest/gtest.h>

#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/drawn_look.h"
#include "tests/behaviour/roads.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing {
namespace {

using model::Kind;
using model::Shown;

class AsUsersSeeIt : public ::testing::TestWithParam<std::string_view> {};

TEST_P(AsUsersSeeIt, TitlePlaceSizeAndTaskbarButton) {
    Driver& d = driver();
    const model::ExpectedWindow& window = model::expectedWindow(GetParam());
    openByClicking(d, GetParam());
    ASSERT_TRUE(d.visible(GetParam()));
    EXPECT_EQ(d.caption(GetParam()), window.title);
    EXPECT_EQ(d.clientArea(GetParam()), (Rect{model::pixels(window.left), model::pixels(window.top),
                                              model::pixels(window.width), model::pixels(window.height)}));
    EXPECT_EQ(d.inTaskbar(GetParam()), window.taskbarButton);
    EXPECT_EQ(model::iconByReferenceColour(d.iconPixel(GetParam(), model::kReferenceX, model::kReferenceY)),
              Shown::AppIcon);
}

TEST_P(AsUsersSeeIt, EveryControlAtItsPlaceWithItsCaptionAndPicture) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    for (const model::ExpectedControl& control : model::expectedWindow(GetParam()).controls) {
        SCOPED_TRACE(std::string(GetParam()) + "." + std::string(control.name));
        const model::PixelRect area = model::pixelArea(GetParam(), control);
        EXPECT_EQ(d.controlArea(GetParam(), control.name), (Rect{area.x, area.y, area.width, area.height}));
        if (control.caption) {
            EXPECT_EQ(d.caption(GetParam(), control.name), *control.caption);
        }
        if (control.kind == Kind::PictureBox && control.picture != Shown::Blank && control.picture != Shown::Portrait &&
            d.visible(GetParam(), control.name)) {
            const unsigned pixel = d.picturePixel(GetParam(), control.name, model::kReferenceX, model::kReferenceY);
            EXPECT_EQ(model::nameOf(model::iconByReferenceColour(pixel)), model::nameOf(control.picture))
                << std::hex << "pixel 0x" << pixel;
        }
    }
}

// From the screen: each control's background, its text's alignment and its border as the model says.
TEST_P(AsUsersSeeIt, EveryControlDrawnWithItsColourAlignmentAndBorder) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    const ScreenPixels shot = d.clientOnScreen(GetParam());
    if (shot.rgb.empty()) GTEST_SKIP() << "no screen here (the Qt desktop test checks it on X11)";
    keepScreenshot(d, GetParam(), "drawn-" + std::string(GetParam()));
    ASSERT_EQ(shot.width, model::pixels(model::expectedWindow(GetParam()).width));
    for (const std::string& problem :
         drawn::problems(GetParam(), shot, [&](std::string_view control) { return d.visible(GetParam(), control); }))
        ADD_FAILURE() << GetParam() << "." << problem;
}

INSTANTIATE_TEST_SUITE_P(Windows, AsUsersSeeIt, ::testing::ValuesIn(kAllWindows),
                         byCaseName);

// The About window's corner: AppIcon above at first, CornerIcon after a double-click, AppIcon again after
// the next.
TEST(AsUsersSeeItPictures, TheAboutCornerSwapsBetweenTheTwoIcons) {
    Driver& d = driver();
    openByClicking(d, "Form2");
    const auto corner = [&] {
        const char* shown = d.visible("Form2", "Picture2") ? "Picture2" : "Picture1";
        return model::iconByReferenceColour(d.picturePixel("Form2", shown, model::kReferenceX, model::kReferenceY));
    };
    EXPECT_EQ(model::nameOf(corner()), "AppIcon");
    d.doubleClick("Form2", "Picture2");
    EXPECT_EQ(model::nameOf(corner()), "CornerIcon");
    d.doubleClick("Form2", "Picture1");
    EXPECT_EQ(model::nameOf(corner()), "AppIcon");
}

}  // namespace
}  // namespace zoddle::testing
