// The default-button look follows the focus: a push button with the focus is drawn as the one Enter
// clicks; when the focus moves to a control that is not a push button, the window's Default button
// (if it has one) is drawn that way again. Read back from the buttons as drawn after real Tab presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"

namespace zoddle::testing {
namespace {

class DefaultLook : public ::testing::TestWithParam<std::string_view> {};

// Round the window's whole tab chain from its first showing, as the model gives it: after each Tab the
// focused push button has the look, or else the window's Default button (none in a window without one).
TEST_P(DefaultLook, GoesWithTheFocusedPushButton) {
    Driver& d = driver();
    const std::string_view window = GetParam();
    const std::vector<std::string_view> chain = model::UserModel().focusChain(window);
    openByClicking(d, window);
    for (std::size_t i = 0; i <= chain.size(); ++i) {
        if (i > 0) d.press(window, Key::Tab);
        SCOPED_TRACE("after " + std::to_string(i) + " Tab presses");
        const std::string_view focus = chain[i % chain.size()];
        ASSERT_EQ(d.focused(window), focus);
        const bool pushButton = model::kindOf(window, focus) == model::Kind::PushButton;
        EXPECT_EQ(d.defaultLook(window), pushButton ? focus : model::defaultButton(window));
        keepScreenshot(d, window, std::string(window) + "-focus-on-" + std::string(focus));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DefaultLook, ::testing::ValuesIn(kAllWindows), byCaseName);

// The look and Enter agree: Enter clicks the button drawn as the default, and after the focus has left
// for a control that is not a push button, the Default button again.
TEST(DefaultLook, EnterClicksTheButtonThatShowsIt) {
    Driver& d = driver();
    openByClicking(d, "Form4");
    d.press("Form4", Key::Tab);  // Cancel
    ASSERT_EQ(d.defaultLook("Form4"), "Command2");
    d.press("Form4", Key::Tab);  // the corner picture
    ASSERT_EQ(d.defaultLook("Form4"), "Command1");
    d.click("Form4", "Check2");  // Program Work off: OK, not Cancel, changes the main window's captions
    ASSERT_EQ(d.defaultLook("Form4"), "Command1");
    d.press("Form4", Key::Enter);
    EXPECT_FALSE(d.visible("Form4"));
    model::UserModel afterOk;
    afterOk.click("Form1", "Command6");
    afterOk.click("Form4", "Check2");
    afterOk.click("Form4", "Command1");
    ASSERT_NE(afterOk.mainCaptions()[5], model::UserModel().mainCaptions()[5]);
    EXPECT_EQ(d.caption("Form1", "Command6"), afterOk.mainCaptions()[5]);
}

}  // namespace
}  // namespace zoddle::testing
