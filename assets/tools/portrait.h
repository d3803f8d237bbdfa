// The portrait: a cartoon programmer, head and shoulders, with glasses, on a plain background, as the
// pixels of an 86 x 61 bitmap. A few colours are flat on purpose so that tests can find them: the
// background (every corner), the jumper (bottom middle) and the name badge on the viewer's right.
#pragma once

#include "assets/tools/bytes.h"

namespace zoddle::draw {

constexpr int kPortraitWidth = 86;
constexpr int kPortraitHeight = 61;

// The portrait's rows, bottom-up, as blue-green-red (and a zero fourth byte at 32 bits), rows padded to 4.
Bytes portraitPixels(int bitCount, bool topDown);

}  // namespace zoddle::draw
