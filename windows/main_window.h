#pragma once

#include "toolkit/window_description.h"

namespace zoddle {

// Form1: the main window, one huge button that does nothing above a row of five small ones.
extern const WindowDescription kForm1;

}  // namespace zoddle
