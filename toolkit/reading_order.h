// What a screen reader reads a window by: which frame holds each control, and in what order the controls
// of the window and of each frame are read.
#pragma once

#include <algorithm>
#include <vector>

#include "toolkit/window_description.h"

namespace zoddle {

// Whether inner lies wholly inside outer's area; both of the same container.
constexpr bool liesWithin(const ControlDescription& inner, const ControlDescription& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

// The frame a control belongs to (its index, or -1 for the window itself): the frame it is placed in, or,
// for a control of the window, the frame of the window it lies on, inside the frame's area and above it
// (earlier in the table). A user sees the option buttons on the "Language Options" frame as its buttons,
// and a reader names them by it.
constexpr int readingFrame(const WindowDescription& window, int index) {
    const auto& controls = window.controls;
    const ControlDescription& control = controls[static_cast<std::size_t>(index)];
    if (!control.container.empty()) {
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].name == control.container) return static_cast<int>(i);
        return -1;
    }
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < controls.size(); ++i)
        if (controls[i].kind == ControlKind::Frame && controls[i].container.empty() && liesWithin(control, controls[i]))
            return static_cast<int>(i);
    return -1;
}

// The controls read as children of a frame (frame -1: of the window itself), in the window's tab order.
inline std::vector<int> readingChildren(const WindowDescription& window, int frame) {
    std::vector<int> children;
    for (std::size_t i = 0; i < window.controls.size(); ++i)
        if (readingFrame(window, static_cast<int>(i)) == frame) children.push_back(static_cast<int>(i));
    std::stable_sort(children.begin(), children.end(), [&](int a, int b) {
        return window.controls[static_cast<std::size_t>(a)].tab < window.controls[static_cast<std::size_t>(b)].tab;
    });
    return children;
}

}  // namespace zoddle
