// The keyboard rules on their own, over a small window where every rule shows.
#include <gtest/gtest.h>

#include <map>

#include "toolkit/focus_rules.h"

namespace zoddle {
namespace {

using enum ControlKind;

// A frame (never focused), a label, two buttons, and a group of three options out of stored order.
constexpr ControlDescription kControls[] = {
    {.name = "Frame1", .kind = Frame, .tab = 0},
    {.name = "Option3", .kind = OptionButton, .tab = 6},
    {.name = "Option1", .kind = OptionButton, .tab = 4},
    {.name = "Option2", .kind = OptionButton, .tab = 5},
    {.name = "Label1", .kind = Label, .tab = 1},
    {.name = "Command2", .kind = PushButton, .tab = 3},
    {.name = "Command1", .kind = PushButton, .tab = 2, .isDefault = true},
};
constexpr WindowDescription kWindow{.name = "Test", .controls = kControls};

int indexOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kControls); ++i)
        if (kControls[i].name == name) return static_cast<int>(i);
    return -1;
}

struct Fixture {
    std::map<std::string_view, ControlNow> state;
    ControlStateQuery query() {
        return [this](int i) { return state[kControls[static_cast<std::size_t>(i)].name]; };
    }
    std::string_view next(std::string_view from, bool forward = true) {
        const int n = nextInTabOrder(kWindow, indexOf(from), forward, query());
        return n < 0 ? "" : kControls[static_cast<std::size_t>(n)].name;
    }
};

TEST(FocusRules, StartsOnTheLowestTabPlaceThatTakesFocus) {
    Fixture f;
    EXPECT_EQ(firstFocus(kWindow, f.query()), indexOf("Command1"));
    f.state["Command1"].enabled = false;
    EXPECT_EQ(firstFocus(kWindow, f.query()), indexOf("Command2"));
}

TEST(FocusRules, TabVisitsOnlyTheSelectedOptionOfAGroupAndWraps) {
    Fixture f;
    f.state["Option2"].checked = true;
    EXPECT_EQ(f.next("Command2"), "Option2");
    EXPECT_EQ(f.next("Option2"), "Command1");
    EXPECT_EQ(f.next("Command1", false), "Option2");
}

TEST(FocusRules, AGroupWithNothingSelectedIsReachedThroughItsFirstOption) {
    Fixture f;
    EXPECT_EQ(f.next("Command2"), "Option1");
    f.state["Option1"].visible = false;
    EXPECT_EQ(f.next("Command2"), "Option2");
}

TEST(FocusRules, HiddenAndDisabledControlsAreSkipped) {
    Fixture f;
    f.state["Option1"].checked = true;
    f.state["Command2"].visible = false;
    EXPECT_EQ(f.next("Command1"), "Option1");
    f.state["Option1"].enabled = false;
    EXPECT_EQ(f.next("Command1"), "Option2") << "a disabled selected option leaves the group to its first usable";
}

TEST(FocusRules, ArrowsCycleThroughTheGroupInTabOrder) {
    Fixture f;
    auto step = [&](std::string_view from, bool forward) {
        return kControls[static_cast<std::size_t>(nextOptionInGroup(kWindow, indexOf(from), forward, f.query()))].name;
    };
    EXPECT_EQ(step("Option1", true), "Option2");
    EXPECT_EQ(step("Option3", true), "Option1");
    EXPECT_EQ(step("Option1", false), "Option3");
    f.state["Option2"].enabled = false;
    EXPECT_EQ(step("Option1", true), "Option3");
}

TEST(FocusRules, TheDefaultButtonIsTheOneMarked) {
    EXPECT_EQ(defaultButton(kWindow), indexOf("Command1"));
    constexpr ControlDescription none[] = {{.name = "Command1", .kind = PushButton}};
    EXPECT_EQ(defaultButton(WindowDescription{.controls = none}), -1);
}

TEST(FocusRules, TheDefaultLookGoesWithTheFocusedPushButton) {
    struct Case {
        const char* focus;  // "" : no control
        const char* look;   // "" : no button
    };
    constexpr Case kCases[] = {
        {"Command2", "Command2"},  // another push button takes the look while it has the focus
        {"Command1", "Command1"},
        {"Option1", "Command1"},  // anything else hands it back to the Default button
        {"Label1", "Command1"},
        {"", "Command1"},
    };
    for (const Case& c : kCases) {
        const int look = defaultLook(kWindow, indexOf(c.focus));
        EXPECT_EQ(look < 0 ? "" : kControls[static_cast<std::size_t>(look)].name, std::string_view(c.look))
            << "focus on '" << c.focus << "'";
    }
    // A window without a Default button: only a focused push button shows it.
    static constexpr ControlDescription noDefault[] = {{.name = "Text1", .kind = TextBox},
                                                       {.name = "Command1", .kind = PushButton}};
    constexpr WindowDescription window{.controls = noDefault};
    EXPECT_EQ(defaultLook(window, 1), 1);
    EXPECT_EQ(defaultLook(window, 0), -1);
}

}  // namespace
}  // namespace zoddle
