// The Help window: opened from the main window, its editable text, OK, Enter and the close box.
#include <gtest/gtest.h>

#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/steps.h"
#include "windows/texts.h"

namespace zoddle::testing {
namespace {

// Opens the Help window and checks what a user can do in it. Each test takes a driver from
// freshRun(), calls openHelp() and reads windows and controls back by name. Form3 stands over a
// disabled Form1, and leaving it must undo both halves of that. Leaving hides the window and keeps
// its contents, so edited text is still there at the next opening.
TEST(Help, OpensWithTheHelpTextAndTheFocusOnOkWhileTheMainWindowIsDisabled) {
    Driver& d = freshRun();
    openHelp(d);
    expectOpenedOver(d, "Form3", "Form1", "Command1");
    EXPECT_EQ(d.text("Form3", "Text1"), kHelpText);
}

struct Leaving {
    const char* name;
    void (*leave)(Driver&);
};

class LeavingHelp : public ::testing::TestWithParam<Leaving> {};

TEST_P(LeavingHelp, HidesItAndEnablesTheMainWindow) {
    Driver& d = freshRun();
    openHelp(d);
    // The parameter does the leaving, so one set of expectations holds for every way out.
    GetParam().leave(d);
    EXPECT_FALSE(d.visible("Form3"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_FALSE(d.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Help, LeavingHelp,
    ::testing::Values(Leaving{"Ok", [](Driver& d) { closeWithOk(d, "Form3"); }},
                      Leaving{"EnterOnOk", [](Driver& d) { d.press("Form3", Key::Enter); }},
                      Leaving{"CloseBox", [](Driver& d) { d.closeBox("Form3"); }}),
    byCaseName);

TEST(Help, TypedTextStaysAcrossHidingAndShowingForTheRestOfTheRun) {
    Driver& d = freshRun();
    openHelp(d);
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
    // The exact growth shows that nothing was replaced or lost: 12 characters of "Zoddle rules", 2
    // for the "\r\n" that Enter typed, and 2 of "ok" make 16.
    EXPECT_EQ(edited.size(), kHelpText.size() + 16);
    // The window is left once by the close box and once by OK, as either could have reset the
    // text.
    d.closeBox("Form3");
    openHelp(d);
    EXPECT_EQ(d.text("Form3", "Text1"), edited);
    closeWithOk(d, "Form3");
    openHelp(d);
    EXPECT_EQ(d.text("Form3", "Text1"), edited);
}

TEST(Help, PastingIntoTheTextWorksAndEscapeThereDoesNothing) {
    Driver& d = freshRun();
    openHelp(d);
    d.click("Form3", "Text1");
    d.paste("Form3", "pasted");
    d.press("Form3", Key::Escape);
    EXPECT_TRUE(d.visible("Form3"));
    EXPECT_NE(d.text("Form3", "Text1").find("pasted"), std::string::npos);
}

TEST(Help, WithProgramWorkOffTheHelpButtonEndsTheProgram) {
    Driver& d = freshRun();
    turnProgramWorkOffAndCancel(d);
    openHelp(d);
    EXPECT_TRUE(d.ended());
    // shown() is used because Form3 need not have been created at all in this run.
    EXPECT_FALSE(shown(d, "Form3"));
}

}  // namespace
}  // namespace zoddle::testing
