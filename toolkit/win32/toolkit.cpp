#include "toolkit/win32/toolkit.h"

#include <windows.h>

#include "toolkit/win32/application.h"
#include "toolkit/win32/native_window.h"

namespace zoddle::win32 {

Win32Toolkit::Win32Toolkit(const WindowRegistry& registry) : WindowInstances(registry) {
    initialiseApplication();
}

Win32Toolkit::~Win32Toolkit() = default;

std::unique_ptr<NativeWindow> Win32Toolkit::makeWindow(int slot, const WindowDescription& description,
                                                       NativeWindow* owner) {
    return std::make_unique<NativeWindow>(*this, slot, description, owner != nullptr ? owner->handle() : nullptr);
}

void Win32Toolkit::showWindow(WindowRef window) {
    instance(window).showAndActivate();
}

void Win32Toolkit::hideWindow(WindowRef window) {
    instance(window).hide();
}

void Win32Toolkit::setEnabled(WindowRef window, bool enabled) {
    instance(window).setEnabled(enabled);
}

void Win32Toolkit::setCaption(WindowRef window, std::string_view text) {
    instance(window).setCaption(text);
}

void Win32Toolkit::setCaption(ControlRef button, std::string_view text) {
    NativeWindow& window = instance(button.window);
    if (window.description().controls[static_cast<std::size_t>(button.index)].kind == ControlKind::PushButton)
        window.setControlCaption(button.index, text);
}

void Win32Toolkit::minimizeWindow(WindowRef window) {
    instance(window).minimize();
}

void Win32Toolkit::setPictureVisible(ControlRef pictureBox, bool visible) {
    instance(pictureBox.window).setControlVisible(pictureBox.index, visible);
}

int Win32Toolkit::readValue(ControlRef control) {
    NativeWindow& window = instance(control.window);
    const int state = window.value(control.index);
    switch (window.description().controls[static_cast<std::size_t>(control.index)].kind) {
        case ControlKind::OptionButton: return state == BST_CHECKED ? kTrue : kFalse;
        case ControlKind::CheckBox:
            return state == BST_CHECKED ? kChecked : state == BST_INDETERMINATE ? kGrayed : kUnchecked;
        default: return 0;
    }
}

void Win32Toolkit::messageBox(std::string_view prompt, std::string_view title) {
    // Task-modal with no owner: every window of the program is disabled while the box is up and enabled
    // again (as it was) afterwards. The answer is always OK.
    HWND before = GetActiveWindow();
    MessageBoxW(nullptr, widen(prompt).c_str(), widen(title).c_str(), MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
    if (before != nullptr && IsWindow(before) && IsWindowVisible(before) && IsWindowEnabled(before))
        SetForegroundWindow(before);
}

}  // namespace zoddle::win32
