// The Help window: opened from the main window, its editable text, OK, Enter and the close box.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/behaviour/roads.h"
#include "windows/texts.h"

namespace zoddle::testing {
namespace {

TEST(Help, OpensWithTheHelpTextAndTheFocusOnOkWhileTheMainWindowIsDisabled) {
    Driver& d = driver();
    d.start();
    d.click("Form1", "Command3");
    EXPECT_TRUE(d.visible("Form3"));
    EXPECT_TRUE(d.active("Form3"));
    EXPECT_FALSE(d.enabled("Form1"));
    EXPECT_EQ(d.focused("Form3"), "Command1");
    EXPECT_EQ(d.text("Form3", "Text1"), kHelpText);
}

struct Leaving {
    const char* name;
    void (*leave)(Driver&);
};

// Failures name the case, not its bytes.
void PrintTo(const Leaving& value, std::ostream* out) { *out << value.name; }

class LeavingHelp : public ::testing::TestWithParam<Leaving> {};

TEST_P(LeavingHelp, HidesItAndEnablesTheMainWindow) {
    Driver& d = driver();
    d.start();
    d.click("Form1", "Command3");
    GetParam().leave(d);
    EXPECT_FALSE(d.visible("Form3"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_FALSE(d.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Help, LeavingHelp,
    ::testing::Values(Leaving{"Ok", [](Driver& d) { d.click("Form3", "Command1"); }},
                      Leaving{"EnterOnOk", [](Driver& d) { d.press("Form3", Key::Enter); }},
                      Leaving{"CloseBox", [](Driver& d) { d.closeBox("Form3"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Help, TypedTextStaysAcrossHidingAndShowingForTheRestOfTheRun) {
    Driver& d = driver();
    d.start();
    d.click("Form1", "Command3");
    d.click("Form3", "Text1");
    EXPECT_EQ(d.focused("Form3"), "Text1");
    d.type("Form3", "Zoddle rules");
    // Enter in the text is a line break there, not the OK button.
    d.press("Form3", Key::Enter);
    d.type("Form3", "ok");
    ASSERT_TRUE(d.visible("Form3"));
    const std::string edited = d.text("Form3", "Text1");
    EXPECT_NE(edited, kHelpText);
    EXPECT_NE(edited.find("Zoddle rules"), std::string::npos);
    EXPECT_NE(edited.find("\r\nok"), std::string::npos);
    EXPECT_EQ(edited.size(), kHelpText.size() + 16);
    d.closeBox("Form3");
    d.click("Form1", "Command3");
    EXPECT_EQ(d.text("Form3", "Text1"), edited);
    d.click("Form3", "Command1");
    d.click("Form1", "Command3");
    EXPECT_EQ(d.text("Form3", "Text1"), edited);
}

TEST(Help, PastingIntoTheTextWorksAndEscapeThereDoesNothing) {
    Driver& d = driver();
    d.start();
    d.click("Form1", "Command3");
    d.click("Form3", "Text1");
    d.paste("Form3", "pasted");
    d.press("Form3", Key::Escape);
    EXPECT_TRUE(d.visible("Form3"));
    EXPECT_NE(d.text("Form3", "Text1").find("pasted"), std::string::npos);
}

TEST(Help, WithProgramWorkOffTheHelpButtonEndsTheProgram) {
    Driver& d = driver();
    d.start();
    d.click("Form1", "Command6");
    d.click("Form4", "Check2");
    d.click("Form4", "Command2");
    d.click("Form1", "Command3");
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.exists("Form3") && d.visible("Form3"));
}

}  // namespace
}  // namespace zoddle::testing
