// Ctrl+V in a text box while nothing is on the clipboard (the usual state after logging in, or after the
// program that copied has quit): nothing is pasted and the program carries on.
#include <gtest/gtest.h>

#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"

namespace zoddle::testing {
namespace {

struct Box {
    const char* name;
    const char* window;
};

class PastingFromAnEmptyClipboard : public ::testing::TestWithParam<Box> {};

TEST_P(PastingFromAnEmptyClipboard, PastesNothingAndTheProgramCarriesOn) {
    Driver& d = driver();
    const char* window = GetParam().window;
    openByClicking(d, window);
    d.click(window, "Text1");
    ASSERT_EQ(d.focused(window), "Text1");
    const std::string before = d.text(window, "Text1");
    d.paste(window, "");
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(d.visible(window));
    EXPECT_EQ(d.text(window, "Text1"), before);
    // The box still takes a paste once the clipboard holds text (the Readme's is read-only: still nothing).
    d.paste(window, "later");
    const std::string after = d.text(window, "Text1");
    EXPECT_EQ(after.size(), before.size() + (std::string(window) == "Form3" ? 5 : 0));
    closeWithOk(d, window);
    EXPECT_FALSE(d.visible(window));
    EXPECT_FALSE(d.ended());
}

INSTANTIATE_TEST_SUITE_P(TextBoxes, PastingFromAnEmptyClipboard,
                         ::testing::Values(Box{"HelpText", "Form3"}, Box{"ReadmeText", "Form5"}),
                         byCaseName);

}  // namespace
}  // namespace zoddle::testing
