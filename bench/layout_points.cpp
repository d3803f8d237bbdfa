// Prints where a user clicks each control of the program's windows, from the program's own tables: the
// centre of every control in pixels at 96 dpi within its window's client area, and each window's title.
//   FormN @title <caption>
//   FormN <control> <x> <y>
// The outside-in first-open timing (first_open_x11) reads it, so that no position is written twice.
#include <cstdio>

#include "app/program.h"
#include "toolkit/placement.h"

int main() {
    using namespace zoddle;
    const WindowRegistry& windows = programWindows();
    for (int slot = 0; slot < windows.size(); ++slot) {
        const WindowDescription& window = windows.description(slot);
        std::printf("%.*s @title %.*s\n", static_cast<int>(window.name.size()), window.name.data(),
                    static_cast<int>(window.caption.size()), window.caption.data());
        for (const ControlDescription& control : window.controls) {
            const PixelPlace place = placeInWindow(window, control);
            std::printf("%.*s %.*s %d %d\n", static_cast<int>(window.name.size()), window.name.data(),
                        static_cast<int>(control.name.size()), control.name.data(), place.centreX(), place.centreY());
        }
    }
}
