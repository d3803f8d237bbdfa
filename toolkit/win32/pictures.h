// The program's pictures, stored as Windows resources in the formats they were drawn in (icons, and the
// portrait as a placeable metafile), each decoded once and kept for the rest of the run.
#pragma once

#include <windows.h>

#include "toolkit/window_description.h"

namespace zoddle::win32 {

HICON iconFor(Picture picture);       // 32 x 32 as drawn; nullptr for the portrait and for Picture::None
HICON smallIconFor(Picture picture);  // at the system's small-icon size, for title bars
// Draws the picture with its top-left corner at (x, y), at its own size at 96 dpi and blown up in
// proportion on a denser screen, each of its pixels a hard-edged block (pixel art is never smoothed);
// clipping is the caller's.
void drawPicture(HDC dc, Picture picture, int x, int y, UINT dpi);

}  // namespace zoddle::win32
