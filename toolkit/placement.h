// Where a control stands in its window: the one computation the Win32 windows, the tests and the bench
// all use, so that what is drawn, what is expected and where a click lands cannot drift apart.
#pragma once

#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle {

// A rectangle in pixels in the window's client area.
struct PixelPlace {
    int left = 0, top = 0, width = 0, height = 0;
    constexpr int centreX() const { return left + width / 2; }
    constexpr int centreY() const { return top + height / 2; }
    friend constexpr bool operator==(const PixelPlace&, const PixelPlace&) = default;
};

// The control's rectangle at the given density: its place in its container, plus the place of each frame
// it sits in. Each of them becomes pixels on its own, as a toolkit lays a frame's children out inside
// the frame. A container the window does not have ends the walk (and frames that contain each other end
// it after as many steps as the window has controls).
constexpr PixelPlace placeInWindow(const WindowDescription& window, const ControlDescription& control,
                                   int dpi = 96) {
    PixelPlace place{twipsToPixels(control.left, dpi), twipsToPixels(control.top, dpi),
                     twipsToPixels(control.width, dpi), twipsToPixels(control.height, dpi)};
    std::string_view container = control.container;
    for (std::size_t depth = 0; !container.empty() && depth < window.controls.size(); ++depth) {
        std::string_view outer;
        for (const ControlDescription& frame : window.controls) {
            if (frame.name != container) continue;
            place.left += twipsToPixels(frame.left, dpi);
            place.top += twipsToPixels(frame.top, dpi);
            outer = frame.container;
            break;
        }
        container = outer;
    }
    return place;
}

}  // namespace zoddle
