#include "tests/driver/win32/win32_driver.h"

#include <cstdint>

#include "assets/tools/png_file.h"

namespace zoddle::testing::win32_driver {

int Win32Driver::inkedPixels(std::string_view window, std::string_view control) {
    const Capture inside = pictureBox(window, control);
    int inked = 0;
    for (std::uint32_t pixel : inside.pixels) inked += pixel != inside.at(0, 0) ? 1 : 0;
    return inked;
}

unsigned Win32Driver::picturePixel(std::string_view window, std::string_view control, int x, int y) {
    return 0xFF000000u | pictureBox(window, control).at(x, y);
}

unsigned Win32Driver::iconPixel(std::string_view window, int x, int y) {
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

// Read from the screen's device context, not the window's: under Wine that is the X server's picture of
// the desktop where the client area lies. Wine hands what a window painted on to the X server on its own
// time, so the screen is waited for until it shows what the window's own surface holds (at once, unless
// the machine is busy); the limit only bounds a screen that never does, which the caller then sees.
ScreenPixels Win32Driver::clientOnScreen(std::string_view window) {
    HWND handle = nativeWindow(window).handle();
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    settle();
    RECT client;
    GetClientRect(handle, &client);
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    auto read = [&](HWND from, int x, int y) {
        return capture(client.right, client.bottom, [&](HDC memory) {
            HDC source = GetDC(from);
            BitBlt(memory, 0, 0, client.right, client.bottom, source, x, y, SRCCOPY);
            ReleaseDC(from, source);
        });
    };
    const Capture painted = read(handle, 0, 0);
    Capture shown = read(nullptr, origin.x, origin.y);
    for (const DWORD began = GetTickCount(); shown.pixels != painted.pixels && GetTickCount() - began < 30000;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);  // Wine's own work goes on meanwhile
        settle();
        shown = read(nullptr, origin.x, origin.y);
    }
    return {shown.width, shown.height, std::vector<unsigned>(shown.pixels.begin(), shown.pixels.end())};
}

void Win32Driver::screenshot(std::string_view window, const std::string& path) {
    HWND handle = nativeWindow(window).handle();
    RECT outer;
    GetWindowRect(handle, &outer);
    const Capture shot = capture(outer.right - outer.left, outer.bottom - outer.top, [&](HDC memory) {
        HDC source = GetWindowDC(handle);
        BitBlt(memory, 0, 0, outer.right - outer.left, outer.bottom - outer.top, source, 0, 0, SRCCOPY);
        ReleaseDC(handle, source);
    });
    std::vector<std::uint8_t> rgb;
    rgb.reserve(shot.pixels.size() * 3);
    for (std::uint32_t pixel : shot.pixels) {
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    if (!png::write(path, shot.width, shot.height, 3, rgb.data())) fail("cannot write " + path);
}

// The caret is this thread's (the program runs on it): hidden once more than shown, it stays hidden while
// the edit control hides and shows it around its own painting.
void Win32Driver::hideCaret(std::string_view window) {
    nativeWindow(window);  // the window exists
    HideCaret(nullptr);
    settle();
}

// The inside of a picture box as the box paints itself.
Capture Win32Driver::pictureBox(std::string_view window, std::string_view control) const {
    if (kindOf(window, control) != ControlKind::PictureBox) fail("not a picture box: " + std::string(control));
    HWND handle = controlWindow(window, control);
    RECT inside;
    GetClientRect(handle, &inside);
    return capture(inside.right, inside.bottom, [&](HDC memory) { PrintWindow(handle, memory, PW_CLIENTONLY); });
}

Capture Win32Driver::bitmapPixels(HBITMAP bitmap, int size) {
    return capture(size, size, [&](HDC memory) {
        HDC source = CreateCompatibleDC(memory);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(memory, 0, 0, size, size, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    });
}

}  // namespace zoddle::testing::win32_driver
