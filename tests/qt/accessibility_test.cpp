// What a screen reader is told about every control of every window: its role, its name, its text and its
// state, read through Qt's accessibility interfaces after the window was opened by real clicks.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/qt/qt_widgets.h"
#include "toolkit/window_description.h"

namespace zoddle::testing {
namespace {

// The role a screen reader expects for each kind of control.
const std::map<ControlKind, QAccessible::Role> kRoles = {
    {ControlKind::PushButton, QAccessible::PushButton},  {ControlKind::Label, QAccessible::StaticText},
    {ControlKind::Frame, QAccessible::Grouping},         {ControlKind::PictureBox, QAccessible::Graphic},
    {ControlKind::TextBox, QAccessible::EditableText},   {ControlKind::OptionButton, QAccessible::RadioButton},
    {ControlKind::CheckBox, QAccessible::CheckBox},
};

QAccessibleInterface* accessibleOf(std::string_view window, std::string_view control) {
    QWidget* widget = controlWidget(window, control);
    return widget == nullptr ? nullptr : QAccessible::queryAccessibleInterface(widget);
}

std::string nameOf(std::string_view window, std::string_view control) {
    QAccessibleInterface* a = accessibleOf(window, control);
    return a == nullptr ? std::string("<no interface>") : utf8(a->text(QAccessible::Name));
}

// The whole text behind a text interface, in the driver's "\r\n" line ends.
std::string textOf(QAccessibleInterface* a) {
    QAccessibleTextInterface* text = a->textInterface();
    if (text == nullptr) return "<no text interface>";
    return utf8(text->text(0, text->characterCount()).replace(QLatin1String("\n"), QLatin1String("\r\n")));
}

class EveryControl : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EveryControl, HasTheRoleAScreenReaderExpectsAndTheNameAUserReads) {
    Driver& d = driver();
    const std::string_view window = GetParam();
    openByClicking(d, window);
    for (const ControlDescription& control : describe(window).controls) {
        SCOPED_TRACE(std::string(window) + "." + std::string(control.name));
        QAccessibleInterface* a = accessibleOf(window, control.name);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isValid());
        EXPECT_EQ(a->role(), kRoles.at(control.kind));
        const std::string name = utf8(a->text(QAccessible::Name));
        EXPECT_NE(name, "") << "a screen reader would say nothing";
        switch (control.kind) {
            case ControlKind::PushButton:
            case ControlKind::OptionButton:
            case ControlKind::CheckBox:
            case ControlKind::Label:
            case ControlKind::Frame:
                // The caption as a user reads it, '&' and all.
                EXPECT_EQ(name, d.caption(window, control.name));
                break;
            case ControlKind::TextBox:
                EXPECT_EQ(name, d.caption(window));
                EXPECT_EQ(textOf(a), d.text(window, control.name));
                EXPECT_EQ(a->state().readOnly, control.locked);
                EXPECT_EQ(a->state().editable, !control.locked);
                break;
            case ControlKind::PictureBox: {
                QAccessibleImageInterface* image = a->imageInterface();
                ASSERT_NE(image, nullptr);
                EXPECT_EQ(utf8(image->imageDescription()), name);
                break;
            }
        }
        // It hangs in the tree where it sits on the screen: under its frame, or under the window.
        QAccessibleInterface* parent = a->parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->object(), controlWidget(window, control.name)->parentWidget());
        EXPECT_GE(parent->indexOfChild(a), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryControl, ::testing::ValuesIn(kAllWindows),
                         byCaseName);

// Pictures are named by what they show; the ones a user is told about by name.
struct NamedPicture {
    std::string_view window, control, name;
};

const NamedPicture kPictureNames[] = {
    {"Form1", "Picture1", "Zoddle logo, red"},
    {"Form2", "Picture2", "Zoddle logo"},
    {"Form2", "Picture1", "Zoddle logo, red"},
    {"Form2", "Picture3", "Portrait of Ebrin Vosk"},
    {"Form6", "Picture1", "Zoddle logo, yellow"},
    {"Form6", "Picture2", "Zoddle logo, green"},
    {"Form6", "Picture3", "Zoddle logo, orange"},
    {"Form6", "Picture5", "Border"},
    {"Form6", "Picture8", "Border"},
};

TEST(PictureNames, SayWhatThePictureShows) {
    Driver& d = driver();
    for (const NamedPicture& picture : kPictureNames) {
        SCOPED_TRACE(std::string(picture.window) + "." + std::string(picture.control));
        openByClicking(d, picture.window);
        EXPECT_EQ(nameOf(picture.window, picture.control), picture.name);
    }
}

TEST(Names, FollowTheCaptionsTheProgramWrites) {
    Driver& d = freshRun();
    chooseLanguage(d, "Option3");  // German
    EXPECT_EQ(nameOf("Form1", "Command1"), "Zoddelmann");
    EXPECT_EQ(nameOf("Form1", "Command3"), "\u00dcber");
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(windowWidget("Form1"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(utf8(window->text(QAccessible::Name)), "Zoddelmann");
}

TEST(States, TellADisabledWindowAndAHiddenPicture) {
    Driver& d = driver();
    openByClicking(d, "Form2");  // About disables the main window
    EXPECT_TRUE(accessibleOf("Form1", "Command1")->state().disabled);
    EXPECT_FALSE(accessibleOf("Form2", "Command1")->state().disabled);
    // The double-click swaps the two icons at one place: the reader hears the one that shows.
    EXPECT_FALSE(accessibleOf("Form2", "Picture2")->state().invisible);
    d.doubleClick("Form2", "Picture2");
    EXPECT_TRUE(accessibleOf("Form2", "Picture2")->state().invisible);
    EXPECT_FALSE(accessibleOf("Form2", "Picture1")->state().invisible);
}

// A message box is an alert: the reader says its title and its prompt, and finds its one button.
TEST(MessageBoxes, AreAlertsWithTheirTitleAndPrompt) {
    Driver& d = driver();
    openByClicking(d, "Form4");
    QAccessible::Role role = QAccessible::NoRole;
    std::string name, value;
    std::vector<std::string> buttons;
    d.whileNextMessageBoxIsUp([&] {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        role = box->role();
        name = utf8(box->text(QAccessible::Name));
        value = utf8(box->text(QAccessible::Value));
        for (int i = 0; i < box->childCount(); ++i)
            if (box->child(i)->role() == QAccessible::PushButton) buttons.push_back(utf8(box->child(i)->text(QAccessible::Name)));
    });
    d.click("Form4", "Command4");  // "Unregister..."
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(name, "Don't you EVER learn?");
    EXPECT_EQ(value, "Can you say 'bonehead'?");
    EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
}

}  // namespace
}  // namespace zoddle::testing
