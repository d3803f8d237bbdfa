// The one entry point each backend gives the program: set the toolkit up, run the start-up, and deliver
// events until the program ends. Returns the process's exit code.
#pragma once

#include "toolkit/window_registry.h"

namespace zoddle {

int runEventLoop(const WindowRegistry& windows, void (*start)(WindowToolkit&));

}  // namespace zoddle
