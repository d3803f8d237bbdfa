#pragma once

#include "toolkit/window_description.h"

namespace zoddle {

// Form6: the hidden prize, four buttons named after the credits inside a white frame of pictures.
extern const WindowDescription kForm6;

// The way in: shows the prize when "Extended Dorl 2.0" in the Options window is checked, else nothing.
void openPrizeIfExtended(WindowToolkit& toolkit);

}  // namespace zoddle
