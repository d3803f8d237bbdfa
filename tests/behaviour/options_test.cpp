// The Options window, the Program Work rule and the caption sets, read back from the main window's
// widgets after real clicks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/model/user_model.h"

namespace zoddle::testing {
namespace {

// The main window's title, then its buttons' captions.
std::vector<std::string> mainCaptions(Driver& d) {
    // The title takes index 0, so index n holds the caption of Command n. The lists built from the
    // model below keep the same order and can be compared whole.
    std::vector<std::string> captions{d.caption("Form1")};
    for (std::string& button : mainButtonCaptions(d)) captions.push_back(std::move(button));
    return captions;
}

// Each language option, and what a user reads after OK, from the model: the title, then Command1 to
// Command6.
struct Language {
    std::string name;
    std::string option;
    std::vector<std::string> captions;
};

std::vector<Language> languages() {
    std::vector<Language> all;
    int option = 1;
    for (const model::CaptionSet& set : model::captionSets()) {
        // Pairs sets and option buttons by position: the first set gets "Option1", the second
        // "Option2". The order of the model's caption sets must therefore match the numbering of
        // the buttons on Form4.
        Language language{std::string(set.language), "Option" + std::to_string(option++), {std::string(set.title)}};
        for (std::string_view button : set.buttons) language.captions.emplace_back(button);
        all.push_back(std::move(language));
    }
    return all;
}
// Built before main runs, so model::captionSets() must be usable that early. Index n belongs to
// Option n+1: kLanguages[0] is what the main window reads at the start, and kLanguages[2] goes
// with Option3.
const std::vector<Language> kLanguages = languages();

// What the model says the main window reads after these clicks from a fresh start: the title, then
// Command1 to Command6.
std::vector<std::string> modelAfter(const Clicks& clicks) {
    // A new model for each call, so clicks from one expectation can't leak into the next.
    model::UserModel m;
    for (const auto& [window, control] : clicks) m.click(window, control);
    std::vector<std::string> captions{m.title()};
    // The two ends of the range come from separate calls, which works as long as mainCaptions()
    // hands out the same container both times.
    captions.insert(captions.end(), m.mainCaptions().begin(), m.mainCaptions().end());
    return captions;
}

class EachLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(EachLanguage, OkWritesItsCaptionSetAndEnablesTheMainWindow) {
    Driver& d = freshRun();
    chooseLanguage(d, GetParam().option);
    EXPECT_EQ(mainCaptions(d), GetParam().captions);
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_TRUE(d.enabled("Form1"));
}

TEST_P(EachLanguage, WithProgramWorkOffEveryButtonReadsQuitUnderTheLanguagesTitle) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", GetParam().option);
    d.click("Form4", "Check2");
    closeWithOk(d, "Form4");
    // Replays in the model the clicks just made on the real windows. The opening click on Command6
    // has to be in the list too, as the model starts with only the main window.
    const std::vector<std::string> expected =
        modelAfter({{"Form1", "Command6"}, {"Form4", GetParam().option.c_str()}, {"Form4", "Check2"}, {"Form4", "Command1"}});
    // Ties the model's answer to the language's own title, so the rule is seen to replace the
    // buttons' captions and not the title.
    EXPECT_EQ(expected[0], GetParam().captions[0]);
    EXPECT_EQ(mainCaptions(d), expected);
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_FALSE(d.ended());
}

INSTANTIATE_TEST_SUITE_P(Options, EachLanguage, ::testing::ValuesIn(kLanguages),
                         byCaseName);

// Program Work off through Cancel: no caption changes, yet each of these buttons now ends the program.
class ProgramWorkOff : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramWorkOff, AfterCancelTheButtonEndsTheProgramInsteadOfItsAction) {
    Driver& d = freshRun();
    turnProgramWorkOffAndCancel(d);
    // The captions still look normal after Cancel although the setting is already in force, so the
    // next click does something other than what the button says.
    EXPECT_EQ(mainCaptions(d), kLanguages[0].captions);
    EXPECT_TRUE(d.enabled("Form1"));
    // Had the program ended on the way here, the check after the click would pass without the
    // click having done anything.
    ASSERT_FALSE(d.ended());
    d.click("Form1", GetParam());
    EXPECT_TRUE(d.ended());
    // Nothing after the rule ran: no window opened, nothing minimized.
    for (const char* window : {"Form2", "Form3"}) EXPECT_FALSE(shown(d, window)) << window;
    // Form4 exists from the visit above, so it can be asked directly. Command6 would normally show
    // it again.
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_FALSE(d.minimized("Form1"));
}

// Command2 is left out because it ends the program with the setting on as well, so it could not
// show any difference.
INSTANTIATE_TEST_SUITE_P(MainButtons, ProgramWorkOff,
                         ::testing::Values("Command1", "Command3", "Command4", "Command5", "Command6"),
                         byCaseName);

TEST(ProgramWork, QuitStillEndsWhenEveryButtonReadsQuit) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Check2");
    closeWithOk(d, "Form4");
    ASSERT_EQ(mainCaptions(d), modelAfter({{"Form1", "Command6"}, {"Form4", "Check2"}, {"Form4", "Command1"}}));
    d.click("Form1", "Command2");
    EXPECT_TRUE(d.ended());
}

// The two clicks on Check2 take it from 1 to 0 and back to 1. OK must go by the state it finds,
// not by the box having been touched.
TEST(ProgramWork, CheckingItAgainBeforeOkWritesTheLanguagesCaptions) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Option3");
    d.click("Form4", "Check2");
    d.click("Form4", "Check2");
    closeWithOk(d, "Form4");
    EXPECT_EQ(mainCaptions(d), kLanguages[2].captions);
    EXPECT_EQ(d.value("Form4", "Check2"), 1);
    // With the setting off this click would end the program, so it shows that the rule is not in
    // force.
    d.click("Form1", "Command1");
    EXPECT_FALSE(d.ended());
}

TEST(Options, OpeningDisablesTheMainWindowAndFocusesOk) {
    Driver& d = freshRun();
    openOptions(d);
    expectOpenedOver(d, "Form4", "Form1", "Command1");
    // The design values.
    EXPECT_EQ(d.value("Form4", "Option1"), -1);
    for (const char* other : {"Option2", "Option3", "Option4", "Option5", "Option6"})
        EXPECT_EQ(d.value("Form4", other), 0) << other;
    EXPECT_EQ(d.value("Form4", "Check1"), 0);
    EXPECT_EQ(d.value("Form4", "Check2"), 1);
    EXPECT_EQ(d.value("Form4", "Check3"), 0);
    // A disabled main window takes no click and no key.
    d.click("Form1", "Command2");
    d.press("Form1", Key::Enter);
    EXPECT_FALSE(d.ended());
}

TEST(Options, TheSixLanguagesAreOneGroup) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Option5");
    // The second choice has to clear the first: if the options were not one group, Option5 would
    // still read -1 below.
    d.click("Form4", "Option2");
    EXPECT_EQ(d.value("Form4", "Option2"), -1);
    for (const char* other : {"Option1", "Option3", "Option4", "Option5", "Option6"})
        EXPECT_EQ(d.value("Form4", other), 0) << other;
    // Arrows move the choice within the group, in tab order, wrapping.
    d.press("Form4", Key::Down);
    EXPECT_EQ(d.focused("Form4"), "Option3");
    EXPECT_EQ(d.value("Form4", "Option3"), -1);
    EXPECT_EQ(d.value("Form4", "Option2"), 0);
    d.press("Form4", Key::Up);
    // From Option3 the two presses go to Option2 and then Option1. The one after that wraps round
    // to Option6.
    d.press("Form4", Key::Up);
    EXPECT_EQ(d.value("Form4", "Option1"), -1);
    d.press("Form4", Key::Up);
    EXPECT_EQ(d.value("Form4", "Option6"), -1);
}

// Cancel here means "don't write the captions", not "undo". The window is hidden with its controls
// as they are, and a later OK applies whatever they hold.
TEST(Options, CancelWritesNothingButKeepsEveryChangeForTheNextOk) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Option4");
    d.click("Form4", "Check1");
    d.click("Form4", "Check3");
    cancelOptions(d);
    EXPECT_EQ(mainCaptions(d), kLanguages[0].captions);
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_TRUE(d.enabled("Form1"));
    // Reopened, it shows every setting as left.
    openOptions(d);
    EXPECT_EQ(d.value("Form4", "Option4"), -1);
    EXPECT_EQ(d.value("Form4", "Option1"), 0);
    EXPECT_EQ(d.value("Form4", "Check1"), 1);
    EXPECT_EQ(d.value("Form4", "Check2"), 1);
    EXPECT_EQ(d.value("Form4", "Check3"), 1);
    closeWithOk(d, "Form4");
    // Nothing was clicked on this second visit but OK, so the fourth caption set can only come
    // from the choice left behind by Cancel.
    EXPECT_EQ(mainCaptions(d), kLanguages[3].captions);
}

TEST(Options, OkWithEnglishAfterTheStartChangesNothing) {
    Driver& d = freshRun();
    openOptions(d);
    d.press("Form4", Key::Enter);  // OK is the default button and has the focus
    EXPECT_EQ(mainCaptions(d), kLanguages[0].captions);
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_TRUE(d.enabled("Form1"));
}

TEST(Options, EnterOnACheckBoxClicksOk) {
    Driver& d = freshRun();
    openOptions(d);
    // A choice is made before Enter so that the key does not start out on OK, yet it must still
    // act as OK. The sixth caption set shows that the choice was taken along.
    d.click("Form4", "Option6");
    d.press("Form4", Key::Enter);
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_EQ(mainCaptions(d), kLanguages[5].captions);
}

TEST(Options, TheCloseBoxActsAsCancelAndKeepsTheSettings) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Option2");
    d.click("Form4", "Check1");
    // Form1 must come back enabled with its captions untouched, and the two settings must outlive
    // the closing, just as with Cancel.
    d.closeBox("Form4");
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_EQ(mainCaptions(d), kLanguages[0].captions);
    openOptions(d);
    EXPECT_EQ(d.value("Form4", "Option2"), -1);
    EXPECT_EQ(d.value("Form4", "Check1"), 1);
}

struct Registration {
    const char* name;
    const char* button;
};

class RegistrationJoke : public ::testing::TestWithParam<Registration> {};

TEST_P(RegistrationJoke, ShowsItsModalBoxAndChangesNothing) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Option3");
    // Starts as true so that the test fails if the callback does not run, which would mean that no
    // box came up.
    bool cancelTookTheClick = true;
    // Has to be set up before the click that raises the box, because the callback acts while that
    // box is still open.
    d.whileNextMessageBoxIsUp([&] {
        // While the box is up, no window of the program takes input.
        d.click("Form4", "Command2");
        d.press("Form4", Key::Enter);
        cancelTookTheClick = !d.visible("Form4");
    });
    d.click("Form4", GetParam().button);
    const model::ExpectedBox box = modelBoxAfter("Form4", "Form4", GetParam().button);
    expectOneOkBox(d, box.title, box.text);
    EXPECT_FALSE(cancelTookTheClick);
    EXPECT_TRUE(d.visible("Form4"));
    EXPECT_FALSE(d.enabled("Form1"));
    // The language chosen before the box is still chosen, and the main window still reads its
    // first captions, since no OK has written the new ones.
    EXPECT_EQ(d.value("Form4", "Option3"), -1);
    EXPECT_EQ(mainCaptions(d), kLanguages[0].captions);
}

INSTANTIATE_TEST_SUITE_P(
    Options, RegistrationJoke,
    ::testing::Values(
        Registration{"Register", "Command3"}, Registration{"Unregister", "Command4"}),
    byCaseName);

}  // namespace
}  // namespace zoddle::testing
