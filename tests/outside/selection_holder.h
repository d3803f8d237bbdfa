// Another client of the display that holds the clipboard (and, if asked, the primary selection) with a
// text, answers whoever asks for it, and lets go by going away: its connection closes, and the server
// forgets that it held anything. The outside user and the outside driver hold the clipboard with it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <initializer_list>
#include <string>

namespace zoddle::testing {

class SelectionHolder {
public:
    SelectionHolder() = default;
    SelectionHolder(const SelectionHolder&) = delete;
    SelectionHolder& operator=(const SelectionHolder&) = delete;
    ~SelectionHolder() { drop(); }

    // Takes the selections with the text, on a connection of its own (false: the display is not there).
    bool take(const std::string& text, bool primaryToo = false) {
        drop();
        connection_ = XOpenDisplay(nullptr);
        if (connection_ == nullptr) return false;
        text_ = text;
        window_ = XCreateSimpleWindow(connection_, DefaultRootWindow(connection_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(connection_, XInternAtom(connection_, "CLIPBOARD", False), window_, CurrentTime);
        if (primaryToo) XSetSelectionOwner(connection_, XA_PRIMARY, window_, CurrentTime);
        XSync(connection_, False);
        return true;
    }
    void drop() {
        if (connection_ != nullptr) XCloseDisplay(connection_);
        connection_ = nullptr;
    }
    bool holding() const { return connection_ != nullptr; }
    Window window() const { return window_; }
    const std::string& text() const { return text_; }

    // Answers the requests that have come: the targets it offers, and the text as UTF-8 or Latin-1.
    void serve() {
        if (connection_ == nullptr) return;
        while (XPending(connection_)) {
            XEvent event;
            XNextEvent(connection_, &event);
            if (event.type != SelectionRequest) continue;
            const XSelectionRequestEvent& r = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = r.requestor;
            reply.selection = r.selection;
            reply.target = r.target;
            reply.time = r.time;
            reply.property = None;
            const Atom utf8 = XInternAtom(connection_, "UTF8_STRING", False);
            const Atom targets = XInternAtom(connection_, "TARGETS", False);
            const Atom into = r.property != None ? r.property : r.target;
            if (r.target == targets) {
                const Atom offered[] = {targets, utf8, XA_STRING};
                XChangeProperty(connection_, r.requestor, into, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 3);
                reply.property = into;
            } else if (r.target == utf8 || r.target == XA_STRING ||
                       r.target == XInternAtom(connection_, "TEXT", False)) {
                XChangeProperty(connection_, r.requestor, into, r.target == XA_STRING ? XA_STRING : utf8, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(text_.data()),
                                static_cast<int>(text_.size()));
                reply.property = into;
            }
            XSendEvent(connection_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(connection_);
        }
    }

private:
    Display* connection_ = nullptr;
    Window window_ = 0;
    std::string text_;
};

}  // namespace zoddle::testing
