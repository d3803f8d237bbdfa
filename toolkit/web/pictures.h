// The program's pictures: the icons are served beside the page in the format they were drawn in and
// drawn by the browser; the portrait metafile is carried in the program and decoded by our own decoder.
#pragma once

#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle::web {

// The address of an icon's file beside the page ("" for Picture::None and for the portrait).
std::string_view pictureUrl(Picture picture);
// Paints the decoded portrait into the picture box, unscaled from its top-left corner.
void drawPortrait(int slot, int index);

}  // namespace zoddle::web
