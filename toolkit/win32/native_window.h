// A top-level window built from its description: fixed size, title and close box only, controls at their
// twip positions (earlier in the table lies above), and the program's own keyboard rules.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "toolkit/focus_rules.h"
#include "toolkit/window_description.h"

namespace zoddle::win32 {

class Win32Toolkit;

class NativeWindow {
public:
    // owner: the window that owns this one (no taskbar button of its own), or nullptr.
    NativeWindow(Win32Toolkit& toolkit, int slot, const WindowDescription& description, HWND owner);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    HWND handle() const { return window_; }
    const WindowDescription& description() const { return description_; }
    HWND controlAt(int index) const { return controls_[static_cast<std::size_t>(index)]; }
    int indexOf(HWND control) const;
    // The control that has the window's focus, kept while the window is inactive or disabled (-1: none).
    int focusedControl() const { return focus_; }
    UINT dpi() const { return dpi_; }
    HFONT font() const { return font_; }

    // Shows the window and makes it the active one; the first time, the focus goes to the start of the
    // focus chain, later it returns to where the user left it.
    void showAndActivate();
    void hide();
    // Active while its owner is disabled: a handler that hides it has it go at its end, see
    // WindowInstances::hideAfterHandler.
    bool activeWithOwnerDisabled() const;
    void setInputEnabled(bool enabled);
    void setCaption(std::string_view text);
    void setControlCaption(int index, std::string_view text);
    void minimize();
    void setControlVisible(int index, bool visible);
    int checkMark(int index) const;  // a check box's or option button's: kUnchecked, kChecked or kGrayed

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Every control's window procedure, in front of the control's own one (classic subclassing).
    static LRESULT CALLBACK controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleControlMessage(int index, HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure controlProc stands in front of, for this window's control at index (nullptr: none).
    WNDPROC originalProcOf(int index, HWND control) const;
    // Gives the control its own procedure back, unless something has since been put in front of ours.
    void restoreOriginalProc(int index);

    void createControls();
    void layOut(UINT dpi, const RECT* suggested);
    RECT placeOf(int index) const;  // pixels in the client area, the containers' offsets added
    RECT outerPlace(const RECT* suggested) const;  // the window with its frame, in screen pixels

    int value(int index) const;  // BM_GETCHECK of a check box or option button
    bool takesInput() const;
    bool handleKey(int index, WPARAM key);
    bool swallowsCharacter(int index, WPARAM character) const;
    void command(int index, int code);
    void click(int index);
    void selectOption(int index);
    ControlNow stateOf(int index) const;
    bool usable(int index) const;
    void focusControl(int index);
    // Gives the default look to the push button defaultLook() names for the focus now.
    void showDefaultLookFor(int focused);
    void restoreFocus();
    // The owner waiting to take the activation back (see hide) no longer gets it: it went elsewhere.
    static void forgetWaitingOwner();
    const ControlDescription& at(int index) const { return description_.controls[static_cast<std::size_t>(index)]; }

    Win32Toolkit& toolkit_;
    const int slot_;
    const WindowDescription& description_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_;
    std::vector<WNDPROC> originalProcs_;  // by control index, what SetWindowLongPtrW replaced
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    int focus_ = -1;
    int defaultLook_ = -1;  // the push button drawn as the default one
    bool shownBefore_ = false;
};

}  // namespace zoddle::win32
