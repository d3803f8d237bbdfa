// Process-wide parts of the Win32 build: the window classes, the common controls, the dialog font, the
// DPI helpers that work from Windows 7 on, and the one way a message is handled.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace zoddle::win32 {

inline constexpr wchar_t kWindowClass[] = L"ZoddleWindow";
inline constexpr wchar_t kPictureBoxClass[] = L"ZoddlePictureBox";

// Registers the window classes and loads the common controls; safe to call more than once.
void initialiseApplication();

HINSTANCE instance();

// Dots per inch of the window (of the system for nullptr), 96 when the system cannot tell.
UINT dpiOf(HWND window);
// The window rectangle around a client rectangle, at the given DPI.
RECT windowRectFor(const RECT& client, DWORD style, DWORD exStyle, UINT dpi);
int systemMetric(int index, UINT dpi);

// The resource numbers of the faces the program carries (RCDATA, zoddle.rc): the dialog face, and Marlett
// for the symbols of the title bar's buttons.
inline constexpr int kDialogFaceResource = 301;
inline constexpr int kTitleBarSymbolsResource = 302;

// The font of every control, at the given DPI (see application.cpp); the caller owns it.
HFONT createDialogFont(UINT dpi);

// A message from any loop: translated, then dispatched to its window procedure.
void dispatch(const MSG& message);

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Window procedures must let no exception out: the system's frames between DispatchMessage and the
// procedure cannot unwind. Whatever escapes the body gives `failed`.
template <class Body>
LRESULT guarded(Body&& body, LRESULT failed = 0) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

}  // namespace zoddle::win32
