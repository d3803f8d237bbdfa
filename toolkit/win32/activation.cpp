// Showing, hiding, enabling and disabling a window, and where the activation goes then: an owner takes it
// back from an owned window that goes away, once it can.
#include "toolkit/win32/native_window.h"
#include "toolkit/win32/toolkit.h"

namespace zoddle::win32 {

void NativeWindow::showAndActivate() {
    if (!shownBefore_) {
        shownBefore_ = true;
        focus_ = firstFocus(description_, [this](int i) { return stateOf(i); });
    }
    ShowWindow(window_, SW_SHOW);
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
}

namespace {
// The owner of a window that was hidden while it was the active one, when the owner could not take the
// activation then because it was disabled: it takes it once it is enabled again.
HWND waitingForActivation = nullptr;
// The window of the program the system activated in the owner's place as that window was hidden (nullptr
// when it activated none): the owner takes the activation from it as well once it is enabled.
HWND activatedInstead = nullptr;

void activate(HWND window) {
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

// Whether the activation is with none of the program's windows because nothing has it, rather than
// because another program's window has it.
bool nobodyElseActive() {
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || foreground == GetDesktopWindow()) return true;
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    return process == GetCurrentProcessId();
}
}  // namespace

bool NativeWindow::activeWithOwnerDisabled() const {
    HWND owner = GetWindow(window_, GW_OWNER);
    return GetActiveWindow() == window_ && owner != nullptr && IsWindowVisible(owner) && !IsWindowEnabled(owner);
}

void NativeWindow::hide() {
    const bool wasActive = GetActiveWindow() == window_;
    ShowWindow(window_, SW_HIDE);
    // As on Windows, the activation goes back to the owner of an owned window that goes away. A closing
    // handler hides its window before it enables the owner again, and a disabled owner cannot take the
    // activation then: Wine leaves none of the program's windows active (and the window manager's focus
    // on the owner does not make it active either), so no key would reach the program any more.
    // With the owner disabled, Wine may instead activate another window of the program (the Prize window
    // when it is up), which then keeps the keyboard the owner should get back.
    // Only when this window was the active one: the user was working in the program, and the activation
    // stays in it; another program's active window is never taken from it.
    if (!wasActive || !nobodyElseActive()) return;
    HWND owner = GetWindow(window_, GW_OWNER);
    if (owner == nullptr || !IsWindowVisible(owner) || IsIconic(owner)) return;
    HWND instead = GetActiveWindow();
    if (IsWindowEnabled(owner)) {
        if (instead == nullptr) activate(owner);
        return;
    }
    waitingForActivation = owner;
    activatedInstead = instead;
}

void NativeWindow::setInputEnabled(bool enabled) {
    EnableWindow(window_, enabled ? TRUE : FALSE);
    if (enabled && waitingForActivation == window_) {
        waitingForActivation = nullptr;
        // Unless another window of the program, or another program, took the activation meanwhile.
        const HWND active = GetActiveWindow();
        if ((active == nullptr || active == activatedInstead) && nobodyElseActive() && IsWindowVisible(window_) &&
            !IsIconic(window_))
            activate(window_);
    }
    // Disabling took the focus away, and a disabled window that was activated could not take it: an
    // active window gets its focus back once it is enabled.
    if (enabled && GetActiveWindow() == window_) restoreFocus();
}

void NativeWindow::forgetWaitingOwner() {
    waitingForActivation = nullptr;
}

}  // namespace zoddle::win32
