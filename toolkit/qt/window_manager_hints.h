#pragma once

class QWidget;

namespace zoddle::qt {

// Tells an X11 window manager what the frame of a top-level window offers: a border and a title bar with
// the system menu, moving and the close box; no resizing (the window has a fixed size), no minimize box
// and no maximize box. Qt's own hints claim resizing and resize handles for every titled window, fixed
// size or not. Call before the window is mapped (the window manager reads the hints when it takes the
// window on); does nothing on other platforms.
void announceFixedFrame(QWidget& window);

}  // namespace zoddle::qt
