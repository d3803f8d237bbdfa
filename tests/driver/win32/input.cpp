#include "tests/driver/win32/win32_driver.h"

#include "tests/driver/win32/held_keys.h"

namespace zoddle::testing::win32_driver {

namespace {

// The clipboard is the desktop's: another process (Wine's own clipboard manager among them) may hold it
// open for a moment, which on a busy machine can last a while. It is waited for; the limit only bounds a
// failure.
bool openClipboard(HWND owner) {
    const DWORD began = GetTickCount();
    while (!OpenClipboard(owner)) {
        if (GetTickCount() - began >= 30000) return false;
        Sleep(1);
    }
    return true;
}

// A double-click as Windows sends it to the control under the pointer: down, up, the double-click, up.
void postDoubleClick(HWND target, POINT point, UINT down, UINT up, UINT doubleClick, WPARAM button) {
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageW(target, down, button, at);
    PostMessageW(target, up, 0, at);
    PostMessageW(target, doubleClick, button, at);
    PostMessageW(target, up, 0, at);
}

}  // namespace

void Win32Driver::click(std::string_view window, std::string_view control) {
    const auto [target, point] = underPointer(window, control);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    settle();
}

void Win32Driver::doubleClick(std::string_view window, std::string_view control) {
    const auto [target, point] = underPointer(window, control);
    postDoubleClick(target, point, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON);
    settle();
}

void Win32Driver::rightDoubleClick(std::string_view window, std::string_view control) {
    const auto [target, point] = underPointer(window, control);
    postDoubleClick(target, point, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON);
    settle();
}

void Win32Driver::press(std::string_view window, Key key) {
    switch (key) {
        case Key::Enter: pressKey(window, VK_RETURN); break;
        case Key::Tab: pressKey(window, VK_TAB); break;
        case Key::ShiftTab: {
            HeldKeys shift{VK_SHIFT, VK_LSHIFT};
            pressKey(window, VK_TAB);
            break;
        }
        case Key::Escape: pressKey(window, VK_ESCAPE); break;
        case Key::Left: pressKey(window, VK_LEFT); break;
        case Key::Right: pressKey(window, VK_RIGHT); break;
        case Key::Up: pressKey(window, VK_UP); break;
        case Key::Down: pressKey(window, VK_DOWN); break;
        case Key::Space: pressKey(window, VK_SPACE); break;
    }
}

void Win32Driver::type(std::string_view window, std::string_view text) {
    // Characters arrive as the keyboard's translated WM_CHAR; a line break is the Enter key.
    for (wchar_t c : widen(text)) {
        if (c == L'\n') {
            settle();
            pressKey(window, VK_RETURN);
        } else if (c != L'\r') {
            PostMessageW(focusTarget(window), WM_CHAR, c, 1);
        }
    }
    settle();
}

void Win32Driver::paste(std::string_view window, std::string_view text) {
    setClipboard(widen(text));
    HeldKeys control{VK_CONTROL, VK_LCONTROL};
    pressKey(window, 'V');
}

void Win32Driver::cut(std::string_view window) {
    HeldKeys control{VK_CONTROL, VK_LCONTROL};
    pressKey(window, 'X');
}

std::string Win32Driver::copyAll(std::string_view window) {
    setClipboard({});
    {
        HeldKeys control{VK_CONTROL, VK_LCONTROL};
        pressKey(window, 'A');
        pressKey(window, 'C');
    }
    return narrow(clipboard());
}

void Win32Driver::closeBox(std::string_view window) {
    // What a click on the close box sends.
    PostMessageW(nativeWindow(window).handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    settle();
}

void Win32Driver::restore(std::string_view window) {
    // What the taskbar sends when its button is clicked.
    PostMessageW(nativeWindow(window).handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    settle();
}

// Where a mouse aimed at the control's centre lands: the uppermost shown control at that point.
std::pair<HWND, POINT> Win32Driver::underPointer(std::string_view window, std::string_view control) const {
    HWND top = nativeWindow(window).handle();
    RECT area;
    GetWindowRect(controlWindow(window, control), &area);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&area), 2);
    POINT point{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    HWND target = ChildWindowFromPointEx(top, point, CWP_SKIPINVISIBLE);
    if (target == nullptr) target = top;
    MapWindowPoints(top, target, &point, 1);
    return {target, point};
}

// The control that keys typed into the window reach.
HWND Win32Driver::focusTarget(std::string_view window) const {
    NativeWindow& native = nativeWindow(window);
    if (GetActiveWindow() == native.handle()) {
        HWND focus = GetFocus();
        if (focus != nullptr && (focus == native.handle() || IsChild(native.handle(), focus))) return focus;
    }
    const int index = native.focusedControl();
    return index >= 0 ? native.controlAt(index) : native.handle();
}

// A key goes down and up again; the keyboard's character for it comes from TranslateMessage.
void Win32Driver::pressKey(std::string_view window, UINT key) {
    const bool extended = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    const UINT scan = MapVirtualKeyW(key, 0);  // MAPVK_VK_TO_VSC
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? 1 << 24 : 0);
    const LPARAM up = down | (1 << 30) | static_cast<LPARAM>(0x80000000u);
    HWND target = focusTarget(window);
    PostMessageW(target, WM_KEYDOWN, key, down);
    PostMessageW(target, WM_KEYUP, key, up);
    settle();
}

void Win32Driver::setClipboard(const std::wstring& text) {
    if (!openClipboard(clipboardOwner_)) fail("the clipboard stayed busy for 30 s");
    EmptyClipboard();
    if (!text.empty()) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        auto* data = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(text.c_str(), text.c_str() + text.size() + 1, data);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
}

std::wstring Win32Driver::clipboard() {
    std::wstring text;
    if (!openClipboard(clipboardOwner_)) fail("the clipboard stayed busy for 30 s");
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(memory))) {
            text = data;
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace zoddle::testing::win32_driver
