#pragma once

#include "toolkit/window_description.h"

namespace zoddle {

// Form2: disclaimer, credits, version and contact information, the portrait, and the swapping corner icons.
extern const WindowDescription kForm2;

}  // namespace zoddle
