// The About, Readme and Prize windows and the roads between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/model/expected_view.h"
#include "windows/texts.h"

namespace zoddle::testing {
namespace {

// Which windows are shown and which are enabled after a road, as a user sees them.
struct Road {
    const char* name;
    // Window and control pairs, clicked in this order: {"Form1", "Command4"} is a click on
    // Command4 of Form1. Order matters, because a later pair may name a window that an earlier
    // click opened.
    Clicks clicks;
    std::vector<const char*> shown;                           // every other window is hidden (or not made)
    std::vector<const char*> disabled;                        // every other shown window is enabled
};

class Roads : public ::testing::TestWithParam<Road> {};

// Goes through kAllWindows rather than the windows the road names, so a window opened by mistake,
// or left open on the way, fails the case as well.
TEST_P(Roads, LeaveEveryWindowShownAndEnabledAsExpected) {
    Driver& d = freshRun();
    clickThrough(d, GetParam().clicks);
    // The window checks below would say nothing useful about a program that has ended, so the case
    // stops here.
    ASSERT_FALSE(d.ended());
    for (std::string_view window : kAllWindows) {
        // The list holds C strings and window is a string_view, so the search compares the text
        // and not the pointers.
        const bool toBeShown =
            std::find(GetParam().shown.begin(), GetParam().shown.end(), window) != GetParam().shown.end();
        const bool disabled =
            std::find(GetParam().disabled.begin(), GetParam().disabled.end(), window) != GetParam().disabled.end();
        EXPECT_EQ(shown(d, window), toBeShown) << window;
        // A window that was not made has no enabled state to read. One that was made and then
        // hidden is still checked: unless the road lists it as disabled, it must be enabled, so
        // that it takes input when shown again.
        if (d.exists(window)) {
            EXPECT_EQ(d.enabled(window), !disabled) << window;
        }
    }
}

// The lists follow one pattern: a window opened over another disables it, and closing it gives the
// input back one level. About leaves Form2 over a disabled Form1; AboutReadme puts Form5 on top,
// so Form1 and Form2 are both disabled; AboutReadmeOk frees Form2 alone, and AboutReadmeOkOk frees
// Form1 too. Help and About differ in that they replace each other: AboutHelp ends with Form3
// shown and Form2 hidden, while Form1 stays disabled throughout.
INSTANTIATE_TEST_SUITE_P(
    Information, Roads,
    ::testing::Values(
        Road{"About", {{"Form1", "Command4"}}, {"Form1", "Form2"}, {"Form1"}},
        Road{"AboutOk", {{"Form1", "Command4"}, {"Form2", "Command1"}}, {"Form1"}, {}},
        Road{"HelpAboutHelpOk",
             {{"Form1", "Command3"}, {"Form3", "Command2"}, {"Form2", "Command2"}, {"Form3", "Command1"}},
             {"Form1"}, {}},
        Road{"HelpAbout", {{"Form1", "Command3"}, {"Form3", "Command2"}}, {"Form1", "Form2"}, {"Form1"}},
        Road{"AboutFromHelpOk", {{"Form1", "Command3"}, {"Form3", "Command2"}, {"Form2", "Command1"}}, {"Form1"}, {}},
        Road{"AboutHelp", {{"Form1", "Command4"}, {"Form2", "Command2"}}, {"Form1", "Form3"}, {"Form1"}},
        Road{"AboutReadme", {{"Form1", "Command4"}, {"Form2", "Command3"}}, {"Form1", "Form2", "Form5"},
             {"Form1", "Form2"}},
        Road{"AboutReadmeOk", {{"Form1", "Command4"}, {"Form2", "Command3"}, {"Form5", "Command1"}},
             {"Form1", "Form2"}, {"Form1"}},
        Road{"AboutReadmeOkOk",
             {{"Form1", "Command4"}, {"Form2", "Command3"}, {"Form5", "Command1"}, {"Form2", "Command1"}},
             {"Form1"}, {}}),
    byCaseName);

TEST(About, OpensWithItsDisclaimerCreditsAndTheFocusOnOk) {
    Driver& d = freshRun();
    openAbout(d);
    expectOpenedOver(d, "Form2", "Form1", "Command1");
    EXPECT_EQ(d.caption("Form2", "Label1"), kDisclaimerText);
    EXPECT_EQ(d.caption("Form2", "Frame1"), "Credits");
    EXPECT_EQ(d.caption("Form2", "Label3"), "Ebrin Vosk");
    // Enter clicks OK.
    d.press("Form2", Key::Enter);
    EXPECT_FALSE(d.visible("Form2"));
    // Hiding Form2 is half of the job. If Form1 stayed disabled, the user would be left with a
    // main window that takes no input.
    EXPECT_TRUE(d.enabled("Form1"));
}

// Checks the same two results as OK, since a close box that merely hid the window would leave
// Form1 disabled.
TEST(About, TheCloseBoxActsAsOk) {
    Driver& d = freshRun();
    openAbout(d);
    d.closeBox("Form2");
    EXPECT_FALSE(d.visible("Form2"));
    EXPECT_TRUE(d.enabled("Form1"));
}

// The setting is changed and left through Cancel, so this also shows that the rule reads the check
// box itself and does not wait for OK.
TEST(About, WithProgramWorkOffTheMainWindowsAboutEndsTheProgram) {
    Driver& d = freshRun();
    turnProgramWorkOffAndCancel(d);
    openAbout(d);
    EXPECT_TRUE(d.ended());
    // Asked through shown and not d.visible, because on this road Form2 may not have been made at
    // all.
    EXPECT_FALSE(shown(d, "Form2"));
}

// From the first double-click on, exactly one of the two pictures is visible, and a double-click
// on that one brings the other back. The start, with both visible, does not return.
TEST(About, TheCornerIconsSwapOnDoubleClickAndTheSwapPersists) {
    Driver& d = freshRun();
    openAbout(d);
    // Both are visible at start; the upper one, AppIcon, is what the user sees and double-clicks.
    EXPECT_TRUE(d.visible("Form2", "Picture1"));
    EXPECT_TRUE(d.visible("Form2", "Picture2"));
    // Measured before the first swap, as the figure to compare with once the picture has been
    // hidden and shown again.
    const int appIconInk = d.inkedPixels("Form2", "Picture2");
    d.click("Form2", "Picture2");  // a single click does nothing
    EXPECT_TRUE(d.visible("Form2", "Picture2"));
    EXPECT_TRUE(d.visible("Form2", "Picture1"));
    d.doubleClick("Form2", "Picture2");
    EXPECT_FALSE(d.visible("Form2", "Picture2"));
    EXPECT_TRUE(d.visible("Form2", "Picture1"));
    // Hidden and shown again, the corner still shows CornerIcon.
    closeWithOk(d, "Form2");
    openAbout(d);
    EXPECT_FALSE(d.visible("Form2", "Picture2"));
    EXPECT_TRUE(d.visible("Form2", "Picture1"));
    // With Picture2 hidden, nothing lies over Picture1 now, so the double-click reaches Picture1's
    // own handler.
    d.doubleClick("Form2", "Picture1");
    EXPECT_TRUE(d.visible("Form2", "Picture2"));
    EXPECT_FALSE(d.visible("Form2", "Picture1"));
    // Being visible is not enough: the same count of inked pixels as at the start shows that the
    // picture was drawn again in full.
    EXPECT_EQ(d.inkedPixels("Form2", "Picture2"), appIconInk);
}

TEST(About, OfTwoVisiblePicturesAtOnePlaceOnlyTheUpperTakesTheDoubleClick) {
    Driver& d = freshRun();
    openAbout(d);
    // Aimed at the lower picture's place, the double-click lands on the upper one: Picture2's handler
    // hides Picture2. Were it Picture1's, Picture1 would be hidden instead.
    d.doubleClick("Form2", "Picture1");
    EXPECT_FALSE(d.visible("Form2", "Picture2"));
    EXPECT_TRUE(d.visible("Form2", "Picture1"));
}

// Every picture that answers a double-click answers the left button's only: the right button's leaves
// it as it was, and the left button's after it then does what it does.
struct DoubleClickedPicture {
    const char* name;
    // A plain function pointer, as answered is below, so a lambda in the table can't capture
    // anything and has to work from the Driver alone.
    void (*reach)(Driver&);  // from a fresh run to the picture on the screen
    const char* window;
    const char* picture;
    bool (*answered)(Driver&);  // what the left button's double-click has done
};

class OnlyTheLeftButton : public ::testing::TestWithParam<DoubleClickedPicture> {};

// The right button goes first. The left one may hide the picture, as it does with Picture2 of
// Form2, and a right double-click after that would prove nothing.
TEST_P(OnlyTheLeftButton, DoubleClicksAPicture) {
    const DoubleClickedPicture& c = GetParam();
    Driver& d = freshRun();
    c.reach(d);
    // If the road had not brought the picture up, the "not answered" check below could pass for
    // the wrong reason.
    ASSERT_TRUE(d.visible(c.window, c.picture));
    d.rightDoubleClick(c.window, c.picture);
    EXPECT_FALSE(c.answered(d)) << "a right-button double-click was taken";
    EXPECT_TRUE(d.visible(c.window, c.picture));
    d.doubleClick(c.window, c.picture);
    EXPECT_TRUE(c.answered(d));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OnlyTheLeftButton,
    ::testing::Values(
        DoubleClickedPicture{"AboutAppIcon", openAbout, "Form2", "Picture2",
                             [](Driver& d) { return !d.visible("Form2", "Picture2"); }},
        DoubleClickedPicture{"AboutCornerIcon",
                             [](Driver& d) {
                                 // Picture1 lies under Picture2 at the start, so Picture2 has to
                                 // be swapped away before a double-click can land on Picture1. The
                                 // answer is then Picture2 becoming visible again.
                                 openAbout(d);
                                 d.doubleClick("Form2", "Picture2");
                             },
                             "Form2", "Picture1", [](Driver& d) { return d.visible("Form2", "Picture2"); }},
        DoubleClickedPicture{"HelpsCornerWithExtendedChecked",
                             [](Driver& d) {
                                 // The corner of Form3 opens Form6 only after Check1 has been
                                 // checked, so without this detour through the options the left
                                 // button would have nothing to answer with.
                                 openOptions(d);
                                 d.click("Form4", "Check1");
                                 closeWithOk(d, "Form4");
                                 openHelp(d);
                             },
                             "Form3", "Picture1", [](Driver& d) { return shown(d, "Form6"); }}),
    byCaseName);

TEST(Readme, OpensOnTheDocumentWhereEnterDoesNothing) {
    Driver& d = freshRun();
    openReadme(d);
    expectOpenedOver(d, "Form5", "Form2", "Text1");
    EXPECT_EQ(d.text("Form5", "Text1"), kReadmeDocument);
    // The focus is in the text box, so Enter must neither close the window nor put a line break
    // into the document.
    d.press("Form5", Key::Enter);
    EXPECT_TRUE(d.visible("Form5"));
    EXPECT_EQ(d.text("Form5", "Text1"), kReadmeDocument);
    // The About window takes no input while the read-me is open.
    d.click("Form2", "Command1");
    EXPECT_TRUE(d.visible("Form2"));
}

TEST(Readme, EachOfTheSixtyLinesBrokenByHandFitsOneRowOfTheBox) {
    Driver& d = freshRun();
    openReadme(d);
    // A line wider than the box would wrap, leaving a word or two alone on a row of their own.
    EXPECT_EQ(d.textRows("Form5", "Text1"), 60);
}

// Compares the two windows with each other and not with a fixed address, so the contact details
// can change as long as both places change together.
TEST(Readme, GivesTheSameEMailAndWebAddressAsTheAboutWindow) {
    Driver& d = freshRun();
    openAbout(d);
    const std::string email = d.caption("Form2", "Label13");
    const std::string firstSite = d.caption("Form2", "Label15");
    const std::string secondSite = d.caption("Form2", "Label16");
    // Makes sure the label really holds an address before it is used as the search text at the
    // end.
    ASSERT_NE(email.find('@'), std::string::npos) << email;
    d.click("Form2", "Command3");
    const std::string document = d.text("Form5", "Text1");
    // The maker's web address stands alone on the line after "By Quobsoft".
    const std::string byLine = "By Quobsoft\r\n";
    const auto after = document.find(byLine);
    ASSERT_NE(after, std::string::npos);
    // Cuts out the line that follows the marker. The marker is 13 characters long with its line
    // break, so if it is found at 100 the line starts at 113, and a next break at 130 gives a
    // length of 17. Without a further break, find returns npos, the length becomes huge and substr
    // stops at the end of the document.
    const std::string site = document.substr(after + byLine.size(), document.find("\r\n", after + byLine.size()) -
                                                                        (after + byLine.size()));
    // The About window has two site labels, and the document has to agree with just one of them.
    EXPECT_TRUE(site == firstSite || site == secondSite) << site << " is not on the About window";
    // The space before and the full stop after tie the match to the whole address, so a longer one
    // that merely contains it does not pass.
    EXPECT_NE(document.find(" " + email + "."), std::string::npos) << email << " is not in the read-me";
}

TEST(Readme, TheDocumentCannotBeChangedButCanBeCopied) {
    Driver& d = freshRun();
    openReadme(d);
    // Four ways to change the text are tried in a row and compared once afterwards, so a failure
    // here does not tell which of them got through.
    d.type("Form5", "typed");
    d.paste("Form5", "pasted");
    d.cut("Form5");
    d.press("Form5", Key::Enter);
    EXPECT_EQ(d.text("Form5", "Text1"), kReadmeDocument);
    EXPECT_EQ(d.copyAll("Form5"), kReadmeDocument);
    // Read once more because copyAll selects and copies in the box itself, which must leave the
    // text alone too.
    EXPECT_EQ(d.text("Form5", "Text1"), kReadmeDocument) << "select all and copy changed it";
}

TEST(Readme, OkAndTheCloseBoxBringTheAboutWindowBackEnabled) {
    Driver& d = driver();
    for (bool closeBox : {false, true}) {
        // Starts again for each way of closing, so the close box is tried from the same state as
        // OK and not from what OK left behind.
        d.start();
        openReadme(d);
        if (closeBox) d.closeBox("Form5");
        else closeWithOk(d, "Form5");
        EXPECT_FALSE(d.visible("Form5")) << closeBox;
        EXPECT_TRUE(d.visible("Form2")) << closeBox;
        EXPECT_TRUE(d.enabled("Form2")) << closeBox;
        // Form2 is still open over Form1, so closing the read-me must give back one level and no
        // more.
        EXPECT_FALSE(d.enabled("Form1")) << closeBox;
    }
}

// Opening the prize: "Extended Dorl 2.0" checked and left by OK or Cancel, or not checked.
struct PrizeOpening {
    const char* name;
    bool check;
    // Command1 is OK and Command2 is Cancel.
    const char* leaveWith;
    bool opens;
};

class PrizeOpener : public ::testing::TestWithParam<PrizeOpening> {};

TEST_P(PrizeOpener, OpensOnlyWhenExtendedIsChecked) {
    Driver& d = freshRun();
    openOptions(d);
    if (GetParam().check) d.click("Form4", "Check1");
    // Either button is expected to keep the check box as it was left, which is why the table has
    // the prize open after Cancel as well.
    d.click("Form4", GetParam().leaveWith);
    openHelp(d);
    doubleClickHelpsCorner(d);
    EXPECT_EQ(shown(d, "Form6"), GetParam().opens);
    EXPECT_TRUE(d.visible("Form3"));
    // Unlike the read-me over Form2, the prize does not disable the window it was opened from.
    // Form1 stays disabled because Form3 is still open.
    EXPECT_TRUE(d.enabled("Form3"));
    EXPECT_FALSE(d.enabled("Form1"));
    // A single click never opens it.
    if (!GetParam().opens) {
        // Tried only where the double-click opened nothing; otherwise Form6 would already be shown
        // and the check could not tell a single click's effect.
        d.click("Form3", "Picture1");
        EXPECT_FALSE(shown(d, "Form6"));
    }
}

INSTANTIATE_TEST_SUITE_P(Prize, PrizeOpener,
                         ::testing::Values(PrizeOpening{"Unchecked", false, "Command1", false},
                                           PrizeOpening{"CheckedThenCancel", true, "Command2", true},
                                           PrizeOpening{"CheckedThenOk", true, "Command1", true}),
                         byCaseName);

TEST(Prize, ASecondDoubleClickLeavesItShownAndItsCloseBoxHidesIt) {
    Driver& d = driver();
    openByClicking(d, "Form6");
    ASSERT_TRUE(d.visible("Form6"));
    // Possible because Form3 stays enabled beside the prize. A handler that toggled Form6 would
    // hide it here.
    doubleClickHelpsCorner(d);
    EXPECT_TRUE(d.visible("Form6"));
    d.closeBox("Form6");
    EXPECT_FALSE(d.visible("Form6"));
    EXPECT_TRUE(d.visible("Form3"));
    // The close box leaves the setting behind the prize alone, so the same double-click shows it
    // again without another visit to the options.
    doubleClickHelpsCorner(d);
    EXPECT_TRUE(d.visible("Form6"));
}

class PrizeButtons : public ::testing::TestWithParam<const char*> {};

TEST_P(PrizeButtons, EachShowsItsOneLineBoxAndChangesNothingElse) {
    Driver& d = driver();
    openByClicking(d, "Form6");
    // Title and text come from the model, so a change of wording there needs no change here.
    const model::ExpectedBox box = modelBoxAfter("Form6", "Form6", GetParam());
    d.click("Form6", GetParam());
    expectOneOkBox(d, box.title, box.text);
    EXPECT_TRUE(d.visible("Form6"));
    EXPECT_TRUE(d.visible("Form3"));
    EXPECT_FALSE(d.enabled("Form1"));
    // Needs the model to know this control and to give it a caption, since both are dereferenced
    // unchecked. A button name added to the list below must therefore have both.
    EXPECT_EQ(d.caption("Form6", GetParam()), *model::expectedControl("Form6", GetParam())->caption);
}

INSTANTIATE_TEST_SUITE_P(Prize, PrizeButtons, ::testing::Values("Command1", "Command2", "Command3", "Command4"),
                         byCaseName);

}  // namespace
}  // namespace zoddle::testing
