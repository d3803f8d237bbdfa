#pragma once

class QWidget;
struct _XDisplay;  // Xlib's Display

namespace zoddle::qt {

// The application's own X11 connection, or nullptr on another platform.
_XDisplay* x11Display();

// Tells an X11 window manager what the frame of a top-level window offers: a border and a title bar with
// the system menu, moving and the close box; no resizing (the window has a fixed size), no minimize box
// and no maximize box. Qt's own hints claim resizing and resize handles for every titled window, fixed
// size or not. Call before the window is mapped (the window manager reads the hints when it takes the
// window on); does nothing on other platforms.
void announceFixedFrame(QWidget& window);

// Asks an X11 window manager to leave a window without a taskbar button of its own out of taskbars and
// pagers (_NET_WM_STATE_SKIP_TASKBAR), which Qt says of no window; keeps the states already asked for.
// Call each time before the window is mapped: the window manager reads the state as it takes the window
// on and drops it when the window is withdrawn. Does nothing on other platforms.
void announceNoTaskbarButton(QWidget& window);

}  // namespace zoddle::qt
