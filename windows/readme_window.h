#pragma once

#include "toolkit/window_description.h"

namespace zoddle {

// Form5: the read-me document, read-only, reached from the About window.
extern const WindowDescription kForm5;

}  // namespace zoddle
