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
// for an option button of the window, the frame of the window it lies on (inside the frame's area, above
// it: earlier in the table). The option buttons on "Language Options" are that frame's group to a user
// and to a reader ("Language Options, English, 1 of 6"), though the window holds them.
constexpr int readingFrame(const WindowDescription& window, int index) {
    const auto& controls = window.controls;
    const ControlDescription& control = controls[static_cast<std::size_t>(index)];
    if (!control.container.empty()) {
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].name == control.container) return static_cast<int>(i);
        return -1;
    }
    if (control.kind != ControlKind::OptionButton) return -1;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < controls.size(); ++i)
        if (controls[i].kind == ControlKind::Frame && controls[i].container.empty() && liesWithin(control, controls[i]))
            return static_cast<int>(i);
    return -1;
}

// The tab place a control is read at: its own, or for a frame holding controls that take the focus the
// first of theirs, so that reading goes the way Tab does. Frames inside frames end the walk after as
// many steps as the window has controls.
constexpr int readingPlace(const WindowDescription& window, int index, std::size_t depth = 0) {
    const ControlDescription& control = window.controls[static_cast<std::size_t>(index)];
    if (control.kind != ControlKind::Frame || depth >= window.controls.size()) return control.tab;
    int first = -1;
    for (std::size_t i = 0; i < window.controls.size(); ++i) {
        if (readingFrame(window, static_cast<int>(i)) != index) continue;
        const ControlDescription& inner = window.controls[i];
        if (inner.kind != ControlKind::Frame && !takesFocus(inner.kind)) continue;
        const int place = inner.kind == ControlKind::Frame ? readingPlace(window, static_cast<int>(i), depth + 1)
                                                            : inner.tab;
        if (inner.kind == ControlKind::Frame && place == inner.tab) continue;  // a frame with nothing to focus
        if (first < 0 || place < first) first = place;
    }
    return first >= 0 ? first : control.tab;
}

// The controls read as children of a frame (frame -1: of the window itself), in reading order.
inline std::vector<int> readingChildren(const WindowDescription& window, int frame) {
    std::vector<int> children;
    for (std::size_t i = 0; i < window.controls.size(); ++i)
        if (readingFrame(window, static_cast<int>(i)) == frame) children.push_back(static_cast<int>(i));
    std::stable_sort(children.begin(), children.end(),
                     [&](int a, int b) { return readingPlace(window, a) < readingPlace(window, b); });
    return children;
}

}  // namespace zoddle
