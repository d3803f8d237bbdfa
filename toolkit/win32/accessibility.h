// What a screen reader reads of a window: its client area as an IAccessible (oleacc), answered to
// WM_GETOBJECT. The controls with their roles, names (captions, what a picture shows), states and the
// action each offers in place of the mouse; the option buttons on a frame as its group; everything in
// reading order (toolkit/reading_order.h). oleacc, ole32 and oleaut32 are loaded only once a client asks.
#pragma once

#include <windows.h>

namespace zoddle::win32 {

class NativeWindow;

// The answer to WM_GETOBJECT: the client area's object for OBJID_CLIENT, 0 (the system's own) otherwise.
LRESULT answerObjectRequest(NativeWindow& window, WPARAM wParam, LPARAM lParam);

}  // namespace zoddle::win32
