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

void Win32Toolkit::messageBox(std::string_view prompt, std::string_view title) {
    hidePendingWindows();
    // Task-modal with no owner: every window of the program is disabled while the box is up and enabled
    // again (as it was) afterwards. The answer is always OK.
    HWND before = GetActiveWindow();
    MessageBoxW(nullptr, widen(prompt).c_str(), widen(title).c_str(), MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
    if (before != nullptr && IsWindow(before) && IsWindowVisible(before) && IsWindowEnabled(before))
        SetForegroundWindow(before);
}

}  // namespace zoddle::win32
