#include "tests/driver/win32/screen_capture.h"

namespace zoddle::testing {

Capture capture(int width, int height, const std::function<void(HDC)>& paint) {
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

}  // namespace zoddle::testing
