// The program's pictures, stored as Qt resources in the formats they were drawn in, each decoded once.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "toolkit/window_description.h"

namespace zoddle::qt {

const QPixmap& pixmapFor(Picture picture);  // a null pixmap for Picture::None
const QIcon& iconFor(Picture picture);

}  // namespace zoddle::qt
