// The Win32 driver: input is posted as the messages a mouse and a keyboard produce (to the control under
// the pointer, or to the window's focused control) and runs through the backend's own window procedures
// and the same message handling as the program's loop; what a user sees is read from the native windows.
#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/program.h"
#include "tests/driver/driver.h"
#include "tests/driver/win32/png.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/native_window.h"
#include "toolkit/win32/toolkit.h"

namespace zoddle::testing {
namespace {

using win32::narrow;
using win32::NativeWindow;
using win32::widen;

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

// Keys held down while posted key messages are handled: the thread's key state, as GetKeyState sees it.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(saved_);
        BYTE now[256];
        std::copy(std::begin(saved_), std::end(saved_), now);
        for (int key : keys) now[key] |= 0x80;
        SetKeyboardState(now);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256];
};

// A capture of what a window draws: 0x00RRGGBB, top row first.
struct Capture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

template <class Paint>
Capture capture(int width, int height, Paint paint) {
    Capture result{width, height, {}};
    if (width <= 0 || height <= 0) return result;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    paint(memory);
    GdiFlush();
    const auto* data = static_cast<const std::uint32_t*>(bits);
    result.pixels.assign(data, data + static_cast<std::ptrdiff_t>(width) * height);
    for (std::uint32_t& pixel : result.pixels) pixel &= 0x00FFFFFFu;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}

// Where text drawn in a rectangle of the given size really puts pixels, relative to that rectangle.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom: one past the last inked pixel
    int pixels = 0;                                 // how many pixels are dark enough to be letters
};

// A pixel dark enough to be part of a letter drawn in the text colour (the etched lines of frames and the
// shadows of bevels are lighter).
bool letterDark(std::uint32_t pixel) {
    const int sum = static_cast<int>((pixel >> 16) & 0xFF) + static_cast<int>((pixel >> 8) & 0xFF) +
                    static_cast<int>(pixel & 0xFF);
    return sum < 3 * 96;
}

Ink inkOf(HFONT font, const std::wstring& text, UINT format, int width, int height) {
    constexpr int kMargin = 24;
    const Capture drawn = capture(width + 4 * kMargin + 8 * static_cast<int>(text.size()), height + 4 * kMargin + 200,
                                  [&](HDC dc) {
                                      RECT all{0, 0, 1 << 14, 1 << 14};
                                      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                                      SelectObject(dc, font);
                                      SetTextColor(dc, RGB(0, 0, 0));
                                      SetBkMode(dc, TRANSPARENT);
                                      RECT place{kMargin, kMargin, kMargin + width, kMargin + height};
                                      DrawTextW(dc, text.c_str(), -1, &place, format | DT_NOCLIP);
                                  });
    Ink ink{drawn.width, drawn.height, 0, 0};
    bool any = false;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (drawn.at(x, y) == 0x00FFFFFFu) continue;
            any = true;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
            ink.pixels += letterDark(drawn.at(x, y)) ? 1 : 0;
        }
    if (!any) return {};
    return {ink.left - kMargin, ink.top - kMargin, ink.right - kMargin, ink.bottom - kMargin, ink.pixels};
}

// The client area of a control as it is on the screen, after it has painted itself.
Capture onScreen(HWND control) {
    // Its container paints first: a label draws on the container's surface and erases nothing itself.
    RECT place;
    GetWindowRect(control, &place);
    HWND container = GetParent(control);
    MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&place), 2);
    RedrawWindow(container, &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    RECT client;
    GetClientRect(control, &client);
    return capture(client.right, client.bottom, [&](HDC memory) {
        HDC source = GetDC(control);
        BitBlt(memory, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
        ReleaseDC(control, source);
    });
}

// The letters of a caption as the control draws them: the dark pixels that are there with the caption
// and not with a blank one.
struct DrawnCaption {
    Ink ink;
    std::vector<bool> letter;  // per pixel of the control's client area
};

DrawnCaption drawnCaption(HWND control, const Capture& with) {
    const std::wstring text = windowText(control);
    SetWindowTextW(control, L" ");  // one blank keeps the caption's line, on which a check mark is centred
    const Capture without = onScreen(control);
    SetWindowTextW(control, text.c_str());
    onScreen(control);
    DrawnCaption drawn{{with.width, with.height, 0, 0, 0}, std::vector<bool>(with.pixels.size(), false)};
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (with.at(x, y) == without.at(x, y) || !letterDark(with.at(x, y))) continue;
            drawn.letter[static_cast<std::size_t>(y * with.width + x)] = true;
            drawn.ink.left = std::min(drawn.ink.left, x);
            drawn.ink.top = std::min(drawn.ink.top, y);
            drawn.ink.right = std::max(drawn.ink.right, x + 1);
            drawn.ink.bottom = std::max(drawn.ink.bottom, y + 1);
            ++drawn.ink.pixels;
        }
    if (drawn.ink.pixels == 0) drawn.ink = {};
    return drawn;
}

class Win32Driver final : public Driver {
public:
    Win32Driver() {
        win32::initialiseApplication();
        current_ = this;
        clipboardOwner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          win32::instance(), nullptr);
        hook_ = SetWindowsHookExW(WH_CBT, watchForMessageBoxes, nullptr, GetCurrentThreadId());
    }

    void start() override {
        toolkit_.reset();
        boxes_.clear();
        whileUp_ = nullptr;
        settle();
        toolkit_ = std::make_unique<win32::Win32Toolkit>(programWindows());
        startProgram(*toolkit_);
        settle();
    }

    void click(std::string_view window, std::string_view control) override {
        const auto [target, point] = underPointer(window, control);
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        settle();
    }

    void doubleClick(std::string_view window, std::string_view control) override {
        const auto [target, point] = underPointer(window, control);
        const LPARAM at = MAKELPARAM(point.x, point.y);
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(target, WM_LBUTTONUP, 0, at);
        PostMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(target, WM_LBUTTONUP, 0, at);
        settle();
    }

    void press(std::string_view window, Key key) override {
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

    void type(std::string_view window, std::string_view text) override {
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

    void paste(std::string_view window, std::string_view text) override {
        setClipboard(widen(text));
        HeldKeys control{VK_CONTROL, VK_LCONTROL};
        pressKey(window, 'V');
    }

    void cut(std::string_view window) override {
        HeldKeys control{VK_CONTROL, VK_LCONTROL};
        pressKey(window, 'X');
    }

    std::string copyAll(std::string_view window) override {
        setClipboard({});
        {
            HeldKeys control{VK_CONTROL, VK_LCONTROL};
            pressKey(window, 'A');
            pressKey(window, 'C');
        }
        return narrow(clipboard());
    }

    void closeBox(std::string_view window) override {
        // What a click on the close box sends.
        PostMessageW(nativeWindow(window).handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        settle();
    }

    void restore(std::string_view window) override {
        // What the taskbar sends when its button is clicked.
        PostMessageW(nativeWindow(window).handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        settle();
    }

    void whileNextMessageBoxIsUp(std::function<void()> whileUp) override { whileUp_ = std::move(whileUp); }
    std::vector<MessageBoxSeen> messageBoxes() override { return boxes_; }

    bool exists(std::string_view window) override { return findWindow(window) != nullptr; }
    bool visible(std::string_view window) override { return IsWindowVisible(nativeWindow(window).handle()) != 0; }
    bool visible(std::string_view window, std::string_view control) override {
        return IsWindowVisible(controlWindow(window, control)) != 0;
    }
    bool enabled(std::string_view window) override { return IsWindowEnabled(nativeWindow(window).handle()) != 0; }
    bool minimized(std::string_view window) override { return IsIconic(nativeWindow(window).handle()) != 0; }
    bool active(std::string_view window) override { return GetActiveWindow() == nativeWindow(window).handle(); }
    std::string caption(std::string_view window) override { return narrow(windowText(nativeWindow(window).handle())); }

    std::string caption(std::string_view window, std::string_view control) override {
        HWND handle = controlWindow(window, control);
        if (kindOf(window, control) == ControlKind::Label) return narrow(windowText(handle));  // no prefixes
        return shownCaption(windowText(handle));
    }

    std::string focused(std::string_view window) override {
        NativeWindow& native = nativeWindow(window);
        int index = native.focusedControl();
        // The active window's focus is the system's; an inactive window's is the one it keeps for later.
        if (GetActiveWindow() == native.handle()) index = native.indexOf(GetFocus());
        return index >= 0 ? std::string(native.description().controls[static_cast<std::size_t>(index)].name)
                          : std::string{};
    }

    int value(std::string_view window, std::string_view control) override {
        const LRESULT state = SendMessageW(controlWindow(window, control), BM_GETCHECK, 0, 0);
        switch (kindOf(window, control)) {
            case ControlKind::OptionButton: return state == BST_CHECKED ? -1 : 0;
            case ControlKind::CheckBox: return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
            default: fail("no value: " + std::string(control));
        }
    }

    std::string text(std::string_view window, std::string_view control) override {
        if (kindOf(window, control) != ControlKind::TextBox) fail("not a text box: " + std::string(control));
        return narrow(windowText(controlWindow(window, control)));  // edit controls keep "\r\n"
    }

    bool ended() override { return toolkit_ && toolkit_->hasEnded(); }

    Rect clientArea(std::string_view window) override {
        NativeWindow& native = nativeWindow(window);
        RECT client;
        GetClientRect(native.handle(), &client);
        POINT origin{0, 0};
        ClientToScreen(native.handle(), &origin);
        const UINT dpi = native.dpi();
        return {at96(origin.x, dpi), at96(origin.y, dpi), at96(client.right, dpi), at96(client.bottom, dpi)};
    }

    Rect controlArea(std::string_view window, std::string_view control) override {
        NativeWindow& native = nativeWindow(window);
        RECT area;
        GetWindowRect(controlWindow(window, control), &area);
        MapWindowPoints(nullptr, native.handle(), reinterpret_cast<POINT*>(&area), 2);
        const UINT dpi = native.dpi();
        return {at96(area.left, dpi), at96(area.top, dpi), at96(area.right - area.left, dpi),
                at96(area.bottom - area.top, dpi)};
    }

    bool hasMinimizeBox(std::string_view window) override { return (style(window) & WS_MINIMIZEBOX) != 0; }
    bool hasMaximizeBox(std::string_view window) override { return (style(window) & WS_MAXIMIZEBOX) != 0; }
    bool resizable(std::string_view window) override { return (style(window) & WS_THICKFRAME) != 0; }
    bool inTaskbar(std::string_view window) override {
        HWND handle = nativeWindow(window).handle();
        return GetWindow(handle, GW_OWNER) == nullptr && (GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0;
    }

    int inkedPixels(std::string_view window, std::string_view control) override {
        const Capture inside = pictureBox(window, control);
        int inked = 0;
        for (std::uint32_t pixel : inside.pixels) inked += pixel != inside.at(0, 0) ? 1 : 0;
        return inked;
    }

    unsigned picturePixel(std::string_view window, std::string_view control, int x, int y) override {
        return 0xFF000000u | pictureBox(window, control).at(x, y);
    }

    unsigned iconPixel(std::string_view window, int x, int y) override {
        HWND handle = nativeWindow(window).handle();
        // The title bar and the task bar show the window's own icon, or else its class's.
        auto icon = reinterpret_cast<HICON>(SendMessageW(handle, WM_GETICON, ICON_BIG, 0));
        if (icon == nullptr) icon = reinterpret_cast<HICON>(GetClassLongPtrW(handle, GCLP_HICON));
        if (icon == nullptr) fail("no icon on " + std::string(window));
        ICONINFO parts{};
        if (!GetIconInfo(icon, &parts)) fail("unreadable icon on " + std::string(window));
        const Capture colour = bitmapPixels(parts.hbmColor, 32);
        const Capture mask = bitmapPixels(parts.hbmMask, 32);
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        // A 256-colour icon is transparent where its AND mask is set.
        const bool transparent = mask.at(x, y) != 0;
        return (transparent ? 0u : 0xFF000000u) | colour.at(x, y);
    }

    int textRows(std::string_view window, std::string_view control) override {
        return static_cast<int>(SendMessageW(controlWindow(window, control), EM_GETLINECOUNT, 0, 0));
    }

    // Both what the font's metrics promise and what the pixels drawn cover must fit: under Wine a few
    // fonts draw a pixel or two wider than their metrics say.
    std::string fitProblem(std::string_view window, std::string_view control) override {
        HWND handle = controlWindow(window, control);
        const ControlKind kind = kindOf(window, control);
        RECT client;
        GetClientRect(handle, &client);
        RECT outer;
        GetWindowRect(handle, &outer);
        const int outerWidth = outer.right - outer.left;
        const std::wstring text = windowText(handle);
        auto font = reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0));
        HDC dc = GetDC(handle);
        HGDIOBJ oldFont = SelectObject(dc, font);
        const int markRoom = kind == ControlKind::CheckBox || kind == ControlKind::OptionButton
                                 ? markAndGap(handle, dc, kind)
                                 : 0;
        auto tooWide = [](int needed, int room) {
            return "needs " + std::to_string(needed) + " px, has " + std::to_string(room);
        };
        std::string problem;
        // One line, as buttons and frame titles draw their captions ('&&' is one '&').
        auto oneLine = [&](int room, int extra) {
            RECT used{0, 0, 0, 0};
            DrawTextW(dc, text.c_str(), -1, &used, DT_CALCRECT | DT_SINGLELINE);
            const Ink ink = inkOf(font, text, DT_SINGLELINE, room, client.bottom);
            const int needed = std::max<int>(used.right, ink.right) + extra;
            if (needed > room + extra || ink.left < 0) return tooWide(needed, room + extra);
            const int high = std::max<int>(used.bottom, ink.bottom);
            if (high > client.bottom) return tooWide(high, client.bottom) + " high";
            return std::string{};
        };
        switch (kind) {
            case ControlKind::PushButton:
                problem = oneLine(outerWidth - 8, 8);
                break;
            case ControlKind::CheckBox:
            case ControlKind::OptionButton:
                // The caption goes beside the check mark and its gap, as the control draws it.
                problem = oneLine(client.right - markRoom, 0);
                break;
            case ControlKind::Frame:
                problem = oneLine(client.right - 14, 14);  // inset, padding on both sides, the right edge
                break;
            case ControlKind::Label: {
                const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
                const UINT align = (style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                                   : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                                       : DT_LEFT;
                const UINT format = align | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
                RECT used{0, 0, client.right, 0};
                DrawTextW(dc, text.c_str(), -1, &used, format | DT_CALCRECT);
                const Ink ink = inkOf(font, text, format, client.right, client.bottom);
                const int wide = std::max<int>(used.right, ink.right);
                const int high = std::max<int>(used.bottom, ink.bottom);
                if (wide > client.right || ink.left < 0) problem = tooWide(wide, client.right);
                else if (high > client.bottom) problem = tooWide(high, client.bottom) + " high";
                break;
            }
            default:
                break;
        }
        SelectObject(dc, oldFont);
        ReleaseDC(handle, dc);
        if (problem.empty() && !text.empty() && kind != ControlKind::TextBox && kind != ControlKind::PictureBox)
            problem = drawnProblem(handle, kind, text, font);
        return problem;
    }

    // What the control really draws: every letter of its caption (as many dark pixels as the caption has
    // when drawn with room to spare) inside the room the control leaves for it, and, on a control that
    // takes the focus, not one of them changed by the focus rectangle.
    static std::string drawnProblem(HWND handle, ControlKind kind, const std::wstring& text, HFONT font) {
        // First without the focus, which the window's first control holds when it opens.
        HWND before = GetFocus();
        if (before == handle) SetFocus(nullptr);
        const Capture with = onScreen(handle);
        const DrawnCaption drawn = drawnCaption(handle, with);
        if (before == handle) SetFocus(handle);
        UINT format = DT_SINGLELINE;
        if (kind == ControlKind::Label) {
            const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
            format = ((style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                      : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                          : DT_LEFT) |
                     DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
        }
        const Ink whole = inkOf(font, text, format, with.width, with.height);
        if (drawn.ink.pixels < whole.pixels)
            return "draws " + std::to_string(drawn.ink.pixels) + " of the caption's " + std::to_string(whole.pixels) +
                   " letter pixels";
        RECT room{0, 0, with.width, with.height};
        switch (kind) {
            case ControlKind::PushButton:
                InflateRect(&room, -3, -3);  // the bevel, and the default button's dark outline
                break;
            case ControlKind::CheckBox:
            case ControlKind::OptionButton:
                room.left = MulDiv(13, static_cast<int>(win32::dpiOf(handle)), 96);  // clear of the mark
                break;
            case ControlKind::Frame:
                room.right -= 3;  // the etched right edge and a pixel of air
                break;
            default:
                break;
        }
        const Ink& ink = drawn.ink;
        if (ink.left < room.left || ink.right > room.right || ink.top < room.top || ink.bottom > room.bottom)
            return "letters at x " + std::to_string(ink.left) + ".." + std::to_string(ink.right) + ", y " +
                   std::to_string(ink.top) + ".." + std::to_string(ink.bottom) + ", outside the room at x " +
                   std::to_string(room.left) + ".." + std::to_string(room.right) + ", y " + std::to_string(room.top) +
                   ".." + std::to_string(room.bottom);
        if (kind != ControlKind::PushButton && kind != ControlKind::CheckBox && kind != ControlKind::OptionButton)
            return {};
        // The same control with the focus, its cue shown as after a key press.
        SetFocus(handle);
        SendMessageW(GetAncestor(handle, GA_ROOT), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        const Capture focused = onScreen(handle);
        if (before != nullptr && before != handle) SetFocus(before);
        onScreen(handle);
        if (focused.pixels.size() != with.pixels.size()) return "changes size with the focus";
        // The focus rectangle is what the focus changed; its sides must leave every letter between them
        // (its top and bottom run along the caption's line, as the system draws them).
        int focusLeft = focused.width, focusRight = -1;
        for (int y = 0; y < focused.height; ++y)
            for (int x = 0; x < focused.width; ++x)
                if (focused.at(x, y) != with.at(x, y)) {
                    focusLeft = std::min(focusLeft, x);
                    focusRight = std::max(focusRight, x);
                }
        if (focusRight < 0) return "shows no focus rectangle";
        if (ink.left <= focusLeft || ink.right - 1 >= focusRight)
            return "with the focus, letters at x " + std::to_string(ink.left) + ".." + std::to_string(ink.right) +
                   " are not inside the focus rectangle's sides at x " + std::to_string(focusLeft) + " and " +
                   std::to_string(focusRight);
        return {};
    }

    void screenshot(std::string_view window, const std::string& path) override {
        HWND handle = nativeWindow(window).handle();
        RECT outer;
        GetWindowRect(handle, &outer);
        const Capture shot = capture(outer.right - outer.left, outer.bottom - outer.top, [&](HDC memory) {
            HDC source = GetWindowDC(handle);
            BitBlt(memory, 0, 0, outer.right - outer.left, outer.bottom - outer.top, source, 0, 0, SRCCOPY);
            ReleaseDC(handle, source);
        });
        if (!writePng(path, shot.width, shot.height, shot.pixels)) fail("cannot write " + path);
    }

private:
    // Every message posted so far and everything it caused, until the queue stays empty.
    static void settle() {
        for (int quiet = 0; quiet < 2;) {
            MSG message;
            bool any = false;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                any = true;
                if (message.message != WM_QUIT) win32::dispatch(message);
            }
            if (any) {
                quiet = 0;
                continue;
            }
            if (MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT) ++quiet;
        }
    }

    NativeWindow* findWindow(std::string_view name) const {
        if (!toolkit_) return nullptr;
        const WindowRegistry& windows = toolkit_->registry();
        for (int slot = 0; slot < windows.size(); ++slot)
            if (windows.description(slot).name == name) return toolkit_->existing(slot);
        return nullptr;
    }

    NativeWindow& nativeWindow(std::string_view name) const {
        NativeWindow* window = findWindow(name);
        if (window == nullptr) fail("no window " + std::string(name));
        return *window;
    }

    int controlIndex(std::string_view window, std::string_view control) const {
        const WindowDescription& description = nativeWindow(window).description();
        for (std::size_t i = 0; i < description.controls.size(); ++i)
            if (description.controls[i].name == control) return static_cast<int>(i);
        fail("no control " + std::string(control) + " in " + std::string(window));
    }

    HWND controlWindow(std::string_view window, std::string_view control) const {
        return nativeWindow(window).controlAt(controlIndex(window, control));
    }

    ControlKind kindOf(std::string_view window, std::string_view control) const {
        return nativeWindow(window).description().controls[static_cast<std::size_t>(controlIndex(window, control))].kind;
    }

    DWORD style(std::string_view window) const {
        return static_cast<DWORD>(GetWindowLongPtrW(nativeWindow(window).handle(), GWL_STYLE));
    }

    // Where a mouse aimed at the control's centre lands: the uppermost shown control at that point.
    std::pair<HWND, POINT> underPointer(std::string_view window, std::string_view control) const {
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
    HWND focusTarget(std::string_view window) const {
        NativeWindow& native = nativeWindow(window);
        if (GetActiveWindow() == native.handle()) {
            HWND focus = GetFocus();
            if (focus != nullptr && (focus == native.handle() || IsChild(native.handle(), focus))) return focus;
        }
        const int index = native.focusedControl();
        return index >= 0 ? native.controlAt(index) : native.handle();
    }

    // A key goes down and up again; the keyboard's character for it comes from TranslateMessage.
    void pressKey(std::string_view window, UINT key) {
        const bool extended = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
        const UINT scan = MapVirtualKeyW(key, 0);  // MAPVK_VK_TO_VSC
        const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? 1 << 24 : 0);
        const LPARAM up = down | (1 << 30) | static_cast<LPARAM>(0x80000000u);
        HWND target = focusTarget(window);
        PostMessageW(target, WM_KEYDOWN, key, down);
        PostMessageW(target, WM_KEYUP, key, up);
        settle();
    }

    void setClipboard(const std::wstring& text) {
        if (!OpenClipboard(clipboardOwner_)) fail("clipboard busy");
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

    std::wstring clipboard() {
        std::wstring text;
        if (!OpenClipboard(clipboardOwner_)) fail("clipboard busy");
        if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* data = static_cast<const wchar_t*>(GlobalLock(memory))) {
                text = data;
                GlobalUnlock(memory);
            }
        }
        CloseClipboard();
        return text;
    }

    // The inside of a picture box as the box paints itself.
    Capture pictureBox(std::string_view window, std::string_view control) const {
        if (kindOf(window, control) != ControlKind::PictureBox) fail("not a picture box: " + std::string(control));
        HWND handle = controlWindow(window, control);
        RECT inside;
        GetClientRect(handle, &inside);
        return capture(inside.right, inside.bottom, [&](HDC memory) { PrintWindow(handle, memory, PW_CLIENTONLY); });
    }

    static Capture bitmapPixels(HBITMAP bitmap, int size) {
        return capture(size, size, [&](HDC memory) {
            HDC source = CreateCompatibleDC(memory);
            HGDIOBJ old = SelectObject(source, bitmap);
            BitBlt(memory, 0, 0, size, size, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        });
    }

    // The room a check box or option button gives its check mark and the gap before the caption: the
    // theme's part size and gap when the control is themed, the classic mark and half a digit otherwise.
    static int markAndGap(HWND control, HDC dc, ControlKind kind) {
        if (HTHEME theme = GetWindowTheme(control)) {
            SIZE mark{};
            const int part = kind == ControlKind::OptionButton ? BP_RADIOBUTTON : BP_CHECKBOX;
            if (FAILED(GetThemePartSize(theme, dc, part, 1, nullptr, TS_DRAW, &mark))) mark.cx = 13;
            return mark.cx + 6;
        }
        INT digit = 0;
        GetCharWidthW(dc, L'0', L'0', &digit);
        return MulDiv(12, static_cast<int>(win32::dpiOf(control)), 96) + 1 + digit / 2 + 1;
    }

    // The title as the title bar draws it: its letters (in the caption text colour) as wide as the title
    // is in the caption font, and clear of the close box.
    static std::string titleProblem(HWND box) {
        RedrawWindow(box, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        RECT outer;
        GetWindowRect(box, &outer);
        const int width = outer.right - outer.left;
        const UINT dpi = win32::dpiOf(box);
        const int frame = win32::systemMetric(SM_CXDLGFRAME, dpi), top = win32::systemMetric(SM_CYDLGFRAME, dpi);
        const int bar = win32::systemMetric(SM_CYCAPTION, dpi);
        const Capture shot = capture(width, top + bar, [&](HDC memory) {
            HDC source = GetWindowDC(box);
            BitBlt(memory, 0, 0, width, top + bar, source, 0, 0, SRCCOPY);
            ReleaseDC(box, source);
        });
        const COLORREF textColour = GetSysColor(GetForegroundWindow() == box ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
        auto inTextColour = [&](std::uint32_t pixel) {
            return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - GetRValue(textColour)) < 48 &&
                   std::abs(static_cast<int>((pixel >> 8) & 0xFF) - GetGValue(textColour)) < 48 &&
                   std::abs(static_cast<int>(pixel & 0xFF) - GetBValue(textColour)) < 48;
        };
        const int closeLeft = width - frame - win32::systemMetric(SM_CXSIZE, dpi);
        int left = width, right = -1;
        for (int y = top; y < top + bar - 1; ++y)
            for (int x = frame; x < closeLeft; ++x)
                if (inTextColour(shot.at(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
        const std::wstring title = windowText(box);
        const Ink whole = inkOf(captionFont, title, DT_SINGLELINE | DT_NOPREFIX, width, bar);
        DeleteObject(captionFont);
        if (right < 0) return "no title drawn";
        const int drawn = right - left + 1, needed = whole.right - whole.left;
        if (drawn < needed - 1)
            return "title drawn " + std::to_string(drawn) + " px wide of " + std::to_string(needed);
        if (right >= closeLeft - 1) return "title runs into the close box";
        return {};
    }

    // A message box is read and dismissed from within its own modal loop: a timer set when it is
    // activated fires there.
    static LRESULT CALLBACK watchForMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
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

    static void CALLBACK handleMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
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

    void readAndDismiss(HWND box) {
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

    static inline Win32Driver* current_ = nullptr;
    std::unique_ptr<win32::Win32Toolkit> toolkit_;
    std::vector<MessageBoxSeen> boxes_;
    std::function<void()> whileUp_;
    HWND box_ = nullptr;
    HWND clipboardOwner_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace

Driver& driver() {
    static Win32Driver* instance = new Win32Driver;
    return *instance;
}

}  // namespace zoddle::testing
