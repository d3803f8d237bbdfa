// Keyboard rules shared by every backend, so that Tab, the arrows and Enter do the same everywhere.
// They work on the description plus what the backend reports about each control right now.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/window_description.h"

namespace zoddle {

struct ControlNow {
    bool visible = true;  // shown, container included
    bool enabled = true;
    bool checked = false;  // option buttons: selected
};

using ControlStateQuery = std::function<ControlNow(int index)>;

// Every control's index in tab order (ties keep stored order), those that never take focus included.
std::vector<int> tabOrder(const WindowDescription& window);

// Whether the control can hold the focus now: it takes focus at all, is shown and enabled, and, for an
// option button, is the selected one of its group (or the group's first when none is selected).
bool inFocusChain(const WindowDescription& window, int index, const ControlStateQuery& now);

// The control a window's focus starts on: the focusable control with the lowest tab place (-1: none).
int firstFocus(const WindowDescription& window, const ControlStateQuery& now);

// Tab (forward) and Shift+Tab: the next control of the focus chain in tab order, wrapping around.
int nextInTabOrder(const WindowDescription& window, int current, bool forward, const ControlStateQuery& now);

// The arrows on an option button: the next shown and enabled option of its group in tab order, wrapping.
int nextOptionInGroup(const WindowDescription& window, int current, bool forward, const ControlStateQuery& now);

// The push button marked Default (-1: none).
int defaultButton(const WindowDescription& window);

// The push button that shows the default look (the heavier frame that says what Enter clicks) while the
// focus is on the given control (-1: on no control): the focused push button itself, otherwise the
// window's Default button (-1: none shows it).
int defaultLook(const WindowDescription& window, int focused);

}  // namespace zoddle
