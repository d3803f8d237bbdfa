// Another client of the X display, as the scripts of tests/system need one for the clipboard (CLIPBOARD)
// and the primary selection (PRIMARY):
//
//   selection_owner gone       takes both selections and exits at once: they were owned by a client that
//                              has gone (the server gives them back to no one)
//   selection_owner refusing   takes both and answers every request for them with nothing, until killed;
//                              prints "ready" once it owns them
//   selection_owner misbehaving KIND [PID [GROWTH]]
//                              takes both and misbehaves as KIND, until killed; prints "ready" once it owns
//                              them, then a line for each thing that happened to a request (a requestor that
//                              destroys its window has given up: "given up"):
//                                hung     never answers; "asked" when asked
//                                large    answers anything but TARGETS with one 15 MB text at once;
//                                         "read" once the requestor has read (deleted) it
//                                endless  answers with an incremental transfer that never ends: a piece of
//                                         64 kB each time the last was taken; stops with "grew N" once the
//                                         process PID has grown more than GROWTH bytes (resident) since
//                                         the start, N the bytes sent, or "given up N"
//                              The text sent is kMisbehavingLine over and over.
//   selection_owner print SEL  prints the text SEL (CLIPBOARD or PRIMARY) holds, as UTF-8; exit status 1
//                              when no one owns it or its owner gave no text
//   selection_owner print-once-owned SEL [PID]
//                              the same, once someone other than a refusing selection_owner owns SEL (for
//                              a copy that was asked for and may not have been made yet); exit status 3
//                              when the process PID, which was to make the copy, ends first
// How long an owner may take to answer, or to come: ZODDLE_START_LIMIT seconds (120), a limit for the
// failure only; a loaded machine answers late, not never.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

Window makeWindow(Display* display) {
    return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
}

// The name of the refusing owner's window, by which a reader tells it from the owner it waits for.
constexpr const char* kRefusingName = "selection_owner refusing";

// Whether the window is the refusing owner's. An owner's window can go while it is read: not the refusing
// owner's then, which goes only when killed, after the reading.
bool refusing(Display* display, Window owner) {
    XSync(display, False);
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    char* name = nullptr;
    const bool named = XFetchName(display, owner, &name) != 0 && name != nullptr;
    XSync(display, False);
    XSetErrorHandler(previous);
    const bool found = named && std::strcmp(name, kRefusingName) == 0;
    if (name != nullptr) XFree(name);
    return found;
}

// The line a misbehaving owner's text repeats (64 bytes).
constexpr std::string_view kMisbehavingLine = "Zoddle misbehaving owner: 0123456789 abcdefghijklmnopqrstuvwxyz\n";

// The resident memory of a process in bytes (0 when it cannot be read).
long long residentBytes(const char* pid) {
    if (pid == nullptr) return 0;
    const std::string path = std::string("/proc/") + pid + "/status";
    FILE* status = std::fopen(path.c_str(), "r");
    if (status == nullptr) return 0;
    char line[256];
    long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %lld kB", &kilobytes) == 1) break;
    std::fclose(status);
    return kilobytes * 1024;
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

enum class Waited { Event, Deadline, ProcessEnded };

// Waits up to the deadline for an event of the given type, or until the process `ended` watches (a
// descriptor that becomes readable when it ends; -1: none) ends.
Waited nextEvent(Display* display, int type, XEvent& event, std::chrono::steady_clock::time_point deadline,
                 int ended = -1) {
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == type) return Waited::Event;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Waited::Deadline;
        pollfd fds[] = {{ConnectionNumber(display), POLLIN, 0}, {ended, POLLIN, 0}};
        poll(fds, ended >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ended >= 0 && (fds[1].revents & POLLIN) != 0) return Waited::ProcessEnded;
    }
}

// A descriptor that becomes readable when the process ends (a zombie has ended), or -1 for no process;
// kGone for a process that has already ended and been waited for.
constexpr int kGone = -2;
int watchProcess(const char* pid) {
    if (pid == nullptr) return -1;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, std::atoi(pid), 0));
    if (fd < 0 && errno == ESRCH) return kGone;
    if (fd < 0) std::perror("selection_owner: pidfd_open");
    return fd;
}

std::chrono::steady_clock::time_point deadline() {
    const char* limit = std::getenv("ZODDLE_START_LIMIT");
    const int seconds = limit && std::atoi(limit) > 0 ? std::atoi(limit) : 120;
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// Waits until someone owns the selection, a refusing selection_owner aside: the server tells of every new
// owner (XFixes).
Waited awaitOwner(Display* display, Atom selection, int ended) {
    if (ended == kGone) return Waited::ProcessEnded;
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(display, &event_base, &error_base))
        return XGetSelectionOwner(display, selection) != None ? Waited::Event : Waited::Deadline;
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), selection, XFixesSetSelectionOwnerNotifyMask);
    XSync(display, False);
    const auto until = deadline();
    for (Window owner; (owner = XGetSelectionOwner(display, selection)) == None || refusing(display, owner);) {
        XEvent event;
        if (const Waited waited = nextEvent(display, event_base + XFixesSelectionNotify, event, until, ended);
            waited != Waited::Event)
            return waited;
    }
    return Waited::Event;
}

// Exit status: 0 with the text printed, 1 for no text, 3 when the watched process ended before anyone
// owned the selection.
int print(Display* display, const char* name, bool once_owned, const char* pid) {
    const Atom selection = XInternAtom(display, name, False);
    if (once_owned) {
        const Waited waited = awaitOwner(display, selection, watchProcess(pid));
        if (waited != Waited::Event) return waited == Waited::ProcessEnded ? 3 : 1;
    } else if (XGetSelectionOwner(display, selection) == None) {
        return 1;
    }
    const Window window = makeWindow(display);
    const Atom target = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "SELECTION_OWNER_TEXT", False);
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XEvent event;
    if (nextEvent(display, SelectionNotify, event, deadline()) != Waited::Event || event.xselection.property == None)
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

// Tells the requestor its request is answered: in property, or refused (None).
void answer(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.display = display;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = property;
    answer.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &answer);
}

int refuse(Display* display) {
    const Window window = makeWindow(display);
    XStoreName(display, window, kRefusingName);
    if (!own(display, window, serverTime(display, window))) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        answer(display, request, None);  // nothing, whatever was asked for (the list of targets too)
        XFlush(display);
    }
}

void say(const std::string& line) {
    std::puts(line.c_str());
    std::fflush(stdout);
}

// Errors are expected: a requestor that gives up destroys the window written to.
bool windowGone = false;
int ignoreErrors(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) windowGone = true;
    return 0;
}

int misbehave(Display* display, const std::string& kind, const char* pid, long long growth) {
    const Window window = makeWindow(display);
    XStoreName(display, window, kRefusingName);  // the readers of the program's copies pass it over
    if (!own(display, window, serverTime(display, window))) return 1;
    XSetErrorHandler(ignoreErrors);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const long long start = residentBytes(pid);
    std::string large;
    if (kind == "large")
        while (large.size() < 15u * 1024 * 1024) large += kMisbehavingLine;
    std::string piece;
    while (piece.size() < 64u * 1024) piece += kMisbehavingLine;
    say("ready");
    // The incremental transfer under way: to which window and property, and how much went.
    Window requestor = None;
    Atom property = None;
    long long sent = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (kind == "hung") {
                say("asked");
                XSelectInput(display, request.requestor, StructureNotifyMask);
                continue;
            }
            XSelectInput(display, request.requestor, StructureNotifyMask | PropertyChangeMask);
            Atom answered = request.property != None ? request.property : request.target;
            if (request.target == targets) {
                const Atom offered[] = {targets, utf8, XA_STRING};
                XChangeProperty(display, request.requestor, answered, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 3);
            } else if (kind == "large") {
                XChangeProperty(display, request.requestor, answered, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(large.data()), static_cast<int>(large.size()));
                requestor = request.requestor;
                property = answered;
            } else {
                const long size = 15L * 1024 * 1024;  // a lower bound of the size, as the protocol asks
                XChangeProperty(display, request.requestor, answered, incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                requestor = request.requestor;
                property = answered;
                sent = 0;
            }
            answer(display, request, answered);
            XFlush(display);
        } else if (event.type == DestroyNotify) {
            if (kind == "endless" && event.xdestroywindow.window == requestor) {
                say("given up " + std::to_string(sent));
                requestor = None;
            } else if (kind != "endless") {
                say("given up");
            }
        } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                   event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
            if (kind == "large") {
                say("read");
                requestor = None;
                continue;
            }
            if (growth > 0 && residentBytes(pid) - start > growth) {
                say("grew " + std::to_string(sent));
                requestor = None;
                continue;
            }
            XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()));
            XSync(display, False);
            sent += static_cast<long long>(piece.size());
            if (windowGone) {
                windowGone = false;
                say("given up " + std::to_string(sent));
                requestor = None;
            }
        }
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
    if (mode == "misbehaving" && argc > 2 &&
        (std::strcmp(argv[2], "hung") == 0 || std::strcmp(argv[2], "large") == 0 || std::strcmp(argv[2], "endless") == 0))
        return misbehave(display, argv[2], argc > 3 ? argv[3] : nullptr, argc > 4 ? std::atoll(argv[4]) : 0);
    if ((mode == "print" || mode == "print-once-owned") && argc > 2) {
        const int status = print(display, argv[2], mode == "print-once-owned", argc > 3 ? argv[3] : nullptr);
        XCloseDisplay(display);
        return status;
    }
    std::fprintf(stderr, "usage: selection_owner gone | refusing | misbehaving hung|large|endless [PID [GROWTH]] | print CLIPBOARD|PRIMARY | print-once-owned CLIPBOARD|PRIMARY [PID]\n");
    return 2;
}
