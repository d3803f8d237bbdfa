// What each key does in a window, decided without any toolkit: one row per case, over a small window in
// which every rule shows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "toolkit/keyboard_rules.h"

namespace zoddle {
namespace {

using enum ControlKind;

// Tab places: Label1 0, Command1 1 (Default), Command2 2, Text1 3 (one line), Text2 4 (multi-line),
// Text3 5 (multi-line, locked), Frame1 6, Option1..3 7..9 inside it, Check1 10. Stored order differs.
constexpr ControlDescription kControls[] = {
    {.name = "Frame1", .kind = Frame, .tab = 6},
    {.name = "Option2", .kind = OptionButton, .container = "Frame1", .tab = 8},
    {.name = "Option1", .kind = OptionButton, .container = "Frame1", .tab = 7, .value = kTrue},
    {.name = "Option3", .kind = OptionButton, .container = "Frame1", .tab = 9},
    {.name = "Check1", .kind = CheckBox, .tab = 10},
    {.name = "Text3", .kind = TextBox, .tab = 5, .multiLine = true, .locked = true},
    {.name = "Text2", .kind = TextBox, .tab = 4, .multiLine = true},
    {.name = "Text1", .kind = TextBox, .tab = 3},
    {.name = "Command2", .kind = PushButton, .tab = 2},
    {.name = "Command1", .kind = PushButton, .tab = 1, .isDefault = true},
    {.name = "Label1", .kind = Label, .tab = 0},
};
constexpr WindowDescription kWindow{.name = "Test", .controls = kControls};

// The same without a Default button.
constexpr ControlDescription kNoDefaultControls[] = {
    {.name = "Check1", .kind = CheckBox, .tab = 0},
    {.name = "Command1", .kind = PushButton, .tab = 1},
};
constexpr WindowDescription kNoDefault{.name = "NoDefault", .controls = kNoDefaultControls};

int indexOf(const WindowDescription& window, std::string_view name) {
    for (std::size_t i = 0; i < window.controls.size(); ++i)
        if (window.controls[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string nameOf(const WindowDescription& window, int index) {
    return index < 0 ? "(none)" : std::string(window.controls[static_cast<std::size_t>(index)].name);
}

const char* actionName(KeyAction action) {
    switch (action) {
        case KeyAction::ControlsOwn: return "the control's own";
        case KeyAction::Swallow: return "nothing";
        case KeyAction::Focus: return "focus";
        case KeyAction::Click: return "click";
        case KeyAction::Select: return "select";
    }
    return "?";
}

struct Case {
    const char* what;
    const WindowDescription* window;
    std::string_view focus;  // "": the window itself
    KeyPress press;
    KeyAction action;
    std::string_view target = {};  // "": no control
    std::string_view disabled = {};
    std::string_view hidden = {};
};

using enum Key;
using enum KeyAction;
constexpr KeyPress kTab{Tab}, kBackTab{Tab, true}, kEnter{Enter}, kEscape{Escape};

const Case kCases[] = {
    // Tab and Shift+Tab: the focusable controls in tab order, labels and frames never.
    {"Tab goes to the next place", &kWindow, "Command1", kTab, Focus, "Command2"},
    {"Tab skips a frame", &kWindow, "Text3", kTab, Focus, "Option1"},
    {"Tab visits one option of a group", &kWindow, "Option1", kTab, Focus, "Check1"},
    {"Tab wraps round past a label", &kWindow, "Check1", kTab, Focus, "Command1"},
    {"Shift+Tab goes back", &kWindow, "Command2", kBackTab, Focus, "Command1"},
    {"Shift+Tab wraps round past a label", &kWindow, "Command1", kBackTab, Focus, "Check1"},
    {"Tab on the window starts the chain", &kWindow, "", kTab, Focus, "Command1"},
    {"Tab skips a disabled control", &kWindow, "Command1", kTab, Focus, "Text1", "Command2"},
    {"Tab skips a hidden control", &kWindow, "Command1", kTab, Focus, "Text1", "", "Command2"},
    {"Tab in a multi-line box leaves it", &kWindow, "Text2", kTab, Focus, "Text3"},
    // Enter: the focused push button, else the Default button; a multi-line box keeps it.
    {"Enter clicks the focused Default button", &kWindow, "Command1", kEnter, Click, "Command1"},
    {"Enter clicks another focused push button", &kWindow, "Command2", kEnter, Click, "Command2"},
    {"Shift+Enter is Enter", &kWindow, "Command2", {Enter, true}, Click, "Command2"},
    {"Enter on a check box clicks the Default", &kWindow, "Check1", kEnter, Click, "Command1"},
    {"Enter on an option clicks the Default", &kWindow, "Option1", kEnter, Click, "Command1"},
    {"Enter in a one-line box clicks the Default", &kWindow, "Text1", kEnter, Click, "Command1"},
    {"Enter on the window clicks the Default", &kWindow, "", kEnter, Click, "Command1"},
    {"Enter in a multi-line box is its own", &kWindow, "Text2", kEnter, ControlsOwn},
    {"Enter in a locked multi-line box does nothing", &kWindow, "Text3", kEnter, Swallow},
    {"Enter with the Default disabled does nothing", &kWindow, "Check1", kEnter, Swallow, "", "Command1"},
    {"Enter with the Default hidden does nothing", &kWindow, "Check1", kEnter, Swallow, "", "", "Command1"},
    {"Enter without a Default does nothing", &kNoDefault, "Check1", kEnter, Swallow},
    {"Enter without a Default clicks a focused button", &kNoDefault, "Command1", kEnter, Click, "Command1"},
    // Escape closes nothing: no window has a cancel key.
    {"Escape on a push button", &kWindow, "Command2", kEscape, Swallow},
    {"Escape in a multi-line box", &kWindow, "Text2", kEscape, Swallow},
    {"Escape on the window", &kWindow, "", kEscape, Swallow},
    // The arrows: through an option group (selecting), else along the tab order; a text box keeps them.
    {"Right selects the next option", &kWindow, "Option1", {Right}, Select, "Option2"},
    {"Down selects the next option", &kWindow, "Option2", {Down}, Select, "Option3"},
    {"Down wraps round the group", &kWindow, "Option3", {Down}, Select, "Option1"},
    {"Up selects the option before", &kWindow, "Option1", {Up}, Select, "Option3"},
    {"Left skips a disabled option", &kWindow, "Option3", {Left}, Select, "Option1", "Option2"},
    {"Shift does not turn an arrow round", &kWindow, "Option1", {Right, true}, Select, "Option2"},
    {"Down on a push button moves on", &kWindow, "Command1", {Down}, Focus, "Command2"},
    {"Left on a push button moves back", &kWindow, "Command2", {Left}, Focus, "Command1"},
    {"Right on a check box wraps round", &kWindow, "Check1", {Right}, Focus, "Command1"},
    {"An arrow in a text box is its own", &kWindow, "Text1", {Left}, ControlsOwn},
    {"An arrow in a multi-line box is its own", &kWindow, "Text2", {Down}, ControlsOwn},
    {"An arrow on the window is its own", &kWindow, "", {Right}, ControlsOwn},
    // With Ctrl, Alt or the system key held, and for every other key, the toolkit decides.
    {"Ctrl+Tab", &kWindow, "Command1", {Tab, false, true}, ControlsOwn},
    {"Alt+Enter", &kWindow, "Check1", {Enter, false, true}, ControlsOwn},
    {"Ctrl+Escape", &kWindow, "Command1", {Escape, false, true}, ControlsOwn},
    {"Ctrl+Down on an option", &kWindow, "Option1", {Down, false, true}, ControlsOwn},
    {"Space on a push button", &kWindow, "Command2", {Other}, ControlsOwn},
    {"Space on an option", &kWindow, "Option1", {Other}, ControlsOwn},
};

TEST(KeyboardRules, EachKeyDoesWhatTheWindowsRulesSay) {
    for (const Case& c : kCases) {
        const WindowDescription& window = *c.window;
        std::map<std::string_view, ControlNow> state;
        for (const ControlDescription& control : window.controls)
            state[control.name].checked = control.kind == OptionButton && control.value == kTrue;
        if (!c.disabled.empty()) state[c.disabled].enabled = false;
        if (!c.hidden.empty()) state[c.hidden].visible = false;
        const KeyOutcome outcome =
            keyOutcome(window, c.focus.empty() ? -1 : indexOf(window, c.focus), c.press,
                       [&](int i) { return state.at(window.controls[static_cast<std::size_t>(i)].name); });
        EXPECT_EQ(actionName(outcome.action), std::string(actionName(c.action))) << c.what;
        if (c.action == Focus || c.action == Click || c.action == Select) {
            EXPECT_EQ(nameOf(window, outcome.control), std::string(c.target)) << c.what;
        }
    }
}

TEST(KeyboardRules, ABackendCarriesTheOutcomeOutWithItsOwnMoves) {
    struct Case {
        KeyOutcome outcome;
        bool usedUp;
        const char* moves;
    };
    constexpr Case kCases[] = {
        {{ControlsOwn}, false, ""},
        {{Swallow}, true, ""},
        {{Focus, 3}, true, "focus 3;"},
        {{Click, 2}, true, "click 2;"},
        {{Select, 5}, true, "focus 5;select 5;"},  // the option has the focus when it is selected
    };
    for (const Case& c : kCases) {
        std::string moves;
        auto note = [&moves](std::string what) {
            return [&moves, what](int i) { moves += what + " " + std::to_string(i) + ";"; };
        };
        const bool usedUp = carryOut(c.outcome, {.focus = note("focus"), .click = note("click"), .select = note("select")});
        EXPECT_EQ(usedUp, c.usedUp) << actionName(c.outcome.action);
        EXPECT_EQ(moves, c.moves) << actionName(c.outcome.action);
    }
}

}  // namespace
}  // namespace zoddle
