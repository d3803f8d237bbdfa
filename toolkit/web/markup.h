// A window as HTML, made from its description: the frame with its title bar and close box, the controls
// at their places, and its taskbar button. The page carries the main window in this markup from the
// build (so that it is drawn before the program has loaded), and the program makes every other window
// from the same markup when it first needs it: there is one way a window becomes HTML.
//
// In the document a window's controls stand in tab order, the order a screen reader reads them in; the
// stored order, in which earlier controls lie above later ones, is their z-index.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/window_description.h"

namespace zoddle::web {

struct WindowMarkup {
    std::string frame;  // the window, for the page's desktop
    std::string task;   // its taskbar button, for the strip ("" when the window has none)
};

// How the window is drawn: made hidden (the program shows it), or as the page first shows the main
// window: on the desktop, the active window, the focus and the default look where the program puts
// them when it shows the window for the first time.
enum class MarkupState { Hidden, FirstShown };

WindowMarkup windowMarkup(const WindowDescription& window, int slot, MarkupState state);

// What the markup of a window made hidden is, in one number (FNV-1a of frame and task): the page's copy
// says which markup it came from, and the program takes it over only when that is its own.
std::uint32_t markupStamp(const WindowDescription& window, int slot);

// The CSS colour of a stored colour ("" for the control's own colour).
std::string cssColor(StoredColor color);

}  // namespace zoddle::web
