#include "tests/driver/win32/win32_driver.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/program.h"

namespace zoddle::testing::win32_driver {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A caption as the user reads it: "&&" is a literal '&', a single '&' marks an access key.
std::string shownCaption(const std::wstring& caption) {
    std::wstring shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return narrow(shown);
}

// Pixels at 96 dpi, whatever the window's DPI.
int at96(int pixels, UINT dpi) {
    return MulDiv(pixels, 96, static_cast<int>(dpi));
}

Win32Driver::Win32Driver() {
    win32::initialiseApplication();
    current_ = this;
    clipboardOwner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      win32::instance(), nullptr);
    hook_ = SetWindowsHookExW(WH_CBT, watchForMessageBoxes, nullptr, GetCurrentThreadId());
}

void Win32Driver::start() {
    toolkit_.reset();
    boxes_.clear();
    whileUp_ = nullptr;
    settle();
    toolkit_ = std::make_unique<win32::Win32Toolkit>(programWindows());
    startProgram(*toolkit_);
    settle();
}

bool Win32Driver::visible(std::string_view window, std::string_view control) {
    return IsWindowVisible(controlWindow(window, control)) != 0;
}

std::string Win32Driver::caption(std::string_view window, std::string_view control) {
    HWND handle = controlWindow(window, control);
    if (kindOf(window, control) == ControlKind::Label) return narrow(windowText(handle));  // no prefixes
    return shownCaption(windowText(handle));
}

std::string Win32Driver::focused(std::string_view window) {
    NativeWindow& native = nativeWindow(window);
    int index = native.focusedControl();
    // The active window's focus is the system's; an inactive window's is the one it keeps for later.
    if (GetActiveWindow() == native.handle()) index = native.indexOf(GetFocus());
    return index >= 0 ? std::string(native.description().controls[static_cast<std::size_t>(index)].name)
                      : std::string{};
}

std::string Win32Driver::defaultLook(std::string_view window) {
    NativeWindow& native = nativeWindow(window);
    std::string names;
    for (std::size_t i = 0; i < native.description().controls.size(); ++i) {
        const ControlDescription& c = native.description().controls[i];
        if (c.kind != ControlKind::PushButton) continue;
        HWND button = native.controlAt(static_cast<int>(i));
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK;
        bool look = style == BS_DEFPUSHBUTTON;
        if (style == BS_OWNERDRAW) {
            // A button that draws itself shows the look as drawn: the window-frame line along its top.
            RECT inside;
            GetClientRect(button, &inside);
            const Capture drawn = capture(inside.right, inside.bottom,
                                          [&](HDC memory) { PrintWindow(button, memory, PW_CLIENTONLY); });
            const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
            const std::uint32_t want = (GetRValue(frame) << 16) | (GetGValue(frame) << 8) | GetBValue(frame);
            look = drawn.width > 0 && drawn.at(drawn.width / 2, 0) == want;
        }
        if (look) names += (names.empty() ? "" : ",") + std::string(c.name);
    }
    return names;
}

int Win32Driver::value(std::string_view window, std::string_view control) {
    const LRESULT state = SendMessageW(controlWindow(window, control), BM_GETCHECK, 0, 0);
    switch (kindOf(window, control)) {
        case ControlKind::OptionButton: return state == BST_CHECKED ? -1 : 0;
        case ControlKind::CheckBox: return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
        default: fail("no value: " + std::string(control));
    }
}

std::string Win32Driver::text(std::string_view window, std::string_view control) {
    if (kindOf(window, control) != ControlKind::TextBox) fail("not a text box: " + std::string(control));
    return narrow(windowText(controlWindow(window, control)));  // edit controls keep "\r\n"
}

Rect Win32Driver::clientArea(std::string_view window) {
    NativeWindow& native = nativeWindow(window);
    RECT client;
    GetClientRect(native.handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(native.handle(), &origin);
    const UINT dpi = native.dpi();
    return {at96(origin.x, dpi), at96(origin.y, dpi), at96(client.right, dpi), at96(client.bottom, dpi)};
}

Rect Win32Driver::controlArea(std::string_view window, std::string_view control) {
    NativeWindow& native = nativeWindow(window);
    RECT area;
    GetWindowRect(controlWindow(window, control), &area);
    MapWindowPoints(nullptr, native.handle(), reinterpret_cast<POINT*>(&area), 2);
    const UINT dpi = native.dpi();
    return {at96(area.left, dpi), at96(area.top, dpi), at96(area.right - area.left, dpi),
            at96(area.bottom - area.top, dpi)};
}

bool Win32Driver::inTaskbar(std::string_view window) {
    // The taskbar's own rule: an application window always has a button, a tool window never, and any
    // other window when it has no owner.
    HWND handle = nativeWindow(window).handle();
    const auto style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    if ((style & WS_EX_APPWINDOW) != 0) return true;
    return GetWindow(handle, GW_OWNER) == nullptr && (style & WS_EX_TOOLWINDOW) == 0;
}

// Every message posted so far and everything it caused, until a pass over the queue finds nothing left
// to do. A message's effects are all made while it is handled, or posted to this queue before it
// returns: the windows here are Wine's alone (no window manager), so nothing comes back later from the
// X server, and a pause for "quiet" would only wait for nothing (and guess wrong on a busy machine).
void Win32Driver::settle() {
    // The system's own timers tick on as long as they run (mouse tracking over a control under the
    // pointer: every 10 ms): they are not something that is still to settle, and a pass that meets
    // only them, however many come due while it runs, is the last.
    constexpr UINT kSystemTimer = 0x0118;  // WM_SYSTIMER
    constexpr int kTicksAlone = 16;
    for (bool any = true; any;) {
        any = false;
        MSG message;
        for (int ticks = 0; ticks < kTicksAlone && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
            if (message.message == kSystemTimer) {
                ++ticks;
            } else {
                any = true;
                ticks = 0;
            }
            if (message.message != WM_QUIT) win32::dispatch(message);
        }
    }
}

NativeWindow* Win32Driver::findWindow(std::string_view name) const {
    if (!toolkit_) return nullptr;
    const WindowRegistry& windows = toolkit_->registry();
    for (int slot = 0; slot < windows.size(); ++slot)
        if (windows.description(slot).name == name) return toolkit_->existing(slot);
    return nullptr;
}

NativeWindow& Win32Driver::nativeWindow(std::string_view name) const {
    NativeWindow* window = findWindow(name);
    if (window == nullptr) fail("no window " + std::string(name));
    return *window;
}

int Win32Driver::controlIndex(std::string_view window, std::string_view control) const {
    const WindowDescription& description = nativeWindow(window).description();
    for (std::size_t i = 0; i < description.controls.size(); ++i)
        if (description.controls[i].name == control) return static_cast<int>(i);
    fail("no control " + std::string(control) + " in " + std::string(window));
}

HWND Win32Driver::controlWindow(std::string_view window, std::string_view control) const {
    return nativeWindow(window).controlAt(controlIndex(window, control));
}

ControlKind Win32Driver::kindOf(std::string_view window, std::string_view control) const {
    return nativeWindow(window).description().controls[static_cast<std::size_t>(controlIndex(window, control))].kind;
}

DWORD Win32Driver::style(std::string_view window) const {
    return static_cast<DWORD>(GetWindowLongPtrW(nativeWindow(window).handle(), GWL_STYLE));
}

}  // namespace zoddle::testing::win32_driver

namespace zoddle::testing {

Driver& driver() {
    static win32_driver::Win32Driver* instance = new win32_driver::Win32Driver;
    return *instance;
}

}  // namespace zoddle::testing

