// What a key does in a window, decided once for every backend: a backend translates its native key into a
// KeyPress, asks keyOutcome, and applies the answer (moves the focus, clicks, selects an option, or lets
// the control have the key).
#pragma once

#include <functional>

#include "toolkit/focus_rules.h"
#include "toolkit/window_description.h"

namespace zoddle {

// The keys the program answers itself; every other key belongs to the control (Space included: a push
// button, a check box and an option button each act on it as their toolkit does).
enum class Key { Tab, Enter, Escape, Left, Up, Right, Down, Other };

struct KeyPress {
    Key key = Key::Other;
    bool shift = false;
    bool command = false;  // Ctrl, Alt or the system key held: the combination is the toolkit's
};

enum class KeyAction {
    ControlsOwn,  // the focused control (or the toolkit) gets the key as it would anyway
    Swallow,      // the key does nothing at all
    Focus,        // the focus moves to `control`
    Click,        // `control` is clicked, as if by the mouse
    Select,       // the option `control` takes the focus and is selected
};

struct KeyOutcome {
    KeyAction action = KeyAction::ControlsOwn;
    int control = -1;
    friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
};

// The key pressed with the focus on control `focused` of the window (-1: on the window itself).
KeyOutcome keyOutcome(const WindowDescription& window, int focused, KeyPress press, const ControlStateQuery& now);

// How a backend moves the focus to a control, clicks one, and selects an option.
struct KeyMoves {
    std::function<void(int control)> focus;
    std::function<void(int control)> click;
    std::function<void(int option)> select;  // called once the focus is on the option
};

// Carries the outcome out with the backend's moves; false when the key goes on to the control.
bool carryOut(const KeyOutcome& outcome, const KeyMoves& moves);

}  // namespace zoddle
