// The default-button look follows the focus: a push button with the focus is drawn as the one Enter
// clicks; when the focus moves to a control that is not a push button, the window's Default button
// (if it has one) is drawn that way again. Read back from the buttons as drawn after real Tab presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"

namespace zoddle::testing {
namespace {

struct Step {
    const char* focus;  // after the step
    const char* look;   // the buttons with the default look, "" none
};

struct LookCase {
    const char* name;
    const char* window;
    std::vector<Step> steps;  // the first as the window opens, each further one after a Tab
};

class DefaultLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(DefaultLook, GoesWithTheFocusedPushButton) {
    Driver& d = driver();
    const LookCase& c = GetParam();
    openByClicking(d, c.window);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        if (i > 0) d.press(c.window, Key::Tab);
        SCOPED_TRACE("after " + std::to_string(i) + " Tab presses");
        ASSERT_EQ(d.focused(c.window), c.steps[i].focus);
        EXPECT_EQ(d.defaultLook(c.window), c.steps[i].look);
        keepScreenshot(d, c.window, std::string(c.window) + "-focus-on-" + c.steps[i].focus);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DefaultLook,
    ::testing::Values(
        // "Zoddle" is the Default button; Quit takes the look while focused; the corner picture gives it back.
        LookCase{"Main", "Form1",
                 {{"Command1", "Command1"}, {"Command2", "Command2"}, {"Command3", "Command3"},
                  {"Command4", "Command4"}, {"Command5", "Command5"}, {"Command6", "Command6"},
                  {"Picture1", "Command1"}, {"Command1", "Command1"}}},
        LookCase{"Options", "Form4",
                 {{"Command1", "Command1"}, {"Command2", "Command2"}, {"Picture1", "Command1"},
                  {"Option1", "Command1"}, {"Check1", "Command1"}}},
        // The Help window's "About" button has a colour of its own and still takes the look.
        LookCase{"Help", "Form3",
                 {{"Command1", "Command1"}, {"Command2", "Command2"}, {"Picture1", "Command1"},
                  {"Text1", "Command1"}}},
        LookCase{"About", "Form2", {{"Command1", "Command1"}, {"Command2", "Command2"}, {"Picture1", "Command1"}}},
        // No Default button: only a focused push button is drawn as the default.
        LookCase{"Readme", "Form5", {{"Text1", ""}, {"Command1", "Command1"}, {"Picture1", ""}, {"Text1", ""}}},
        LookCase{"Prize", "Form6",
                 {{"Picture3", ""}, {"Picture4", ""}, {"Command1", "Command1"}, {"Command2", "Command2"},
                  {"Command3", "Command3"}, {"Command4", "Command4"}, {"Picture5", ""}}}),
    byCaseName);

// The look and Enter agree: Enter clicks the button drawn as the default, and after the focus has left
// for a control that is not a push button, the Default button again.
TEST(DefaultLook, EnterClicksTheButtonThatShowsIt) {
    Driver& d = driver();
    openByClicking(d, "Form4");
    d.press("Form4", Key::Tab);  // Cancel
    ASSERT_EQ(d.defaultLook("Form4"), "Command2");
    d.press("Form4", Key::Tab);  // the corner picture
    ASSERT_EQ(d.defaultLook("Form4"), "Command1");
    d.click("Form4", "Check2");  // Program Work off: OK writes the all-"Quit" set
    ASSERT_EQ(d.defaultLook("Form4"), "Command1");
    d.press("Form4", Key::Enter);
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_EQ(d.caption("Form1", "Command6"), "Quit");
}

}  // namespace
}  // namespace zoddle::testing
