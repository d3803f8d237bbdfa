#pragma once

#include "toolkit/window_description.h"

namespace zoddle {

// Form3: a paragraph of mock help in an editable text box; the way to About and, hidden, to the Prize.
extern const WindowDescription kForm3;

}  // namespace zoddle
