#pragma once

class QWidget;

namespace zoddle::qt {

// Moves a window about to be shown for the first time onto the work area of its screen where the place
// its table gives would leave part of it off (keepOnScreen), counting the window manager's frame and
// title bar. A window that lies on the work area where it stands stays there.
void keepOnScreen(QWidget& window);

}  // namespace zoddle::qt
