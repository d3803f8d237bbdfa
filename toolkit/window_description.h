// The stored layout of every window: plain constexpr data that both backends build native windows from.
// Positions and sizes are in twips (1/1440 inch); a backend turns them into pixels, nothing else does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zoddle {

class WindowToolkit;

using Twips = int;
inline constexpr Twips kTwipsPerPixelAt96Dpi = 15;

enum class ControlKind { PushButton, Label, Frame, PictureBox, TextBox, OptionButton, CheckBox };

// The pictures stored with the program, one for each row of assets/pictures.def (None: no picture).
enum class Picture {
    None,
#define ZODDLE_PICTURE(picture, ...) picture,
#include "assets/pictures.def"
#undef ZODDLE_PICTURE
};

// Colours as the layouts store them: 0x00BBGGRR for a plain colour, 0x800000nn for system colour nn.
using StoredColor = std::uint32_t;
inline constexpr StoredColor kDefaultColor = 0xFFFFFFFFu;  // the toolkit's own colour for the control
inline constexpr StoredColor kSystemColorFlag = 0x80000000u;
inline constexpr StoredColor kSystemWindowBackground = 0x80000005u;
constexpr StoredColor rgb(int r, int g, int b) {
    return static_cast<StoredColor>(r) | (static_cast<StoredColor>(g) << 8) | (static_cast<StoredColor>(b) << 16);
}

// Check box values and option button values, as handlers compare them.
inline constexpr int kUnchecked = 0;
inline constexpr int kChecked = 1;
inline constexpr int kGrayed = 2;
inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

enum class TextAlignment { Left = 0, Right = 1, Center = 2 };
enum class ScrollBars { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

struct ControlDescription {
    std::string_view name;
    ControlKind kind = ControlKind::PushButton;
    std::string_view container;  // empty: the window itself; otherwise the name of a frame of it
    Twips left = 0, top = 0, width = 0, height = 0;
    int tab = 0;                 // place in the window's focus order
    std::string_view caption;    // UTF-8
    Picture picture = Picture::None;
    std::string_view text;       // text boxes: the design text, with its own line endings
    int value = 0;               // check box 0/1/2, option button kTrue/kFalse
    bool isDefault = false;      // Enter clicks it unless another push button has the focus
    StoredColor backColor = kDefaultColor;
    int borderStyle = -1;        // -1: the kind's own border; 0 none; 1 fixed single
    TextAlignment alignment = TextAlignment::Left;
    bool multiLine = false;
    ScrollBars scrollBars = ScrollBars::None;
    int maxLength = 0;           // 0: no limit
    bool locked = false;         // read-only text box; the user can still scroll, select and copy
};

// What a user does to a control (or, with no control, to the window's close box).
enum class Event { Click, DoubleClick, Close };

using Handler = void (*)(WindowToolkit&);

struct EventBinding {
    std::string_view control;  // empty: the window itself
    Event event;
    Handler handler;
    // What the handler does, in a few words: the action a screen reader offers in place of the mouse
    // (double-clicks only; a button's click is its own action).
    std::string_view action = {};
};

struct WindowDescription {
    std::string_view name;
    std::string_view caption;
    Twips left = 0, top = 0;      // screen position of the client area
    Twips width = 0, height = 0;  // client area
    bool showInTaskbar = true;
    Picture icon = Picture::AppIcon;
    std::span<const ControlDescription> controls;  // stored order: earlier lies above later
    std::span<const EventBinding> events;
};

constexpr bool takesFocus(ControlKind kind) {
    return kind != ControlKind::Label && kind != ControlKind::Frame;
}

// Whether every event binding of the window names one of its controls (or, with no control, the window
// itself). Each window's table is checked with it as the program is compiled.
constexpr bool bindsOnlyItsOwnControls(const WindowDescription& window) {
    for (const EventBinding& binding : window.events) {
        bool found = binding.control.empty();
        for (const ControlDescription& control : window.controls) found = found || control.name == binding.control;
        if (!found) return false;
    }
    return true;
}

constexpr int twipsToPixels(Twips twips, int dpi = 96) {
    return (twips * dpi + 720) / 1440;
}

}  // namespace zoddle
