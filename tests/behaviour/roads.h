// Ways a user opens each window, shared by the behaviour tests.
#pragma once

#include <string_view>

#include "tests/behaviour/steps.h"
#include "tests/driver/driver.h"
#include "toolkit/placement.h"
#include "toolkit/window_description.h"

namespace zoddle::testing {

// Opens the window by clicking through the program from a fresh start, leaving it shown.
inline void openByClicking(Driver& d, std::string_view window) {
    d.start();
    if (window == "Form4") openOptions(d);
    if (window == "Form3") openHelp(d);
    if (window == "Form2") openAbout(d);
    if (window == "Form5") openReadme(d);
    if (window == "Form6") openPrize(d);
}

// Where a control should be drawn: its rectangle in client pixels at 96 dpi, its containers' offsets
// added.
inline Rect expectedArea(const WindowDescription& window, const ControlDescription& control) {
    const PixelPlace place = placeInWindow(window, control);
    return {place.left, place.top, place.width, place.height};
}

}  // namespace zoddle::testing
