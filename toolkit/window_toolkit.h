// The operations the program's handlers use, and nothing more. Each backend (toolkit/qt, toolkit/win32)
// implements them over its native windows; the handlers in windows/ see only this interface.
#pragma once

#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle {

// The one instance of a window, as handed out by windowFor: its place in the registry.
struct WindowRef {
    int slot = -1;
};

// A control of a window instance: the window's slot and the control's place in its description.
struct ControlRef {
    WindowRef window;
    int index = -1;
};

// Thrown by endProgram to unwind the running handler at once. The backend catches it where it called the
// handler; nothing after endProgram runs, and no handler runs after it.
struct ProgramEnded {};

class WindowToolkit {
public:
    virtual ~WindowToolkit() = default;

    // The one instance of the named window, created hidden with its design values on first use.
    virtual WindowRef windowFor(std::string_view name) = 0;
    // A control of that window (creates the window, hidden, if it does not exist yet).
    virtual ControlRef control(WindowRef window, std::string_view name) = 0;
    ControlRef control(std::string_view window, std::string_view name) { return control(windowFor(window), name); }

    virtual void showWindow(WindowRef window) = 0;
    virtual void hideWindow(WindowRef window) = 0;
    virtual void setEnabled(WindowRef window, bool enabled) = 0;
    virtual void setCaption(WindowRef window, std::string_view text) = 0;
    virtual void setCaption(ControlRef button, std::string_view text) = 0;
    virtual void minimizeWindow(WindowRef window) = 0;
    virtual void setPictureVisible(ControlRef pictureBox, bool visible) = 0;
    // A check box's Value (0, 1, 2) or an option button's (kTrue -1, kFalse 0).
    virtual int readValue(ControlRef control) = 0;
    // Modal for the whole program, one OK button, no icon; returns when the user dismisses it.
    virtual void messageBox(std::string_view prompt, std::string_view title) = 0;
    // Ends the program at once: every window goes away and the calling handler does not go on.
    [[noreturn]] virtual void endProgram() = 0;

    // Convenience for handlers: the same operations by window name.
    void showWindow(std::string_view name) { showWindow(windowFor(name)); }
    void hideWindow(std::string_view name) { hideWindow(windowFor(name)); }
    void setEnabled(std::string_view name, bool enabled) { setEnabled(windowFor(name), enabled); }
    void minimizeWindow(std::string_view name) { minimizeWindow(windowFor(name)); }
};

}  // namespace zoddle
