// The main window: the start, the large button that does nothing, Quit, the close box, Minimize, and the
// keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"

namespace zoddle::testing {
namespace {

// The main window's title and buttons at start, as the model gives them.
std::string designTitle() {
    return std::string(model::expectedWindow("Form1").title);
}
std::vector<std::string> designCaptions() {
    const model::UserModel start;
    return {start.mainCaptions().begin(), start.mainCaptions().end()};
}

TEST(Start, OnlyTheMainWindowExistsShownActiveAndEnabledWithItsDesignCaptions) {
    Driver& d = freshRun();
    for (std::string_view window : kAllWindows) EXPECT_EQ(d.exists(window), window == "Form1") << window;
    EXPECT_TRUE(d.visible("Form1"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_TRUE(d.active("Form1"));
    EXPECT_FALSE(d.minimized("Form1"));
    EXPECT_EQ(d.caption("Form1"), designTitle());
    EXPECT_EQ(mainButtonCaptions(d), designCaptions());
    EXPECT_EQ(d.focused("Form1"), "Command1");
    EXPECT_FALSE(d.ended());
}

TEST(LargeButton, ClickAndEnterDoNothingVisibleButCreateTheOptionsWindowHidden) {
    Driver& d = freshRun();
    d.press("Form1", Key::Enter);
    d.click("Form1", "Command1");
    d.press("Form1", Key::Space);
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(d.visible("Form1"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_EQ(mainButtonCaptions(d), designCaptions());
    EXPECT_EQ(d.focused("Form1"), "Command1");
    // The Program Work rule read its setting: the Options window now exists, hidden, at design values.
    ASSERT_TRUE(d.exists("Form4"));
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_EQ(d.value("Form4", "Check2"), 1);
    EXPECT_TRUE(d.messageBoxes().empty());
}

TEST(Quit, EndsTheProgramAndEveryWindowGoes) {
    Driver& d = freshRun();
    d.click("Form1", "Command2");
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.visible("Form1"));
    // Nothing takes a click any more.
    d.click("Form1", "Command6");
    // exists() comes first because Form4 may never have been created, and visible() is then not
    // asked. Command6 would have opened it had the click been taken.
    EXPECT_FALSE(d.exists("Form4") && d.visible("Form4"));
}

TEST(Quit, ByKeyboardTabThenEnter) {
    Driver& d = freshRun();
    // The focus starts on Command1, so a single Tab reaches Quit.
    d.press("Form1", Key::Tab);
    EXPECT_EQ(d.focused("Form1"), "Command2");
    d.press("Form1", Key::Enter);
    EXPECT_TRUE(d.ended());
}

TEST(CloseBox, OnTheMainWindowEndsTheProgramLikeQuit) {
    Driver& d = freshRun();
    d.closeBox("Form1");
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.visible("Form1"));
}

TEST(Minimize, MinimizesAndRestoringShowsTheWindowUnchanged) {
    Driver& d = freshRun();
    d.click("Form1", "Command5");
    EXPECT_TRUE(d.minimized("Form1"));
    EXPECT_FALSE(d.ended());
    d.restore("Form1");
    EXPECT_FALSE(d.minimized("Form1"));
    EXPECT_TRUE(d.visible("Form1"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_EQ(d.caption("Form1"), designTitle());
    EXPECT_EQ(mainButtonCaptions(d), designCaptions());
}

// Tab, Shift+Tab and the arrows against the tab order the model gives each window as it first opens: the
// focus starts on the first stop, goes round the whole chain and comes back to it.
class TabOrder : public ::testing::TestWithParam<std::string_view> {
protected:
    // The focus after each key, from the window's first showing.
    std::vector<std::string> walk(const std::vector<Key>& keys) {
        Driver& d = driver();
        openByClicking(d, GetParam());
        std::vector<std::string> seen{d.focused(GetParam())};
        for (Key key : keys) {
            d.press(GetParam(), key);
            seen.push_back(d.focused(GetParam()));
        }
        EXPECT_TRUE(d.visible(GetParam()));
        EXPECT_FALSE(d.ended());
        return seen;
    }
    // The model's chain from its first stop, `steps` stops on (backwards when steps < 0), wrapping.
    std::vector<std::string> chain(int steps) const {
        const std::vector<std::string_view> stops = model::UserModel().focusChain(GetParam());
        const int n = static_cast<int>(stops.size());
        std::vector<std::string> expected;
        for (int i = 0; i <= std::abs(steps); ++i)
            expected.emplace_back(stops[static_cast<std::size_t>(((steps < 0 ? -i : i) % n + n) % n)]);
        return expected;
    }
    int stops() const { return static_cast<int>(model::UserModel().focusChain(GetParam()).size()); }
};

TEST_P(TabOrder, TabGoesRoundTheChainAndWraps) {
    EXPECT_EQ(walk(std::vector<Key>(static_cast<std::size_t>(stops()), Key::Tab)), chain(stops()));
}

TEST_P(TabOrder, ShiftTabGoesRoundItBackwards) {
    EXPECT_EQ(walk(std::vector<Key>(static_cast<std::size_t>(stops()), Key::ShiftTab)), chain(-stops()));
}

INSTANTIATE_TEST_SUITE_P(Windows, TabOrder, ::testing::ValuesIn(kAllWindows), byCaseName);

// Arrows on the main window's push buttons step through the same order.
TEST(TabOrderArrows, OnTheMainWindowsButtonsFollowTheChain) {
    Driver& d = freshRun();
    const std::vector<std::string_view> stops = model::UserModel().focusChain("Form1");
    ASSERT_GE(stops.size(), 3u);
    std::vector<std::string> seen;
    for (Key key : {Key::Right, Key::Down, Key::Left, Key::Up}) {
        d.press("Form1", key);
        seen.push_back(d.focused("Form1"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(stops[1]), std::string(stops[2]), std::string(stops[1]),
                                              std::string(stops[0])}));
}

TEST(Escape, DoesNothingInAnyWindow) {
    Driver& d = driver();
    for (std::string_view window : kAllWindows) {
        openByClicking(d, window);
        // Read before the key is pressed, so the check is that Escape leaves the focus where it
        // was, whichever control that is.
        const std::string focus = d.focused(window);
        d.press(window, Key::Escape);
        EXPECT_TRUE(d.visible(window)) << window;
        EXPECT_EQ(d.focused(window), focus) << window;
        EXPECT_FALSE(d.ended()) << window;
    }
}

}  // namespace
}  // namespace zoddle::testing
