// The program's pictures: the icons are served beside the page in the format they were drawn in and
// drawn by the browser; the portrait metafile is carried in the program and decoded by our own decoder.
#pragma once

#include "toolkit/window_description.h"

namespace zoddle::web {

// Paints the decoded portrait into the picture box, unscaled from its top-left corner.
void drawPortrait(int slot, int index);

}  // namespace zoddle::web
