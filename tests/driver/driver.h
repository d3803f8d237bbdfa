// The user's side of the program: what a user can do to it and what a user can see of it. The behaviour
// tests are written once against this interface and run on every backend, each through real input.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zoddle::testing {

enum class Key { Enter, Tab, ShiftTab, Escape, Left, Right, Up, Down, Space };

// Every window of the program, by the name the driver takes.
inline constexpr std::string_view kAllWindows[] = {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6"};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct MessageBoxSeen {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;  // captions, left to right
    bool hasIcon = false;
    bool modal = false;  // blocks every window of the program
    // Why the title bar, as drawn, does not show the whole title ("" when it does, and where the title
    // bar is the window manager's and cannot be read).
    std::string titleProblem;
};

// Pixels read back from the screen: 0x00RRGGBB, top row first.
struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<unsigned> rgb;
    unsigned at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

class Driver {
public:
    virtual ~Driver() = default;

    // A fresh run of the program, started the way the program starts; ends the previous run first.
    virtual void start() = 0;

    // Input, through the toolkit's own event path.
    virtual void click(std::string_view window, std::string_view control) = 0;
    virtual void doubleClick(std::string_view window, std::string_view control) = 0;
    // The same with the right mouse button, which double-clicks nothing.
    virtual void rightDoubleClick(std::string_view window, std::string_view control) = 0;
    // Whether a user can point at the control to click it: where another window lies over part of its
    // window, some of the control still shows. True where the clicks go to the control itself.
    virtual bool canPointAt(std::string_view window, std::string_view control) {
        (void)window, (void)control;
        return true;
    }
    virtual void press(std::string_view window, Key key) = 0;               // to the focused control
    virtual void type(std::string_view window, std::string_view text) = 0;  // typed into the focused control
    virtual void paste(std::string_view window, std::string_view text) = 0; // Ctrl+V with text on the clipboard
                                                                             // ("": with nothing on it)
    virtual void cut(std::string_view window) = 0;                          // Ctrl+X
    virtual std::string copyAll(std::string_view window) = 0;               // Ctrl+A, Ctrl+C: the clipboard
    virtual void closeBox(std::string_view window) = 0;                     // the title bar's close box
    virtual void restore(std::string_view window) = 0;                      // from the taskbar

    // A message box that comes up is read and dismissed with its OK button. whileUp, if given, runs once
    // while the next box is still up, before it is dismissed.
    virtual void whileNextMessageBoxIsUp(std::function<void()> whileUp) = 0;
    virtual std::vector<MessageBoxSeen> messageBoxes() = 0;  // every box of this run, oldest first

    // What a user sees.
    virtual bool exists(std::string_view window) = 0;
    virtual bool visible(std::string_view window) = 0;
    virtual bool visible(std::string_view window, std::string_view control) = 0;
    virtual bool enabled(std::string_view window) = 0;
    virtual bool minimized(std::string_view window) = 0;
    virtual bool active(std::string_view window) = 0;
    // Whether, when the active window goes, the activation moves on to another window of the program
    // here: false where only a window manager would move it and this run has none.
    virtual bool activationMovesOn() { return true; }
    virtual std::string caption(std::string_view window) = 0;
    virtual std::string caption(std::string_view window, std::string_view control) = 0;
    virtual std::string focused(std::string_view window) = 0;  // the focused control's name, or ""
    // The push buttons drawn with the default look (the frame that says what Enter clicks), by name,
    // joined by ","; "" when none.
    virtual std::string defaultLook(std::string_view window) = 0;
    virtual int value(std::string_view window, std::string_view control) = 0;
    virtual std::string text(std::string_view window, std::string_view control) = 0;  // "\r\n" line ends
    virtual bool ended() = 0;

    // Layout as drawn, in pixels at 96 dpi: the client area on the screen, a control within the client.
    virtual Rect clientArea(std::string_view window) = 0;
    virtual Rect controlArea(std::string_view window, std::string_view control) = 0;
    // The window's title bar offers a minimize box, a maximize box; the window can be resized.
    virtual bool hasMinimizeBox(std::string_view window) = 0;
    virtual bool hasMaximizeBox(std::string_view window) = 0;
    virtual bool resizable(std::string_view window) = 0;
    virtual bool inTaskbar(std::string_view window) = 0;
    // The picture box as drawn inside its border: how many pixels differ from the one at its top-left
    // corner (where every picture of the program shows its background), and one pixel (0xAARRGGBB).
    virtual int inkedPixels(std::string_view window, std::string_view control) = 0;
    virtual unsigned picturePixel(std::string_view window, std::string_view control, int x, int y) = 0;
    virtual unsigned iconPixel(std::string_view window, int x, int y) = 0;  // the window's icon at 32 x 32
    // How many rows of the text box its text takes as the box lays it out (a wrapped line takes more).
    virtual int textRows(std::string_view window, std::string_view control) = 0;
    // Why the control's caption or text would be clipped in the font really used ("" when it fits).
    virtual std::string fitProblem(std::string_view window, std::string_view control) = 0;
    // The window's client area as the display shows it, read from the screen (the display server's or the
    // browser's picture, not the window's own drawing of itself); empty where the run has no screen.
    virtual ScreenPixels clientOnScreen(std::string_view window) = 0;
    // The text caret of the window's focused text box no longer drawn, so that a picture of the screen does
    // not depend on the moment of the caret's blinking it is taken at (nothing where no text box has the
    // focus). Until the next start.
    virtual void hideCaret(std::string_view window) = 0;
    // Saves what the user sees of the window as a PNG file.
    virtual void screenshot(std::string_view window, const std::string& path) = 0;
};

// The backend's driver, made by the backend's test main.
Driver& driver();

}  // namespace zoddle::testing
