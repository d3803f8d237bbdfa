#pragma once

class QWidget;

namespace zoddle::qt {

// Moves a window about to be shown for the first time onto the work area of its screen where the place
// its table gives would leave part of it off (keepOnScreen), counting the window manager's frame and
// title bar. A window that lies on the work area where it stands stays there.
void keepOnScreen(QWidget& window);

// Places a message box about to be shown in the middle of the work area of the screen the window that
// opened it is on (the main screen when none did), its frame and title bar counted, as Windows places one:
// not over the window that opened it.
void centreOnWorkArea(QWidget& box, const QWidget* opener);

}  // namespace zoddle::qt
