// One native control per kind of control, set up from its description, and the picture box, which
// Windows does not have.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle::win32 {

// Control identifiers: the control's place in its description plus this. Dialog code gives 1 and 2
// (IDOK, IDCANCEL) a meaning of their own, so no control may have them.
inline constexpr int kFirstControlId = 100;

// A paste into the text box: the clipboard's text read on a thread of its own and waited for at most a
// second, at most `limit` units of it, put in place of the selection cut to what fits.
void paste(HWND box, std::size_t limit);

// Captions carry no access keys: an '&' is shown as itself.
std::wstring literalCaption(std::string_view text);

// A stored colour as Windows draws it (system colours resolved now).
COLORREF resolveColor(StoredColor color);
// A brush of that colour, kept for the rest of the run.
HBRUSH brushFor(StoredColor color);

// Creates the control, shown, as a child of parent, with its design values, where it stands: place is
// its rectangle in the parent's client area, in pixels. A picture box tells its parent of a double-click
// with WM_COMMAND and STN_DBLCLK; the other kinds notify as Windows' own controls do.
HWND createControl(const ControlDescription& control, HWND parent, int id, const RECT& place);

// A push button that has a BackColor of its own is drawn by its owner: the classic raised face, in
// that colour; with the default look, inside the one-pixel window-frame border a default button has.
bool isOwnerDrawn(const ControlDescription& control);
void drawOwnerDrawnButton(const DRAWITEMSTRUCT& item, StoredColor face, bool defaultLook);

LRESULT CALLBACK pictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace zoddle::win32
