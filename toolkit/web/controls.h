// The controls of a window on the page, once its markup (toolkit/web/markup.h) is there: a button, a
// label, a fieldset with its legend, a picture box, a textarea, a radio button or a check box.
#pragma once

#include <string_view>

#include "toolkit/focus_rules.h"
#include "toolkit/window_description.h"

namespace zoddle::web {

void setControlCaption(int slot, int index, std::string_view text);
void setControlHidden(int slot, int index, bool hidden);
// Shown (container included), enabled, and for an option button whether it is the selected one.
ControlNow controlState(int slot, int index);
int checkBoxValue(int slot, int index);  // 0 unchecked, 1 checked, 2 grayed; an option button 0 or 1

}  // namespace zoddle::web
