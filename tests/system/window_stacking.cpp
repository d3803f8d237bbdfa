// The windows of the program as the window manager stacks them, with real clicks on their title bars.
//
//   window_stacking PROGRAM [ARGUMENTS...]
//
// On DISPLAY, which must have an EWMH window manager (openbox), it starts the program, opens About from
// the main window and the Readme from About with clicks on their buttons, and then clicks the title bar of
// each window below: the main window, About, the main window again. After each click, once the program
// and the window manager have handled it, the Readme must lie above About and About above the main
// window (_NET_CLIENT_LIST_STACKING), and the window the keyboard goes to (_NET_ACTIVE_WINDOW) must be,
// or come back to, the one on top. The windows without a taskbar button (About, then Help, each shown twice) must be
// marked _NET_WM_STATE_SKIP_TASKBAR and the main window and the Readme must not. Exits 0 when all holds.
//
// Where it clicks and the windows' sizes come from the model (tests/model/expected_view), at 96 dpi. Every wait is for an
// event of the X server: a property of the root window or of a window changing, the program's answer to
// a _NET_WM_PING, the window manager's to a _NET_REQUEST_FRAME_EXTENTS; ZODDLE_START_LIMIT (120 s) only
// bounds a failure.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/model/expected_view.h"

namespace {

using namespace zoddle::testing::model;

Display* display = nullptr;
Window root = 0;
pid_t program = 0;
int failures = 0;

std::chrono::steady_clock::duration limit() {
    const char* text = std::getenv("ZODDLE_START_LIMIT");
    const int seconds = text != nullptr && *text != '\0' ? std::atoi(text) : 120;
    return std::chrono::seconds(seconds > 0 ? seconds : 120);
}

Atom atom(const char* name) { return XInternAtom(display, name, False); }

std::vector<unsigned long> longs(Window window, const char* property, Atom type) {
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> result;
    if (XGetWindowProperty(display, window, atom(property), 0, 1024, False, type, &got, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            result.assign(values, values + count);
        }
        XFree(data);
    }
    return result;
}

std::string title(Window window) {
    Atom got = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string result;
    if (XGetWindowProperty(display, window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &got, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        result.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return result;
}

bool viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Waits until check() holds, reading the X server's events between two looks; false after the limit.
bool waitFor(const std::function<bool()>& check, const std::function<void(const XEvent&)>& seen = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit();
    while (!check()) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (seen) seen(event);
        }
        if (check()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // A look reads the server's answer, and with it the events sent before it: those are in the queue
        // already, and the connection may have nothing more to say.
        if (XEventsQueued(display, QueuedAlready) > 0) continue;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
    return true;
}

// The program's managed window of that title that is on the screen, once there is one.
Window windowTitled(const std::string& wanted) {
    Window found = 0;
    const bool there = waitFor([&] {
        for (unsigned long window : longs(root, "_NET_CLIENT_LIST", XA_WINDOW))
            if (title(window) == wanted && viewable(window)) {
                found = window;
                return true;
            }
        return false;
    });
    if (!there) {
        std::fprintf(stderr, "window_stacking: no window \"%s\" came on the screen\n", wanted.c_str());
        std::exit(1);
    }
    return found;
}

Window active() {
    const auto value = longs(root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return value.empty() ? 0 : value[0];
}

void waitActive(Window window, const std::string& name) {
    if (!waitFor([&] { return active() == window; })) {
        std::fprintf(stderr, "window_stacking: \"%s\" never became the active window\n", name.c_str());
        std::exit(1);
    }
}

struct Point {
    int x, y;
};

// Where the window's client area lies on the screen, and the height of its title bar with the border
// above it. Where the window manager frames the window, the X window is the client area and the title bar
// is the window manager's (_NET_FRAME_EXTENTS); where the program draws its own frame (Wine), the X window
// holds the frame too, as wide on the left, the right and the bottom, and the rest above.
struct Placed {
    Point client;
    int titleTop, titleHeight;  // screen y of the title bar's top, and its height with the border above it
    int left;                   // screen x of the frame's left edge
};

Placed placed(Window window, const std::string& form) {
    const ExpectedWindow& expected = expectedWindow(form);
    const int clientWidth = pixels(expected.width), clientHeight = pixels(expected.height);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    if (attributes.width == clientWidth && attributes.height == clientHeight) {
        const auto extents = longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        const int top = extents.size() == 4 ? static_cast<int>(extents[2]) : 0;
        return {{x, y}, y - top, top, x - (extents.size() == 4 ? static_cast<int>(extents[0]) : 0)};
    }
    const int border = (attributes.width - clientWidth) / 2;
    const int top = attributes.height - clientHeight - border;
    return {{x + border, y + top}, y, top, x};
}

void clickAt(Point at) {
    XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

// A click at the middle of a control of the window, where the model places it.
void clickControl(Window window, const std::string& form, const std::string& control) {
    const ExpectedControl* expected = expectedControl(form, control);
    if (expected == nullptr) {
        std::fprintf(stderr, "window_stacking: the model has no %s in %s\n", control.c_str(), form.c_str());
        std::exit(2);
    }
    const PixelRect area = pixelArea(form, *expected);
    const Point origin = placed(window, form).client;
    clickAt({origin.x + area.x + area.width / 2, origin.y + area.y + area.height / 2});
}

// A click on the title bar of the window, on the title, away from the boxes at either end.
void clickTitleBar(Window window, const std::string& form) {
    const Placed where = placed(window, form);
    if (where.titleHeight < 8) {
        std::fprintf(stderr, "window_stacking: the window %s has no title bar\n", form.c_str());
        std::exit(1);
    }
    clickAt({where.left + 60, where.titleTop + where.titleHeight / 2 + 1});
}

// Returns once the program has handled everything the X server sent it before now (it answers a ping
// in turn) and the window manager has handled what the program asked of it meanwhile (it answers a
// request for frame extents in turn). Twice: what the program does in answer to the first round, such as
// raising a window once the activation has been handled, is handled by the second.
void settle(Window programWindow) {
    static Window probe = 0;
    if (probe == 0) {
        probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, probe, PropertyChangeMask);
    }
    for (int round = 0; round < 2; ++round) {
        const unsigned long stamp = static_cast<unsigned long>(round + 1) * 1000 + 7;
        XEvent ping{};
        ping.xclient.type = ClientMessage;
        ping.xclient.window = programWindow;
        ping.xclient.message_type = atom("WM_PROTOCOLS");
        ping.xclient.format = 32;
        ping.xclient.data.l[0] = static_cast<long>(atom("_NET_WM_PING"));
        ping.xclient.data.l[1] = static_cast<long>(stamp);
        ping.xclient.data.l[2] = static_cast<long>(programWindow);
        XSendEvent(display, programWindow, False, NoEventMask, &ping);
        XFlush(display);
        bool answered = false;
        if (!waitFor([&] { return answered; },
                     [&](const XEvent& e) {
                         answered = answered || (e.type == ClientMessage && e.xclient.window == root &&
                                                 e.xclient.message_type == atom("WM_PROTOCOLS") &&
                                                 static_cast<unsigned long>(e.xclient.data.l[1]) == stamp);
                     })) {
            std::fprintf(stderr, "window_stacking: the program did not answer a ping\n");
            std::exit(1);
        }
        XDeleteProperty(display, probe, atom("_NET_FRAME_EXTENTS"));
        XSync(display, False);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = probe;
        request.xclient.message_type = atom("_NET_REQUEST_FRAME_EXTENTS");
        request.xclient.format = 32;
        XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
        XFlush(display);
        if (!waitFor([&] { return !longs(probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty(); })) {
            std::fprintf(stderr, "window_stacking: the window manager did not answer a request\n");
            std::exit(1);
        }
    }
}

std::string nameOf(Window window, const std::vector<std::pair<Window, std::string>>& names) {
    for (const auto& [w, name] : names)
        if (w == window) return name;
    return "another window";
}

// The windows given, from the top down, must lie in that order, and the active one must be the first.
void checkStacking(const std::string& after, const std::vector<std::pair<Window, std::string>>& topDown) {
    const auto stacking = longs(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);  // bottom to top
    std::vector<std::string> seen;
    for (auto w = stacking.rbegin(); w != stacking.rend(); ++w)
        for (const auto& [window, name] : topDown)
            if (window == *w) seen.push_back(name);
    std::vector<std::string> wanted;
    for (const auto& entry : topDown) wanted.push_back(entry.second);
    auto join = [](const std::vector<std::string>& names) {
        std::string text;
        for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    if (seen != wanted) {
        std::printf("FAIL after %s: stacked from the top %s, expected %s\n", after.c_str(), join(seen).c_str(),
                    join(wanted).c_str());
        ++failures;
    } else {
        std::printf("ok   after %s: stacked from the top %s\n", after.c_str(), join(seen).c_str());
    }
    // The activation may pass through the window clicked on its way back to the one that takes input.
    if (!waitFor([&] { return active() == topDown.front().first; })) {
        std::printf("FAIL after %s: the keyboard goes to %s, not to %s on top\n", after.c_str(),
                    nameOf(active(), topDown).c_str(), topDown.front().second.c_str());
        ++failures;
    }
}

void checkTaskbar(Window window, const std::string& name, bool ownButton) {
    const auto states = longs(window, "_NET_WM_STATE", XA_ATOM);
    bool skips = false;
    for (unsigned long state : states) skips = skips || state == atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (skips == ownButton) {
        std::printf("FAIL %s: %s _NET_WM_STATE_SKIP_TASKBAR\n", name.c_str(), skips ? "has" : "lacks");
        ++failures;
    } else {
        std::printf("ok   %s: %s taskbar button\n", name.c_str(), ownButton ? "its own" : "no");
    }
}

void waitGone(Window window, const std::string& name) {
    if (!waitFor([&] { return !viewable(window); })) {
        std::fprintf(stderr, "window_stacking: \"%s\" did not go\n", name.c_str());
        std::exit(1);
    }
}

void endProgram() {
    if (program > 0) {
        kill(program, SIGTERM);
        waitpid(program, nullptr, 0);
        program = 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_stacking PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_stacking: no display\n");
        return 2;
    }
    root = DefaultRootWindow(display);
    // Answers to a ping come to the root window for either mask (Qt sends them for StructureNotify).
    XSelectInput(display, root, PropertyChangeMask | StructureNotifyMask | SubstructureNotifyMask);
    program = fork();
    if (program == 0) {
        execvp(argv[1], argv + 1);
        std::perror("window_stacking: exec");
        _exit(127);
    }
    std::atexit(endProgram);

    auto shown = [](const std::string& form) {
        const Window window = windowTitled(std::string(expectedWindow(form).title));
        waitActive(window, std::string(expectedWindow(form).title));
        return window;
    };
    const Window main = shown("Form1");
    checkTaskbar(main, "the main window", true);
    clickControl(main, "Form1", "Command4");  // About
    const Window about = shown("Form2");
    checkTaskbar(about, "About", false);
    clickControl(about, "Form2", "Command3");  // Readme
    const Window readme = shown("Form5");
    checkTaskbar(readme, "the Readme", true);
    const std::vector<std::pair<Window, std::string>> order = {
        {readme, "the Readme"}, {about, "About"}, {main, "the main window"}};
    settle(readme);
    checkStacking("the Readme opened", order);
    const struct {
        Window window;
        const char* form;
        const char* name;
    } clicks[] = {{main, "Form1", "the main window"}, {about, "Form2", "About"}, {main, "Form1", "the main window"}};
    for (const auto& click : clicks) {
        clickTitleBar(click.window, click.form);
        settle(readme);
        checkStacking(std::string("a click on the title bar of ") + click.name, order);
    }

    // Away and back: the window manager drops a window's state as it is withdrawn.
    clickControl(readme, "Form5", "Command1");  // OK!
    waitGone(readme, "Readme");
    waitActive(about, "Zoddle v2.0");
    clickControl(about, "Form2", "Command1");  // OK!
    waitGone(about, "Zoddle v2.0");
    waitActive(main, "Zoddle");
    for (int time = 1; time <= 2; ++time) {
        clickControl(main, "Form1", "Command3");  // Help
        const Window help = shown("Form3");
        checkTaskbar(help, time == 1 ? "Help" : "Help again", false);
        clickControl(help, "Form3", "Command1");  // OK!
        waitGone(help, "You DO need help...");
        waitActive(main, "Zoddle");
    }
    clickControl(main, "Form1", "Command4");  // About
    checkTaskbar(shown("Form2"), "About again", false);

    endProgram();
    std::printf("%s\n", failures == 0 ? "window_stacking: all held" : "window_stacking: FAILED");
    return failures == 0 ? 0 : 1;
}
