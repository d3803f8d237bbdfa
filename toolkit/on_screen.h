// Where a new top-level window goes when the place its table gives would leave part of it off the screen:
// the one rule every desktop backend follows, so that the builds agree on a small or dense screen.
#pragma once

namespace zoddle {

// A rectangle on the screen in device pixels: a window's outer rectangle (its frame and title bar
// included) or the screen's work area (the screen less the taskbars and panels).
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

namespace on_screen_detail {
// One axis: a span that fits stays where it is if it is already inside, else moves the least that brings
// it in; a span longer than the area starts where the area does (the title bar, the system menu and the
// title's start are at that end).
constexpr int fitSpan(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength) return areaStart;
    if (start < areaStart) return areaStart;
    if (start + length > areaStart + areaLength) return areaStart + areaLength - length;
    return start;
}
}  // namespace on_screen_detail

// The window moved (never resized) so that it lies on the work area: wholly where it fits, and where it
// does not, with its top-left corner (its title bar) at the work area's, as much of it in view as fits,
// as a window manager places a new window. A window already inside the work area is left where it is.
// An empty work area (none known) leaves every window where it is.
constexpr ScreenRect keepOnScreen(ScreenRect window, ScreenRect workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) return window;
    return {on_screen_detail::fitSpan(window.left, window.width, workArea.left, workArea.width),
            on_screen_detail::fitSpan(window.top, window.height, workArea.top, workArea.height), window.width,
            window.height};
}

}  // namespace zoddle
