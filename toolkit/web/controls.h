// One native HTML control per kind of control, set up from its description: a button, a label, a
// fieldset with its legend, a picture box, a textarea, a radio button or a check box.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/focus_rules.h"
#include "toolkit/window_description.h"

namespace zoddle::web {

// Creates the control in its container (container -1: the window's client area), at its place and with
// its design values; stacking follows the stored order (earlier lies above).
void createControl(int slot, int index, const WindowDescription& window, int container);

void setControlCaption(int slot, int index, std::string_view text);
void setControlHidden(int slot, int index, bool hidden);
// Shown (container included), enabled, and for an option button whether it is the selected one.
ControlNow controlState(int slot, int index);
int checkBoxValue(int slot, int index);  // 0 unchecked, 1 checked, 2 grayed; an option button 0 or 1
// The CSS colour of a stored colour ("" for the control's own colour).
std::string cssColor(StoredColor color);

}  // namespace zoddle::web
