// A connection of its own to the display, apart from the program's: what it waits for is the window
// manager's, and Qt's connection is left alone. Xlib lives only in this file (its macros clash with Qt's
// names).
#include "tests/qt/window_manager_sync.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace zoddle::testing {
namespace {

struct Asker {
    Display* display = XOpenDisplay(nullptr);
    // Never mapped: the window manager answers for it as for any window it does not manage yet.
    Window window = display != nullptr
                        ? XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
                        : 0;
    Atom request = display != nullptr ? XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False) : 0;
    Atom extents = display != nullptr ? XInternAtom(display, "_NET_FRAME_EXTENTS", False) : 0;

    Asker() {
        if (display != nullptr) XSelectInput(display, window, PropertyChangeMask);
    }
};

}  // namespace

bool windowManagerCaughtUp(int milliseconds) {
    static Asker asker;
    Display* display = asker.display;
    if (display == nullptr) return false;
    // Answers to earlier questions are not this one's.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent stale;
        XNextEvent(display, &stale);
    }
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = asker.window;
    ask.xclient.message_type = asker.request;
    ask.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    XFlush(display);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == asker.extents) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

}  // namespace zoddle::testing
