// How much the Help window's text box holds: what a Windows multi-line edit box holds by default, 32,767
// units, a line break counted two (CR LF). A paste of more is cut to what fits; typing stops there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/steps.h"

namespace zoddle::testing {
namespace {

constexpr std::size_t kLimit = 32767;

// The box's length as the limit counts it: the driver gives line ends as "\r\n", and the text here is
// ASCII, one unit a byte.
std::size_t units(const std::string& text) { return text.size(); }

// The Help window open and the caret in its text box (where a click puts it).
std::string openHelpText(Driver& d) {
    openHelp(d);
    d.click("Form3", "Text1");
    return d.text("Form3", "Text1");
}

TEST(TextLimit, APasteOfMoreThanTheBoxHoldsIsCutToTheLimitAndTypingThenStops) {
    Driver& d = freshRun();
    const std::string before = openHelpText(d);
    d.paste("Form3", std::string(40000, 'x'));
    const std::string full = d.text("Form3", "Text1");
    EXPECT_EQ(units(full), kLimit);
    EXPECT_EQ(static_cast<std::size_t>(std::count(full.begin(), full.end(), 'x')), kLimit - units(before));
    d.type("Form3", "abc");
    EXPECT_EQ(d.text("Form3", "Text1"), full);
    d.paste("Form3", "yz");
    EXPECT_EQ(d.text("Form3", "Text1"), full);
    EXPECT_TRUE(d.visible("Form3"));
}

TEST(TextLimit, ALineBreakTakesTwoUnitsAndIsNeverCutInHalf) {
    Driver& d = freshRun();
    const std::string before = openHelpText(d);
    // One unit left: a line break does not fit, a character does.
    d.paste("Form3", std::string(kLimit - units(before) - 1, 'x'));
    const std::string almost = d.text("Form3", "Text1");
    ASSERT_EQ(units(almost), kLimit - 1);
    d.paste("Form3", "\r\nq");
    EXPECT_EQ(d.text("Form3", "Text1"), almost);
    d.type("Form3", "\n");
    EXPECT_EQ(d.text("Form3", "Text1"), almost);
    d.type("Form3", "q");
    const std::string full = d.text("Form3", "Text1");
    EXPECT_EQ(units(full), kLimit);
    EXPECT_EQ(std::count(full.begin(), full.end(), 'q'), std::count(almost.begin(), almost.end(), 'q') + 1);
}

}  // namespace
}  // namespace zoddle::testing
