#include <windows.h>

#include "toolkit/event_loop.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/toolkit.h"

namespace zoddle {

int runEventLoop(const WindowRegistry& windows, void (*start)(WindowToolkit&)) {
    win32::initialiseApplication();
    win32::Win32Toolkit toolkit(windows);
    toolkit.setOnEnded([] { PostQuitMessage(0); });
    try {
        start(toolkit);
    } catch (const ProgramEnded&) {
        return 0;
    }
    // Keys are handled by the windows themselves (see native_window.cpp), not by IsDialogMessage.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) win32::dispatch(message);
    return 0;
}

}  // namespace zoddle
