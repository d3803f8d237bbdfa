// Waiting for the window manager of the display to have handled everything the X server sent it so far.
#pragma once

namespace zoddle::testing {

// Asks the window manager a question it answers in turn with the other events it was sent, the frame
// extents an unmanaged window would get (_NET_REQUEST_FRAME_EXTENTS), and waits for the answer: once it is
// there, the window manager has handled every event the X server had queued for it before, such as a
// click, a window taking the focus or a request to activate one, and what it drew in answer is on the
// screen. False when no answer came within `milliseconds`.
bool windowManagerCaughtUp(int milliseconds);

}  // namespace zoddle::testing
