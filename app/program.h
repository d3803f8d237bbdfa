// Start-up and the program's windows, wired to whichever backend is built.
#pragma once

#include "toolkit/window_registry.h"

namespace zoddle {

// The six windows of the program, one registry slot each.
const WindowRegistry& programWindows();

// What the program does at start: create the main window and show it. No handler runs.
void startProgram(WindowToolkit& toolkit);

}  // namespace zoddle
