// What a user sees of each window before anything is done to it, written down once more from the windows'
// descriptions a user is promised (title, place, size, taskbar button, every control with its caption or
// picture), independent of the program's own tables: the random users and the layout checks compare the
// running program with this, so that a wrong title, caption, place, taskbar button or picture is caught.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tests/model/user_model.h"

namespace zoddle::testing::model {

enum class Shown { Blank, AppIcon, CornerIcon, PrizeIconYellow, PrizeIconGreen, PrizeIconOrange, Portrait };
std::string_view nameOf(Shown picture);

struct ExpectedControl {
    std::string_view name;
    Kind kind;
    std::string_view container;  // "" for the window, else a frame's name
    int left, top, width, height;  // twips, relative to the container
    // The caption a user reads on it at start; nullopt where the words are the authors' own (the
    // disclaimer, the addresses) or the control has none (text and picture boxes).
    std::optional<std::string_view> caption;
    Shown picture = Shown::Blank;
};

struct ExpectedWindow {
    std::string_view name;
    std::string_view title;
    int left, top, width, height;  // the client area on the screen, twips
    bool taskbarButton;            // a window without one belongs to the main window, as a dialog does
    std::vector<ExpectedControl> controls;  // stored order: earlier lies above later
};

const ExpectedWindow& expectedWindow(std::string_view window);
// The push button Enter clicks when no other push button has the focus, drawn as the default then; ""
// for a window without one.
std::string_view defaultButton(std::string_view window);
const ExpectedControl* expectedControl(std::string_view window, std::string_view control);

// Twips to pixels at 96 dots per inch.
constexpr int pixels(int twips) { return (twips * 96 + 720) / 1440; }

// A control's rectangle in client pixels, its frame's offset added.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};
PixelRect pixelArea(std::string_view window, const ExpectedControl& control);

// The control a user hits at this client point, with the stacking rule (earlier lies above later, a frame's
// children lie above the frame) and the pictures the model says are showing; nullptr for the bare window.
const ExpectedControl* controlAt(const UserModel& model, std::string_view window, int x, int y);

// How a control is drawn, as the windows' descriptions set it, checked against what the screen shows.
// Unset fields are not checked.
enum class Alignment { Left, Centre, Right };
struct ExpectedLook {
    // 0x00RRGGBB; kSurface: no colour of its own, it shows its container's surface (the default colours).
    std::optional<unsigned> background;
    std::optional<Alignment> alignment;  // of its text
    std::optional<bool> border;          // a single border drawn round it
};
inline constexpr unsigned kSurface = 0xFF000000u;
ExpectedLook expectedLook(std::string_view window, const ExpectedControl& control);
std::string_view nameOf(Alignment alignment);

// Which icon a picture box shows, told apart by the colour of the logo's disc at a reference point of the
// 32 x 32 glyph (the five colour schemes differ there: blue, red, yellow, green, cream).
inline constexpr int kReferenceX = 6, kReferenceY = 16;
Shown iconByReferenceColour(unsigned rgb);  // Shown::Blank when no scheme is near

}  // namespace zoddle::testing::model
