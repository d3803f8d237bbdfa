// The Win32 driver: input is posted as the messages a mouse and a keyboard produce (to the control under
// the pointer, or to the window's focused control) and runs through the backend's own window procedures
// and the same message handling as the program's loop; what a user sees is read from the native windows.
// Its parts: driver.cpp starts the program and reads back what windows and controls show, input.cpp
// the mouse, the keys and the clipboard, drawn_pixels.cpp pictures and screenshots, text_fit.cpp whether
// every text fits where it is drawn, message_boxes.cpp reads and dismisses message boxes.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/driver/win32/screen_capture.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/native_window.h"
#include "toolkit/win32/toolkit.h"

namespace zoddle::testing::win32_driver {

using win32::narrow;
using win32::NativeWindow;
using win32::widen;

[[noreturn]] void fail(const std::string& what);
std::wstring windowText(HWND window);
std::wstring className(HWND window);
// A caption as the user reads it: "&&" is a literal '&', a single '&' marks an access key.
std::string shownCaption(const std::wstring& caption);
// Pixels at 96 dpi, whatever the window's DPI.
int at96(int pixels, UINT dpi);

class Win32Driver final : public Driver {
public:
    Win32Driver();
    void start() override;
    void click(std::string_view window, std::string_view control) override;
    void doubleClick(std::string_view window, std::string_view control) override;
    void rightDoubleClick(std::string_view window, std::string_view control) override;
    void press(std::string_view window, Key key) override;
    void type(std::string_view window, std::string_view text) override;
    void paste(std::string_view window, std::string_view text) override;
    void cut(std::string_view window) override;
    std::string copyAll(std::string_view window) override;
    void closeBox(std::string_view window) override;
    void restore(std::string_view window) override;
    void whileNextMessageBoxIsUp(std::function<void()> whileUp) override { whileUp_ = std::move(whileUp); }
    std::vector<MessageBoxSeen> messageBoxes() override { return boxes_; }
    bool exists(std::string_view window) override { return findWindow(window) != nullptr; }
    bool visible(std::string_view window) override { return IsWindowVisible(nativeWindow(window).handle()) != 0; }
    bool visible(std::string_view window, std::string_view control) override;
    bool enabled(std::string_view window) override { return IsWindowEnabled(nativeWindow(window).handle()) != 0; }
    bool minimized(std::string_view window) override { return IsIconic(nativeWindow(window).handle()) != 0; }
    bool active(std::string_view window) override { return GetActiveWindow() == nativeWindow(window).handle(); }
    std::string caption(std::string_view window) override { return narrow(windowText(nativeWindow(window).handle())); }
    std::string caption(std::string_view window, std::string_view control) override;
    std::string focused(std::string_view window) override;
    std::string defaultLook(std::string_view window) override;
    int value(std::string_view window, std::string_view control) override;
    std::string text(std::string_view window, std::string_view control) override;
    bool ended() override { return toolkit_ && toolkit_->hasEnded(); }
    Rect clientArea(std::string_view window) override;
    Rect controlArea(std::string_view window, std::string_view control) override;
    bool hasMinimizeBox(std::string_view window) override { return (style(window) & WS_MINIMIZEBOX) != 0; }
    bool hasMaximizeBox(std::string_view window) override { return (style(window) & WS_MAXIMIZEBOX) != 0; }
    bool resizable(std::string_view window) override { return (style(window) & WS_THICKFRAME) != 0; }
    bool inTaskbar(std::string_view window) override;
    int inkedPixels(std::string_view window, std::string_view control) override;
    unsigned picturePixel(std::string_view window, std::string_view control, int x, int y) override;
    unsigned iconPixel(std::string_view window, int x, int y) override;
    int textRows(std::string_view window, std::string_view control) override;
    std::string fitProblem(std::string_view window, std::string_view control) override;
    static std::string drawnProblem(HWND handle, ControlKind kind, const std::wstring& text, HFONT font);
    ScreenPixels clientOnScreen(std::string_view window) override;
    void screenshot(std::string_view window, const std::string& path) override;
    void hideCaret(std::string_view window) override;
    // Handles every message posted to this thread so far and everything it caused (input a test sent
    // on its own, such as SendInput or a key the driver has no name for).
    static void settle();

private:
    NativeWindow* findWindow(std::string_view name) const;
    NativeWindow& nativeWindow(std::string_view name) const;
    int controlIndex(std::string_view window, std::string_view control) const;
    HWND controlWindow(std::string_view window, std::string_view control) const;
    ControlKind kindOf(std::string_view window, std::string_view control) const;
    DWORD style(std::string_view window) const;
    std::pair<HWND, POINT> underPointer(std::string_view window, std::string_view control) const;
    HWND focusTarget(std::string_view window) const;
    void pressKey(std::string_view window, UINT key);
    void setClipboard(const std::wstring& text);
    std::wstring clipboard();
    Capture pictureBox(std::string_view window, std::string_view control) const;
    static Capture bitmapPixels(HBITMAP bitmap, int size);
    static int markAndGap(HWND control, HDC dc, ControlKind kind);
    static std::string titleProblem(HWND box);
    static LRESULT CALLBACK watchForMessageBoxes(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK handleMessageBox(HWND, UINT, UINT_PTR timer, DWORD);
    void readAndDismiss(HWND box);

    static inline Win32Driver* current_ = nullptr;
    std::unique_ptr<win32::Win32Toolkit> toolkit_;
    std::vector<MessageBoxSeen> boxes_;
    std::function<void()> whileUp_;
    HWND box_ = nullptr;
    HWND clipboardOwner_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace zoddle::testing::win32_driver
