// A window that was disabled while another was open gets its focus back, a disabled window's close box
// does nothing, and a corner picture that goes away does not take the focus with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/steps.h"

namespace zoddle::testing {
namespace {

struct FocusBack {
    const char* name;
    Clicks clicks;
    const char* window;
    const char* focus;
};

class FocusComesBack : public ::testing::TestWithParam<FocusBack> {};

TEST_P(FocusComesBack, ToTheButtonThatOpenedTheOtherWindow) {
    Driver& d = freshRun();
    clickThrough(d, GetParam().clicks);
    ASSERT_TRUE(d.enabled(GetParam().window));
    // The keyboard goes back there too: the window is the active one again (on X11 also through the
    // window manager: tests/outside/roads.sh).
    if (d.activationMovesOn()) {
        EXPECT_TRUE(d.active(GetParam().window));
    }
    EXPECT_EQ(d.focused(GetParam().window), GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(
    Focus, FocusComesBack,
    ::testing::Values(
        FocusBack{"OptionsOk", {{"Form1", "Command6"}, {"Form4", "Command1"}}, "Form1", "Command6"},
        FocusBack{"OptionsCancel", {{"Form1", "Command6"}, {"Form4", "Command2"}}, "Form1", "Command6"},
        FocusBack{"HelpOk", {{"Form1", "Command3"}, {"Form3", "Command1"}}, "Form1", "Command3"},
        FocusBack{"AboutOk", {{"Form1", "Command4"}, {"Form2", "Command1"}}, "Form1", "Command4"},
        FocusBack{"ReadmeOk", {{"Form1", "Command4"}, {"Form2", "Command3"}, {"Form5", "Command1"}}, "Form2",
                  "Command3"},
        FocusBack{"OptionsCloseBox", {{"Form1", "Command6"}, {"Form4", nullptr}}, "Form1", "Command6"},
        FocusBack{"HelpCloseBox", {{"Form1", "Command3"}, {"Form3", nullptr}}, "Form1", "Command3"},
        FocusBack{"AboutCloseBox", {{"Form1", "Command4"}, {"Form2", nullptr}}, "Form1", "Command4"},
        FocusBack{"ReadmeCloseBox", {{"Form1", "Command4"}, {"Form2", "Command3"}, {"Form5", nullptr}}, "Form2",
                  "Command3"}),
    byCaseName);

TEST(Focus, EnterAfterOptionsOkClicksTheOptionsButtonAgain) {
    Driver& d = freshRun();
    openOptions(d);
    closeWithOk(d, "Form4");
    d.press("Form1", Key::Enter);
    EXPECT_TRUE(d.visible("Form4"));
    EXPECT_FALSE(d.enabled("Form1"));
}

struct DisabledClose {
    const char* name;
    Clicks clicks;
    const char* window;  // disabled now
};

class DisabledWindowsCloseBox : public ::testing::TestWithParam<DisabledClose> {};

TEST_P(DisabledWindowsCloseBox, DoesNothing) {
    Driver& d = freshRun();
    clickThrough(d, GetParam().clicks);
    ASSERT_FALSE(d.enabled(GetParam().window));
    std::vector<bool> shownBefore;
    for (std::string_view window : kAllWindows) shownBefore.push_back(shown(d, window));
    d.closeBox(GetParam().window);
    EXPECT_FALSE(d.ended());
    for (std::size_t i = 0; i < std::size(kAllWindows); ++i)
        EXPECT_EQ(shown(d, kAllWindows[i]), shownBefore[i]) << kAllWindows[i];
    EXPECT_FALSE(d.enabled(GetParam().window));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DisabledWindowsCloseBox,
    ::testing::Values(DisabledClose{"MainUnderOptions", {{"Form1", "Command6"}}, "Form1"},
                      DisabledClose{"MainUnderHelp", {{"Form1", "Command3"}}, "Form1"},
                      DisabledClose{"AboutUnderReadme", {{"Form1", "Command4"}, {"Form2", "Command3"}}, "Form2"}),
    byCaseName);

// A click on the disabled window beneath the open one: the window manager may hand the activation to
// the disabled window, which gives it back. The open window keeps the control the user had moved the
// focus to, not the one it started with.
struct ClickBeneath {
    const char* name;
    void (*open)(Driver&);
    const char* window;     // open over `beneath`
    const char* beneath;    // disabled while `window` is open
    const char* clickedAt;  // a control of `beneath` that shows, at least in part, beside the open window
};

class ClickOnTheDisabledWindowBeneath : public ::testing::TestWithParam<ClickBeneath> {};

TEST_P(ClickOnTheDisabledWindowBeneath, LeavesTheFocusWhereItWas) {
    const ClickBeneath& c = GetParam();
    Driver& d = freshRun();
    c.open(d);
    const std::string first = d.focused(c.window);
    d.press(c.window, Key::Tab);
    const std::string moved = d.focused(c.window);
    ASSERT_NE(moved, "");
    ASSERT_NE(moved, first) << "Tab did not move the focus";
    ASSERT_FALSE(d.enabled(c.beneath));
    for (int round = 0; round < 2; ++round) {
        d.click(c.beneath, c.clickedAt);
        EXPECT_FALSE(d.enabled(c.beneath));
        if (d.activationMovesOn()) {
            EXPECT_TRUE(d.active(c.window)) << "after click " << round + 1;
        }
        EXPECT_EQ(d.focused(c.window), moved) << "after click " << round + 1;
    }
    // The keyboard works on from there: Tab again goes on from the control kept.
    d.press(c.window, Key::Tab);
    EXPECT_NE(d.focused(c.window), moved);
}

INSTANTIATE_TEST_SUITE_P(
    Focus, ClickOnTheDisabledWindowBeneath,
    ::testing::Values(ClickBeneath{"AboutUnderReadme", openReadme, "Form5", "Form2", "Label1"},
                      ClickBeneath{"MainUnderOptions", openOptions, "Form4", "Form1", "Command2"},
                      // Help covers the middle of the large button: the click is on what shows of it.
                      ClickBeneath{"MainUnderHelp", openHelp, "Form3", "Form1", "Command1"}),
    byCaseName);

TEST(Focus, LeavesACornerPictureThatIsHidden) {
    Driver& d = freshRun();
    // Opened a second time: there Qt on its own left the focus on the picture it hid.
    openAbout(d);
    d.closeBox("Form2");
    openAbout(d);
    for (const char* aimedAt : {"Picture2", "Picture1"}) {
        d.doubleClick("Form2", aimedAt);
        const std::string focus = d.focused("Form2");
        ASSERT_NE(focus, "") << aimedAt;
        EXPECT_TRUE(d.visible("Form2", focus)) << aimedAt << " left the focus on " << focus;
    }
}

}  // namespace
}  // namespace zoddle::testing
