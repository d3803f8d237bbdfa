// The main window: the start, the large button that does nothing, Quit, the close box, Minimize, and the
// keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"

namespace zoddle::testing {
namespace {

// Exercises the main window by mouse and keyboard, then walks the focus through the other windows
// too. The captions here run from Command1 to Command6 and are the baseline that the start, the
// large button and the restored window are compared with. Tests on Form1 alone begin with
// freshRun(); those that go through several windows use openByClicking() to reach each one. Most
// end by asking whether the program is still running, since a button can end it.
const std::vector<std::string> kDesignCaptions = {"Zoddle", "Quit", "Help", "About", "Minimize", "Options"};

TEST(Start, OnlyTheMainWindowExistsShownActiveAndEnabledWithItsDesignCaptions) {
    Driver& d = freshRun();
    // Other windows are created on first use, so at the start they must not exist at all, which is
    // stricter than being hidden.
    for (std::string_view window : kAllWindows) EXPECT_EQ(d.exists(window), window == "Form1") << window;
    EXPECT_TRUE(d.visible("Form1"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_TRUE(d.active("Form1"));
    EXPECT_FALSE(d.minimized("Form1"));
    EXPECT_EQ(d.caption("Form1"), "Zoddle");
    EXPECT_EQ(mainButtonCaptions(d), kDesignCaptions);
    EXPECT_EQ(d.focused("Form1"), "Command1");
    EXPECT_FALSE(d.ended());
}

TEST(LargeButton, ClickAndEnterDoNothingVisibleButCreateTheOptionsWindowHidden) {
    Driver& d = freshRun();
    // Enter, a click and Space are three ways to press the same button, and the focus is already
    // on it at the start.
    d.press("Form1", Key::Enter);
    d.click("Form1", "Command1");
    d.press("Form1", Key::Space);
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(d.visible("Form1"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_EQ(mainButtonCaptions(d), kDesignCaptions);
    EXPECT_EQ(d.focused("Form1"), "Command1");
    // The Program Work rule read its setting: the Options window now exists, hidden, at design values.
    ASSERT_TRUE(d.exists("Form4"));
    EXPECT_FALSE(d.visible("Form4"));
    // Check2 reads 1, so Program Work is on. That is why the three presses above did not end the
    // program.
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
    // Restoring must bring back the window as it was, so visibility, enabled state and captions
    // are all read again after it.
    d.restore("Form1");
    EXPECT_FALSE(d.minimized("Form1"));
    EXPECT_TRUE(d.visible("Form1"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_EQ(d.caption("Form1"), "Zoddle");
    EXPECT_EQ(mainButtonCaptions(d), kDesignCaptions);
}

struct FocusWalk {
    const char* name;
    std::string_view window;
    // Pressed one by one, starting from the control that has the focus when the window opens.
    std::vector<Key> keys;
    std::vector<std::string> expected;  // focus after each key
};

class TabOrder : public ::testing::TestWithParam<FocusWalk> {};

TEST_P(TabOrder, FollowsTheTableAndWraps) {
    Driver& d = driver();
    const FocusWalk& walk = GetParam();
    openByClicking(d, walk.window);
    // The whole path is collected before it is compared, so a failure prints every stop and not
    // just the first wrong one.
    std::vector<std::string> seen;
    for (Key key : walk.keys) {
        d.press(walk.window, key);
        // The focus is read after the key, so the starting control is not in the list.
        seen.push_back(d.focused(walk.window));
    }
    EXPECT_EQ(seen, walk.expected);
    // None of these keys may press a button on the way: the window must still be open and the
    // program running.
    EXPECT_TRUE(d.visible(walk.window));
    EXPECT_FALSE(d.ended());
}

// A full round has as many keys as the window has stops. Form1 has seven, so seven Tabs from
// Command1 end on Command1 again, and a first Shift+Tab wraps back to Picture1. The read-me starts
// in Text1, so its first Tab wraps to Command1. The last case covers two backward steps, not a
// round.
INSTANTIATE_TEST_SUITE_P(
    Windows, TabOrder,
    ::testing::Values(
        FocusWalk{"MainForward", "Form1", std::vector<Key>(7, Key::Tab),
                  {"Command2", "Command3", "Command4", "Command5", "Command6", "Picture1", "Command1"}},
        FocusWalk{"MainBackward", "Form1", {Key::ShiftTab, Key::ShiftTab}, {"Picture1", "Command6"}},
        // Arrows on push buttons step through the same order.
        FocusWalk{"MainArrows", "Form1", {Key::Right, Key::Down, Key::Left, Key::Up},
                  {"Command2", "Command3", "Command2", "Command1"}},
        // Only the selected option button is in the chain; the frames never take the focus.
        FocusWalk{"Options", "Form4", std::vector<Key>(9, Key::Tab),
                  {"Command2", "Picture1", "Option1", "Check1", "Check2", "Check3", "Command3", "Command4",
                   "Command1"}},
        FocusWalk{"Help", "Form3", std::vector<Key>(4, Key::Tab), {"Command2", "Picture1", "Text1", "Command1"}},
        FocusWalk{"About", "Form2", std::vector<Key>(6, Key::Tab),
                  {"Command2", "Picture1", "Picture2", "Command3", "Picture3", "Command1"}},
        FocusWalk{"Readme", "Form5", std::vector<Key>(3, Key::Tab), {"Command1", "Picture1", "Text1"}},
        FocusWalk{"Prize", "Form6", std::vector<Key>(2, Key::ShiftTab), {"Picture1", "Picture2"}}),
    byCaseName);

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
