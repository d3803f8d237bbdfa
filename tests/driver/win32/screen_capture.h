// What a window or a drawing puts on the screen, read back as pixels: one true-colour bitmap a drawing
// goes onto, and the client area of a control as the screen shows it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace zoddle::testing {

// A capture of what a window draws: 0x00RRGGBB, top row first.
struct Capture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Lets paint draw on a width x height bitmap of the screen's kind, and reads back what it drew.
Capture capture(int width, int height, const std::function<void(HDC)>& paint);

// The client area of a control as it is on the screen, after it has painted itself.
Capture onScreen(HWND control);

}  // namespace zoddle::testing
