// Another client of the X display, as the scripts of tests/system need one for the clipboard (CLIPBOARD)
// and the primary selection (PRIMARY):
//
//   selection_owner gone       takes both selections and exits at once: they were owned by a client that
//                              has gone (the server gives them back to no one)
//   selection_owner refusing   takes both and answers every request for them with nothing, until killed;
//                              prints "ready" once it owns them
//   selection_owner print SEL  prints the text SEL (CLIPBOARD or PRIMARY) holds, as UTF-8; exit status 1
//                              when no one owns it or its owner gave no text
//   selection_owner print-once-owned SEL
//                              the same, once someone owns SEL (for a copy that was asked for and may
//                              not have been made yet)
// How long an owner may take to answer, or to come: ZODDLE_START_LIMIT seconds (120), a limit for the
// failure only; a loaded machine answers late, not never.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Window makeWindow(Display* display) {
    return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
}

// A timestamp from the server, which taking a selection needs (CurrentTime is refused by careful clients).
Time serverTime(Display* display, Window window) {
    XSelectInput(display, window, PropertyChangeMask);
    const Atom atom = XInternAtom(display, "SELECTION_OWNER_TIME", False);
    XChangeProperty(display, window, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != PropertyNotify);
    return event.xproperty.time;
}

bool own(Display* display, Window window, Time time) {
    bool all = true;
    for (const char* name : {"CLIPBOARD", "PRIMARY"}) {
        const Atom selection = XInternAtom(display, name, False);
        XSetSelectionOwner(display, selection, window, time);
        all = all && XGetSelectionOwner(display, selection) == window;
    }
    return all;
}

// Waits up to the deadline for an event of the given type; false when none came.
bool nextEvent(Display* display, int type, XEvent& event, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == type) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

std::chrono::steady_clock::time_point deadline() {
    const char* limit = std::getenv("ZODDLE_START_LIMIT");
    const int seconds = limit && std::atoi(limit) > 0 ? std::atoi(limit) : 120;
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// Waits until someone owns the selection: the server tells of every new owner (XFixes).
bool awaitOwner(Display* display, Atom selection) {
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(display, &event_base, &error_base)) return XGetSelectionOwner(display, selection) != None;
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), selection, XFixesSetSelectionOwnerNotifyMask);
    XSync(display, False);
    const auto until = deadline();
    while (XGetSelectionOwner(display, selection) == None) {
        XEvent event;
        if (!nextEvent(display, event_base + XFixesSelectionNotify, event, until)) return false;
    }
    return true;
}

int print(Display* display, const char* name, bool once_owned) {
    const Atom selection = XInternAtom(display, name, False);
    if (once_owned ? !awaitOwner(display, selection) : XGetSelectionOwner(display, selection) == None) return 1;
    const Window window = makeWindow(display);
    const Atom target = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "SELECTION_OWNER_TEXT", False);
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XEvent event;
    if (!nextEvent(display, SelectionNotify, event, deadline()) ||
        event.xselection.property == None)
        return 1;
    std::string text;
    long offset = 0;
    for (;;) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, offset, 65536, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success)
            return 1;
        if (data) {
            text.append(reinterpret_cast<const char*>(data), count * static_cast<unsigned long>(format / 8));
            XFree(data);
        }
        offset += static_cast<long>(count * static_cast<unsigned long>(format / 8) / 4);
        if (after == 0) break;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int refuse(Display* display) {
    const Window window = makeWindow(display);
    if (!own(display, window, serverTime(display, window))) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent answer{};
        answer.xselection.type = SelectionNotify;
        answer.xselection.display = display;
        answer.xselection.requestor = request.requestor;
        answer.xselection.selection = request.selection;
        answer.xselection.target = request.target;
        answer.xselection.property = None;  // nothing, whatever was asked for (the list of targets too)
        answer.xselection.time = request.time;
        XSendEvent(display, request.requestor, False, NoEventMask, &answer);
        XFlush(display);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "selection_owner: cannot open the display\n");
        return 2;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "gone") {
        const Window window = makeWindow(display);
        const bool owned = own(display, window, serverTime(display, window));
        XCloseDisplay(display);
        return owned ? 0 : 1;
    }
    if (mode == "refusing") return refuse(display);
    if ((mode == "print" || mode == "print-once-owned") && argc > 2) {
        const int status = print(display, argv[2], mode == "print-once-owned");
        XCloseDisplay(display);
        return status;
    }
    std::fprintf(stderr, "usage: selection_owner gone | refusing | print|print-once-owned CLIPBOARD|PRIMARY\n");
    return 2;
}
