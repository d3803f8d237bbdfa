// What a window's controls look like on the screen, from a capture of its client area, against the
// model's looks (tests/model/expected_view.h): each control's background colour, its text's alignment
// and whether a border is drawn round it. Shared by the behaviour suite and the Qt desktop test.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing::drawn {

// Channels within a few steps of each other: the same colour as drawn.
inline bool near(unsigned a, unsigned b, int by = 6) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > by) return false;
    return true;
}

inline std::string hex(unsigned rgb) {
    std::ostringstream out;
    out << "RGB " << ((rgb >> 16) & 0xFF) << ", " << ((rgb >> 8) & 0xFF) << ", " << (rgb & 0xFF);
    return out.str();
}

struct Box {
    int x0, y0, x1, y1;  // inclusive
    bool empty() const { return x1 < x0 || y1 < y0; }
    Box inset(int by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
};

// The commonest colour of the box, leaving out the points `hidden` says another control draws.
template <class Hidden>
unsigned mostCommon(const ScreenPixels& shot, const Box& box, Hidden hidden) {
    std::map<unsigned, int> counts;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (!hidden(x, y)) ++counts[shot.at(x, y)];
    if (counts.empty()) return shot.at(box.x0, box.y0);
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The window's own surface: the commonest colour of the points no control comes within 3 pixels of.
inline std::optional<unsigned> surface(std::string_view window, const ScreenPixels& shot) {
    std::map<unsigned, int> counts;
    const auto& controls = model::expectedWindow(window).controls;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool covered = std::any_of(controls.begin(), controls.end(), [&](const model::ExpectedControl& c) {
                const model::PixelRect r = model::pixelArea(window, c);
                return x >= r.x - 3 && y >= r.y - 3 && x < r.x + r.width + 3 && y < r.y + r.height + 3;
            });
            if (!covered) ++counts[shot.at(x, y)];
        }
    if (counts.empty()) return std::nullopt;
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// How much of a line of pixels differs from a colour.
inline double differing(const ScreenPixels& shot, int x0, int y0, int dx, int dy, int n, unsigned background) {
    int count = 0;
    for (int i = 0; i < n; ++i) count += near(shot.at(x0 + i * dx, y0 + i * dy), background, 24) ? 0 : 1;
    return n > 0 ? static_cast<double>(count) / n : 0;
}

// How many sides of the box have a border line: one of the two outermost lines differing from the inside
// along nearly its length. A sunken border's light sides can match a white inside, its dark top and left
// never do.
struct Sides {
    bool top, left, bottom, right;
    bool any() const { return top || left || bottom || right; }
};
inline Sides borderSides(const ScreenPixels& shot, const Box& b, unsigned inside) {
    const int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
    auto side = [&](int x0, int y0, int dx, int dy, int n, int stepX, int stepY) {
        return std::max(differing(shot, x0, y0, dx, dy, n, inside),
                        differing(shot, x0 + stepX, y0 + stepY, dx, dy, n, inside)) >= 0.9;
    };
    return {side(b.x0, b.y0, 1, 0, w, 0, 1), side(b.x0, b.y0, 0, 1, h, 1, 0), side(b.x0, b.y1, 1, 0, w, 0, -1),
            side(b.x1, b.y0, 0, 1, h, -1, 0)};
}

// The text's alignment from its lines of ink (rows with ink, split by rows without): a line with at most
// 3 pixels of room on one side and 8 or more on the other leans to that side; one with about the same room
// on both (4 pixels apart, or a fifth of the room, at most) is centred; a line that fills the box, or any
// other, tells nothing.
// nullopt when no line tells; `disagree` when the lines do.
inline std::optional<model::Alignment> alignment(const ScreenPixels& shot, const Box& box, unsigned background,
                                                 bool& disagree) {
    std::optional<model::Alignment> found;
    disagree = false;
    int left = box.x1 + 1, right = box.x0 - 1;
    auto endLine = [&] {
        if (right < left) return;
        const int roomLeft = left - box.x0, roomRight = box.x1 - right;
        left = box.x1 + 1, right = box.x0 - 1;
        model::Alignment line;
        if (roomLeft + roomRight <= 6) return;  // it fills the box
        if (std::min(roomLeft, roomRight) <= 3 && std::max(roomLeft, roomRight) >= 8)
            line = roomLeft < roomRight ? model::Alignment::Left : model::Alignment::Right;
        else if (std::abs(roomLeft - roomRight) <= std::max(4, (roomLeft + roomRight) / 5))
            line = model::Alignment::Centre;
        else
            return;
        if (found && *found != line) disagree = true;
        found = line;
    };
    for (int y = box.y0; y <= box.y1; ++y) {
        bool inked = false;
        for (int x = box.x0; x <= box.x1; ++x)
            if (!near(shot.at(x, y), background, 40)) {
                inked = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (!inked) endLine();
    }
    endLine();
    return found;
}

// Every way the captured client area differs from the model's looks, one line each ("" when none).
// shown: whether a control is on the screen now (a hidden one is not checked).
template <class Shown>
std::vector<std::string> problems(std::string_view window, const ScreenPixels& shot, Shown shown) {
    std::vector<std::string> found;
    const std::optional<unsigned> windowSurface = surface(window, shot);
    for (const model::ExpectedControl& control : model::expectedWindow(window).controls) {
        const model::ExpectedLook look = model::expectedLook(window, control);
        if (!look.background && !look.alignment && !look.border) continue;
        if (!shown(control.name)) continue;
        const model::PixelRect r = model::pixelArea(window, control);
        const Box box{r.x, r.y, std::min(r.x + r.width, shot.width) - 1, std::min(r.y + r.height, shot.height) - 1};
        if (box.inset(3).empty()) continue;
        const std::string name = std::string(control.name) + ": ";
        // Inside any border: a picture's background shows at its top-left corner, a label's and a text
        // box's is the commonest colour (the text is the lesser part).
        // What lies over the control: the controls before it in its container, and a frame's own.
        const auto& controls = model::expectedWindow(window).controls;
        std::vector<model::PixelRect> over;
        for (const model::ExpectedControl& other : controls) {
            if (&other == &control) break;
            if (other.container == control.container) over.push_back(model::pixelArea(window, other));
        }
        for (const model::ExpectedControl& child : controls)
            if (child.container == control.name) over.push_back(model::pixelArea(window, child));
        const auto hidden = [&](int x, int y) {
            return std::any_of(over.begin(), over.end(), [&](const model::PixelRect& r) { return r.contains(x, y); });
        };
        const unsigned inside = control.kind == model::Kind::PictureBox && control.picture != model::Shown::Blank
                                    ? shot.at(box.x0 + 3, box.y0 + 3)
                                    : mostCommon(shot, box.inset(3), hidden);
        if (look.background) {
            const std::optional<unsigned> expected =
                *look.background == model::kSurface ? windowSurface : std::optional<unsigned>(*look.background);
            if (expected && !near(inside, *expected))
                found.push_back(name + "background " + hex(inside) + ", expected " + hex(*expected) +
                                (*look.background == model::kSurface ? " (the window's surface)" : ""));
        }
        if (look.border) {
            const Sides sides = borderSides(shot, box, inside);
            if (*look.border && !(sides.top && sides.left)) found.push_back(name + "no border drawn round it");
            if (!*look.border && sides.any()) found.push_back(name + "a border drawn round it");
        }
        if (look.alignment) {
            bool mixed = false;
            const std::optional<model::Alignment> drawn =
                alignment(shot, box.inset(look.border.value_or(false) ? 2 : 0), inside, mixed);
            if (mixed) found.push_back(name + "text lines of different alignments");
            else if (drawn && drawn != look.alignment)
                found.push_back(name + "text " + std::string(model::nameOf(*drawn)) + ", expected " +
                                std::string(model::nameOf(*look.alignment)));
        }
    }
    return found;
}

}  // namespace zoddle::testing::drawn
