#include "tests/driver/win32/win32_driver.h"

#include <algorithm>
#include <exception>

namespace zoddle::testing::win32_driver {

// A message box is read and dismissed from within its own modal loop: a timer set when it is
// activated fires there.
LRESULT CALLBACK Win32Driver::watchForMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
        auto box = reinterpret_cast<HWND>(wParam);
        if (className(box) == L"#32770" && box != current_->box_) {
            current_->box_ = box;
            SetTimer(nullptr, 0, 0, handleMessageBox);
        }
    } else if (code == HCBT_DESTROYWND && current_ != nullptr && reinterpret_cast<HWND>(wParam) == current_->box_) {
        current_->box_ = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK Win32Driver::handleMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (current_ == nullptr || current_->box_ == nullptr) return;
    try {
        current_->readAndDismiss(current_->box_);
    } catch (const std::exception& error) {
        // Nothing may leave a timer procedure; the box still goes, and the test sees what was missed.
        current_->boxes_.push_back({.title = std::string("driver failed: ") + error.what()});
        PostMessageW(current_->box_, WM_COMMAND, IDOK, 0);
    }
}

void Win32Driver::readAndDismiss(HWND box) {
    MessageBoxSeen seen{.title = narrow(windowText(box))};
    std::vector<std::pair<int, HWND>> buttons;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const std::wstring kind = className(child);
        if (_wcsicmp(kind.c_str(), L"Button") == 0) {
            RECT place;
            GetWindowRect(child, &place);
            buttons.emplace_back(place.left, child);
        } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                seen.hasIcon = seen.hasIcon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
            } else if (!windowText(child).empty()) {
                seen.text = narrow(windowText(child));
            }
        }
    }
    std::sort(buttons.begin(), buttons.end());
    for (const auto& button : buttons) seen.buttons.push_back(shownCaption(windowText(button.second)));
    seen.titleProblem = titleProblem(box);
    // Modal for the whole program: every shown window of it is disabled while the box is up.
    seen.modal = true;
    for (int slot = 0; toolkit_ && slot < toolkit_->registry().size(); ++slot)
        if (NativeWindow* window = toolkit_->existing(slot))
            if (IsWindowVisible(window->handle()) && IsWindowEnabled(window->handle())) seen.modal = false;
    boxes_.push_back(seen);
    if (whileUp_) {
        auto whileUp = std::move(whileUp_);
        whileUp_ = nullptr;
        whileUp();
    }
    // Dismissed with a click on its OK button.
    HWND ok = buttons.empty() ? nullptr : buttons.front().second;
    if (ok == nullptr) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
    }
    RECT inside;
    GetClientRect(ok, &inside);
    const LPARAM centre = MAKELPARAM(inside.right / 2, inside.bottom / 2);
    PostMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(ok, WM_LBUTTONUP, 0, centre);
}

}  // namespace zoddle::testing::win32_driver
