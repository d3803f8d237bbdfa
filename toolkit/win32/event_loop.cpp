#include <windows.h>

#include <string>

#include "toolkit/event_loop.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/toolkit.h"

namespace zoddle {
namespace {

// Whether the program's windows could be made. Under Wine with no display to show windows on, every
// top-level window fails to be created, and the program would wait in its loop for input that can never
// come. Asked once the main window has been shown: a window of this thread exists only if it was made.
BOOL CALLBACK noteWindow(HWND, LPARAM seen) {
    *reinterpret_cast<bool*>(seen) = true;
    return FALSE;  // one is enough
}

bool windowsWereMade() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), noteWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// One line on the standard error, for whoever started the program from a shell.
void sayNoDisplay() {
    std::string line = "Zoddle 32: no display could be opened";
    if (underWine()) {
        wchar_t display[256] = {};
        const DWORD length = GetEnvironmentVariableW(L"DISPLAY", display, 256);
        line += length == 0 || length >= 256 ? std::string(": DISPLAY (X11) is not set")
                                             : ": the X11 display '" + win32::narrow(display) + "' did not answer";
    }
    line += "\n";
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE)
        WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

int runEventLoop(const WindowRegistry& windows, void (*start)(WindowToolkit&)) {
    win32::initialiseApplication();
    win32::Win32Toolkit toolkit(windows);
    toolkit.setOnEnded([] { PostQuitMessage(0); });
    try {
        start(toolkit);
    } catch (const ProgramEnded&) {
        return 0;
    }
    if (!windowsWereMade()) {
        sayNoDisplay();
        return 1;
    }
    // Keys are handled by the windows themselves (see native_window.cpp), not by IsDialogMessage.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) win32::dispatch(message);
    return 0;
}

}  // namespace zoddle
