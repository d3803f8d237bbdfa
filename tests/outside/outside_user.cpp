// The random user from the outside: starts the real program on an X display with a window manager and
// works it only through the display server, as a person at a desktop does: the pointer and the keyboard
// through XTest at screen positions worked out from the windows' places and sizes, the window manager's close
// request and Alt+F4, minimizing and restoring as a taskbar does, and the clipboard and primary selection
// held by another client, by nobody, or by a client that has gone. After every step it compares what can be
// seen from the outside (the program still running or ended with status 0, which windows are mapped and
// their titles, where each stands, which windows have a taskbar button or belong to the main window, the
// icons in the picture boxes and in the title bars, the text a copy puts on the clipboard) with the model.
// A failing walk is shortened from a fresh start, as the in-process random user does.
//
//   outside_user [--seeds 1,2,3] [--actions N] [--seconds S] [--double-click-ms MS] [--own-frame]
//                [--patience-ms MS] [--name NAME] [--report DIR] [--road STEPS [--every-step]]
//                [--reader COMMAND [--read-every N]] -- COMMAND [ARGS...]
//
// DISPLAY must name a display with a window manager (tests/outside/run.sh makes one). --own-frame: the
// program draws its own title bars inside its top-level X windows (Wine). Every wait is for what can be
// seen (a window mapped or active, the clipboard taken, an answer read, the server's clock), with a limit
// only for the failure: --patience-ms for a step's effect (10 s, 20 s with --own-frame), ZODDLE_START_LIMIT
// seconds (120) for a start of the program or of the reader. OUTSIDE_TRACE=1 prints each step with the
// server's time, the times it gave the presses, and every change of the clipboard's owner. Exits 1 on a
// mismatch, and also when fewer actions were walked than asked for. --road (repeatable): a fixed list of steps, each road from a fresh
// start of the program, instead of the random walks (see parseRoad: the steps as the walks describe them, and
// hold-clipboard WORD, empty-clipboard and holder-goes for another client's clipboard); with --every-step a road fails on a step it
// cannot take (a key for a window that the window manager does not call active), where a shortened walk
// leaves such a step out. --reader: a helper that reads the captions
// and check states from outside (see Reader), every N steps (10), at the end of every walk and on every step
// of a road or a replay.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"
#include "tests/outside/reader_lines.h"
#include "tests/outside/selection_holder.h"

namespace zoddle::testing::model {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// How long a start may take before it counts as failed (ZODDLE_START_LIMIT seconds, 120 unless set): the
// program's first window, the window manager, the reader's first answer. A busy machine makes a start
// slow, not broken; the limit is only the failure's.
double startLimit() {
    static const double limit = [] {
        const char* text = std::getenv("ZODDLE_START_LIMIT");
        const double seconds = text ? std::strtod(text, nullptr) : 0;
        return seconds > 0 ? seconds : 120.0;
    }();
    return limit;
}

struct Options {
    std::vector<std::uint64_t> seeds{1, 2, 3};
    std::uint64_t actions = 1000000;  // per seed
    double seconds = 0;               // a time limit for all seeds together, for trying things out; 0: none
    bool actionsGiven = false;
    int doubleClickMs = 400;
    bool ownFrame = false;
    // How long the effect of a step may take to be seen (a window mapped, a window active, a caption read,
    // a copy on the clipboard) before it counts as missing: it costs time only when something is wrong.
    int patienceMs = 10000;
    int goOn = 1;  // mismatches per seed before its walk stops
    std::string name = "program";
    std::string reportDir;
    std::vector<std::string> roads;  // fixed roads instead of the random walks
    bool everyStep = false;          // a road fails on a step it cannot take
    std::string reader;              // a command that reads captions and states (see Reader)
    int readEvery = 10;              // steps between two readings of a walk
    std::vector<std::string> command;
};

// ---------------------------------------------------------------------------------------------------------
// The display, as seen from the outside.

Display* dpy = nullptr;
Window root = 0;
Window ourWindow = 0;  // for reading selections
Window clockWindow = 0;  // for reading the server's clock
Atom aNetClientList, aNetWmName, aUtf8, aWmState, aNetActive, aNetWmState, aSkipTaskbar, aWmProtocols,
    aDeleteWindow, aNetCloseWindow, aNetWmIcon, aClipboard, aTargets, aReadInto, aText;

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

std::optional<std::vector<unsigned long>> property(Window w, Atom name, Atom type, long length = 1 << 20) {
    Atom actual;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, name, 0, length, False, type, &actual, &format, &items, &after, &data) != Success ||
        data == nullptr)
        return std::nullopt;
    std::vector<unsigned long> out;
    if (format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items; ++i) out.push_back(static_cast<unsigned long>(values[i]));
    } else {
        for (unsigned long i = 0; i < items; ++i) out.push_back(data[i]);
    }
    XFree(data);
    return out;
}

std::string titleOf(Window w) {
    if (auto name = property(w, aNetWmName, aUtf8)) return std::string(name->begin(), name->end());
    char* name = nullptr;
    std::string title;
    if (XFetchName(dpy, w, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

struct Seen {
    Window window = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;  // the X window on the screen
    bool transient = false, skipTaskbar = false;
};

// The program's mapped top-level windows, as the window manager lists them, bottom to top.
std::vector<Seen> mappedWindows() {
    std::vector<Seen> seen;
    const auto clients = property(root, aNetClientList, XA_WINDOW);
    if (!clients) return seen;
    for (unsigned long id : *clients) {
        const Window w = static_cast<Window>(id);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy, w, &attributes) || attributes.map_state != IsViewable) continue;
        const auto state = property(w, aWmState, aWmState);
        if (state && !state->empty() && (*state)[0] != NormalState) continue;
        Seen s;
        s.window = w;
        s.title = titleOf(w);
        Window child;
        XTranslateCoordinates(dpy, w, root, 0, 0, &s.x, &s.y, &child);
        s.width = attributes.width;
        s.height = attributes.height;
        Window owner = 0;
        s.transient = XGetTransientForHint(dpy, w, &owner) && owner != 0;
        if (const auto states = property(w, aNetWmState, XA_ATOM))
            s.skipTaskbar = std::find(states->begin(), states->end(), aSkipTaskbar) != states->end();
        seen.push_back(s);
    }
    return seen;
}

// The pop-up windows up now (a context menu): top-level windows the window manager does not manage
// (override-redirect) that are mapped.
std::set<Window> popupsUp() {
    std::set<Window> up;
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) return up;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
            up.insert(children[i]);
    }
    if (children) XFree(children);
    return up;
}

// Asks the window manager to bring a window back and activate it, as a taskbar button does.
void askToActivate(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = aNetActive;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // as a taskbar asks
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
}

// The window the keyboard goes to: the one the window manager calls active, when the display's input focus
// is in it too (a window manager and a program may be a moment apart in what they think is active).
Window activeWindow() {
    const auto active = property(root, aNetActive, XA_WINDOW);
    if (!active || active->empty()) return 0;
    const Window managed = static_cast<Window>((*active)[0]);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    for (Window w = focus; w != 0 && w != root && w != PointerRoot;) {
        if (w == managed) return managed;
        Window rootReturn, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, w, &rootReturn, &parent, &children, &count)) break;
        if (children) XFree(children);
        w = parent;
    }
    return 0;
}

unsigned screenPixel(int x, int y) {
    XImage* image = XGetImage(dpy, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<unsigned>(pixel & 0xFFFFFF);
}

void screenshot(const std::string& path) {
    const std::string command = "import -window root '" + path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "outside user: no screenshot %s\n", path.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Selections: another client that holds the clipboard and the primary selection with a text, and lets go of
// them by going away.

void collectEvents();

SelectionHolder holder;

// The holder takes the clipboard and the primary selection; once our own connection has caught up, the
// server has told us of the new owner: read while it is known to be the holder.
void holdSelections(const std::string& text) {
    if (!holder.take(text, true)) return;
    XSync(dpy, False);
    collectEvents();
}


// ---------------------------------------------------------------------------------------------------------
// Captions and states, read from outside by a helper that stays up beside the program: on Win32 a program
// in the same Wine session that reads the windows through the system's own calls (window_reader.exe), on
// Qt the accessibility tree over AT-SPI (atspi_reader.py). Each answers "read PID" with lines
//   window TAB title TAB enabled TAB minimized
//   control TAB kind TAB left TAB top TAB width TAB height TAB visible TAB enabled TAB check TAB text
// and "end" (rectangles on the screen, check 0 or 1 for check boxes and option buttons, -1 otherwise).

void pump();

struct ReadControl {
    std::string kind, text;
    int x = 0, y = 0, width = 0, height = 0, check = -1;
    bool visible = false, enabled = false;
};
struct ReadWindow {
    std::string title;
    bool enabled = false, minimized = false;
    std::vector<ReadControl> controls;
};

class Reader {
public:
    ~Reader() { stop(); }
    bool wanted() const { return !command_.empty(); }
    void use(const std::string& command) { command_ = command; }

    // The windows as the helper reads them now; nullopt, with the reason, when it gave no answer.
    std::optional<std::vector<ReadWindow>> read(pid_t program, std::string& error) {
        if (pid_ <= 0 && !start(error)) return std::nullopt;
        const std::string ask = "read " + std::to_string(program) + "\n";
        if (write(to_, ask.data(), ask.size()) != static_cast<ssize_t>(ask.size())) {
            error = "the reader has gone";
            stop();
            return std::nullopt;
        }
        std::vector<ReadWindow> windows;
        // The first answer of a helper waits for it to start (Wine, python and the bus): that is a start.
        // Any answer is a whole walk of the program's windows, slow on a busy machine.
        const auto until = Clock::now() + std::chrono::milliseconds(
                               static_cast<long long>(answered_ ? kAnswerLimitSeconds * 1000 : startLimit() * 1000));
        while (true) {
            std::string line;
            if (!nextLine(line, until)) {
                error = "the reader did not answer";
                stop();
                return std::nullopt;
            }
            if (line == "end") break;
            const std::vector<std::string> f = fields(line);
            if (f[0] == "error") {
                error = f.size() > 1 ? f[1] : "the reader could not read";
                // The rest of the answer is read all the same.
                continue;
            }
            if (f[0] == "window" && f.size() >= 4) {
                windows.push_back({f[1], f[2] == "1", f[3] == "1", {}});
            } else if (f[0] == "control" && f.size() >= 10 && !windows.empty()) {
                ReadControl c;
                c.kind = f[1];
                c.x = std::atoi(f[2].c_str());
                c.y = std::atoi(f[3].c_str());
                c.width = std::atoi(f[4].c_str());
                c.height = std::atoi(f[5].c_str());
                c.visible = f[6] == "1";
                c.enabled = f[7] == "1";
                c.check = std::atoi(f[8].c_str());
                c.text = f[9];
                windows.back().controls.push_back(std::move(c));
            }
        }
        answered_ = true;
        if (!error.empty()) return std::nullopt;
        return windows;
    }

private:
    static constexpr double kAnswerLimitSeconds = 60;

    bool start(std::string& error) {
        answered_ = false;
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            error = "no pipe for the reader";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
        buffer_.clear();
        return true;
    }

    void stop() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        to_ = from_ = -1;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    bool nextLine(std::string& line, Clock::time_point until) {
        while (true) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                buffer_.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 50))) <= 0) {
                pump();  // a program waiting for the clipboard's holder gets its answer meanwhile
                continue;
            }
            char chunk[4096];
            const ssize_t got = ::read(from_, chunk, sizeof chunk);
            if (got <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    std::string command_;
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_;
    bool answered_ = false;
};

Reader reader;
std::uint64_t readings = 0;  // readings compared with the model
// Copies that Wine's X11 clipboard lost once another client had taken the clipboard and gone (or emptied
// it), and that a second Ctrl+A Ctrl+C then made: Wine's own Notepad loses such copies too (the program is
// not at fault: its copy reaches the Windows clipboard). Printed with the figures.
std::uint64_t wineLostCopies = 0;
// Double-clicks whose second press the server made a double-click interval or more after the first (a
// server kept from its clock): the model takes them as two clicks, as the toolkit does. Printed.
std::uint64_t apartDoubleClicks = 0;
std::uint64_t contextMenus = 0;  // context menus seen to open and to close again

// Every change of the clipboard's owner, as the server reports it: who took it and when (the owner's own
// timestamp; with no owner, the time it went).
struct OwnerChange {
    Window owner = None;
    Time taken = 0;
};
int fixesEventBase = 0;
std::vector<OwnerChange> clipboardOwners;
std::uint64_t programTakes = 0;  // changes of the owner to one that is not the other client's, nor nobody
bool tracing = false;  // OUTSIDE_TRACE: steps, presses and the clipboard's owners are printed
// The times the server gave the button presses, from its raw events, oldest first.
int xiOpcode = 0;
std::vector<Time> rawPresses;

void collectEvents() {
    XEvent event;
    while (XCheckTypedEvent(dpy, GenericEvent, &event)) {
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->extension != xiOpcode || !XGetEventData(dpy, cookie)) continue;
        if (cookie->evtype == XI_RawButtonPress) rawPresses.push_back(static_cast<const XIRawEvent*>(cookie->data)->time);
        XFreeEventData(dpy, cookie);
    }
    while (XCheckTypedEvent(dpy, fixesEventBase + XFixesSelectionNotify, &event)) {
        const auto& change = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (change.selection != aClipboard) continue;
        const Window owner = change.subtype == XFixesSetSelectionOwnerNotify ? change.owner : None;
        clipboardOwners.push_back({owner, owner != None ? change.selection_timestamp : change.timestamp});
        if (owner != None && !(holder.holding() && owner == holder.window())) ++programTakes;
        if (tracing)
            std::printf("  clipboard: owner 0x%lx at %lu (event %d at %lu)\n", owner,
                        static_cast<unsigned long>(clipboardOwners.back().taken), change.subtype,
                        static_cast<unsigned long>(change.timestamp));
    }
}

void pump() {
    holder.serve();
    collectEvents();
}

// The server's clock now: the time it gives a change of a property of our own. Every request sent before
// it has been carried out by then.
Time serverTime() {
    static const Atom tick = XInternAtom(dpy, "ZODDLE_OUTSIDE_CLOCK", False);
    XChangeProperty(dpy, clockWindow, tick, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(dpy, clockWindow, PropertyChangeMask, &event);
    return event.xproperty.time;
}

// Whether server time a is at or after b (the clock is 32 bits of milliseconds, and wraps).
bool atOrAfter(Time a, Time b) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a - b)) >= 0; }

void waitMs(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        pump();
        sleepMs(std::min(5, ms));
    }
}

// The clipboard's text as a pasting program gets it; nullopt when nobody holds it.
std::optional<std::string> readClipboard(int timeoutMs) {
    if (XGetSelectionOwner(dpy, aClipboard) == None) return std::nullopt;
    XDeleteProperty(dpy, ourWindow, aReadInto);
    XConvertSelection(dpy, aClipboard, aUtf8, aReadInto, ourWindow, CurrentTime);
    XFlush(dpy);
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        XEvent event;
        if (XCheckTypedWindowEvent(dpy, ourWindow, SelectionNotify, &event)) {
            if (event.xselection.property == None) return std::nullopt;
            const auto data = property(ourWindow, aReadInto, AnyPropertyType);
            if (!data) return std::nullopt;
            return std::string(data->begin(), data->end());
        }
        pump();
        sleepMs(2);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------------
// Input through the display server.

void movePointer(int x, int y) { XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime); }
void button(unsigned b, bool down) { XTestFakeButtonEvent(dpy, b, down, CurrentTime); }

// Presses of a button, the first of them held back by the server for heldMs from the moment it reads it,
// then each next one for its gap after the one before (the server's clock, not the walker's: a busy
// machine may keep the walker from its next request far longer than a double-click lasts); each is let go
// at once unless `release` is false for the last. Returns the times the server gave the presses.
std::vector<Time> presses(unsigned b, unsigned long heldMs, const std::vector<unsigned long>& gapsMs = {},
                          bool release = true) {
    collectEvents();
    rawPresses.clear();
    for (std::size_t i = 0; i <= gapsMs.size(); ++i) {
        XTestFakeButtonEvent(dpy, b, True, i == 0 ? heldMs : gapsMs[i - 1]);
        if (release || i < gapsMs.size()) XTestFakeButtonEvent(dpy, b, False, CurrentTime);
    }
    const Time after = serverTime();  // every press above has been made by now
    collectEvents();
    std::vector<Time> times = rawPresses;
    while (times.size() < gapsMs.size() + 1) times.push_back(after);
    times.erase(times.begin(), times.end() - static_cast<long>(gapsMs.size() + 1));
    return times;
}
void keycode(KeyCode code, bool down) { XTestFakeKeyEvent(dpy, code, down, CurrentTime); }

void keyChord(std::vector<KeySym> modifiers, KeySym key) {
    for (KeySym m : modifiers) keycode(XKeysymToKeycode(dpy, m), true);
    keycode(XKeysymToKeycode(dpy, key), true);
    keycode(XKeysymToKeycode(dpy, key), false);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) keycode(XKeysymToKeycode(dpy, *m), false);
    XFlush(dpy);
}

// ---------------------------------------------------------------------------------------------------------
// The actions.

enum class Do {
    Click, DoubleClick, TwoSlowClicks, MiddleClick, RightClickThenEscape, Wheel, Drag, Key, Type, CopyAll,
    CloseRequest, AltF4, Minimize, Restore, HoldClipboard, EmptyClipboard, HolderGoes, BusyMinimize, Count
};
const char* const kDoNames[] = {"click", "double-click", "two slow clicks", "middle click", "right click, Escape",
                                "wheel", "drag", "key", "type", "Ctrl+A Ctrl+C", "close request", "Alt+F4",
                                "minimize", "restore", "clipboard held", "clipboard emptied", "holder goes",
                                "click, restored from the taskbar while the program is busy"};

// Keys a user may press; `model` is the key the model knows, or none for keys it treats by kind.
enum class Press {
    Enter, Tab, ShiftTab, Escape, Left, Right, Up, Down, Space, Home, End, Delete, BackSpace, CtrlA, CtrlC, CtrlX,
    CtrlV, CtrlZ, ShiftInsert, CtrlInsert, F1, F10ThenEscape, MenuThenEscape, Count
};
const char* const kPressNames[] = {"Enter", "Tab", "Shift+Tab", "Escape", "Left", "Right", "Up", "Down",
                                   "Space", "Home", "End", "Delete", "Backspace", "Ctrl+A", "Ctrl+C", "Ctrl+X",
                                   "Ctrl+V", "Ctrl+Z", "Shift+Insert", "Ctrl+Insert", "F1", "F10, Escape",
                                   "Menu, Escape"};

struct Step {
    Do what = Do::Click;
    std::string window;  // a form, or "box" for the message box that is up
    int x = 0, y = 0;    // client pixels of the window (pointer actions)
    int x2 = 0, y2 = 0;  // Drag: where it ends
    int gapMs = 0;       // DoubleClick, TwoSlowClicks
    bool up = false;     // Wheel
    Press key = Press::Enter;
    std::string text;  // Type, HoldClipboard
};

std::string describe(const Step& s) {
    std::string out = kDoNames[static_cast<int>(s.what)];
    if (!s.window.empty()) out += " " + s.window;
    switch (s.what) {
        case Do::Click: case Do::DoubleClick: case Do::TwoSlowClicks: case Do::MiddleClick:
        case Do::RightClickThenEscape: case Do::Wheel: case Do::BusyMinimize:
            out += " at " + std::to_string(s.x) + "," + std::to_string(s.y);
            if (s.what == Do::DoubleClick || s.what == Do::TwoSlowClicks) out += " (" + std::to_string(s.gapMs) + " ms)";
            if (s.what == Do::Wheel) out += s.up ? " up" : " down";
            break;
        case Do::Drag:
            out += " from " + std::to_string(s.x) + "," + std::to_string(s.y) + " to " + std::to_string(s.x2) + "," +
                   std::to_string(s.y2);
            break;
        case Do::Key: out += std::string(" ") + kPressNames[static_cast<int>(s.key)]; break;
        case Do::Type: case Do::HoldClipboard: out += " \"" + s.text + "\""; break;
        default: break;
    }
    return out;
}

struct Mismatch {
    std::string field, expected, actual;
};

std::string joined(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : " | ") + i;
    return out.empty() ? "(none)" : out;
}

// What the clipboard holds, as far as a user knows.
enum class Held { Nothing, Text, Unknown };

// ---------------------------------------------------------------------------------------------------------
// One run of the program under the model.

class Run {
public:
    explicit Run(const Options& options) : options_(options) {}
    ~Run() { stop(); }

    std::optional<Mismatch> start() {
        model_.start();
        boxUp_.reset();
        seenIcons_.clear();
        helpKnown_ = true;
        // A fresh start: no window of a run before it is still up (its main window has the same title).
        if (!awaitNoWindows(static_cast<int>(startLimit() * 1000)))
            return Mismatch{"program.start", "no window of an earlier run", joined(titlesSeen())};
        started_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            std::vector<char*> argv;
            for (const std::string& a : options_.command) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        const auto began = Clock::now();
        while (secondsSince(began) < startLimit()) {
            pump();
            if (exited()) return Mismatch{"program.start", "the main window", "the program ended: " + status_};
            for (const Seen& s : mappedWindows())
                if (s.title == model_.title()) return settle();
            sleepMs(10);
        }
        std::string seen;
        for (const Seen& w : mappedWindows()) seen += (seen.empty() ? " (the window manager has: \"" : ", \"") + w.title + "\"";
        if (!seen.empty()) seen += ")";
        char limit[64];
        std::snprintf(limit, sizeof limit, "the main window within %.0f s", startLimit());
        return Mismatch{"program.start", limit, "no window" + seen + "; " + whatItDoes(pid_)};
    }

    // What a process that has shown nothing is doing, from /proc: its state, where its first thread
    // waits in the kernel, and how many threads it has.
    static std::string whatItDoes(pid_t pid) {
        auto read = [&](const char* name) {
            std::string text;
            if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/" + name).c_str(), "r")) {
                char buffer[4096];
                text.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
                std::fclose(f);
            }
            return text;
        };
        const std::string stat = read("stat"), status = read("status");
        const std::size_t close = stat.rfind(')');
        const std::string state = close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?";
        const std::size_t threads = status.find("Threads:");
        const std::string wchan = read("wchan");
        return "still running, state " + state + ", waiting in " + (wchan.empty() ? "?" : wchan) +
               ", " + (threads == std::string::npos ? "?" : status.substr(threads + 9, status.find('\n', threads) - threads - 9)) +
               " threads";
    }

    void stop() {
        if (pid_ <= 0) return;
        if (!exited()) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            // The server takes its windows away once it has seen the connection close.
            awaitNoWindows(options_.patienceMs);
        }
        pid_ = -1;
        programGone();
    }

    // What the program held on the clipboard when it went: under Wine the session keeps it (the copy is
    // the session's by then); on X11 with no clipboard manager it goes with the program, and the
    // clipboard is another client's again or nobody's, as the server says (the program may have copied
    // nothing over another client's text).
    void programGone() {
        if (options_.ownFrame || (!clipboardByProgram_ && clipboard_ != Held::Unknown)) return;
        pump();
        const Window owner = XGetSelectionOwner(dpy, aClipboard);
        clipboardByProgram_ = false;
        if (owner == None) {
            clipboard_ = Held::Nothing;
        } else if (holder.holding() && owner == holder.window()) {
            clipboard_ = Held::Text;
            clipboardText_ = holder.text();
        } else {
            clipboard_ = Held::Unknown;
        }
    }

    // Waits until no window of the program is mapped (a program gone, as far as the server has seen).
    bool awaitNoWindows(int limitMs) {
        const auto began = Clock::now();
        while (!mappedWindows().empty()) {
            if (secondsSince(began) * 1000 > limitMs) return false;
            waitMs(5);
        }
        return true;
    }

    bool ended() const { return model_.ended(); }
    UserModel& model() { return model_; }
    const std::optional<ExpectedBox>& boxUp() const { return boxUp_; }
    Held clipboard() const { return clipboard_; }

    // Whether the step can be taken now; a shortened walk leaves out those that no longer make sense.
    bool canTake(const Step& s) {
        if (model_.ended()) return false;
        switch (s.what) {
            case Do::HoldClipboard: case Do::EmptyClipboard: case Do::HolderGoes: return true;
            default: break;
        }
        if (s.window == "box") {
            if (!boxUp_) return false;
            if (s.what == Do::Key || s.what == Do::Type || s.what == Do::AltF4) return activeIs("box");
            return s.what == Do::CloseRequest;
        }
        if (s.window.empty()) return false;
        const WindowState& w = model_.window(s.window);
        if (!w.shown || w.minimized) return s.what == Do::Restore && w.shown && w.minimized && !boxUp_;
        if (s.what == Do::Restore) return false;
        if (s.what == Do::Minimize) return !boxUp_ && minimizable(s.window);
        if (s.what == Do::Key || s.what == Do::Type || s.what == Do::CopyAll || s.what == Do::AltF4) {
            if (boxUp_ || !activeIs(s.window)) return false;
            // A disabled window may still be called active for a moment after a dialog came up; keys are
            // sent only to a window a user can work in, Alt+F4 (the window manager's) to either.
            return s.what == Do::AltF4 || (w.enabled && w.focus.has_value());
        }
        if (s.what == Do::CloseRequest) return true;
        // Pointer actions: the point must be the window's own, not under another window.
        return uncovered(s.window, s.x, s.y) && (s.what != Do::Drag || uncovered(s.window, s.x2, s.y2));
    }

    bool minimizable(std::string_view window) {
        if (window == "Form1")
            return !model_.window("Form2").shown && !model_.window("Form3").shown && !model_.window("Form4").shown;
        return window == "Form5" || window == "Form6";
    }

    // The model's window name of an X window, by its title; "box" for the message box up.
    std::string formOf(const std::string& title) const {
        if (boxUp_ && title == boxUp_->title) return "box";
        for (std::string_view w : kWindows) {
            const std::string expected = w == "Form1" ? model_.title() : std::string(expectedWindow(w).title);
            if (title == expected && model_.window(w).shown) return std::string(w);
        }
        return "";
    }

    bool activeIs(const std::string& form) {
        const Window active = activeWindow();
        return active != 0 && formOf(titleOf(active)) == form;
    }

    // The client area's top-left corner on the screen, from the model's place of the window.
    std::pair<int, int> clientOrigin(std::string_view window) const {
        const ExpectedWindow& w = expectedWindow(window);
        return {pixels(w.left), pixels(w.top)};
    }

    // Whether a client point of the window is seen on the screen: no other window lies over it.
    bool uncovered(std::string_view window, int x, int y) {
        const auto [ox, oy] = clientOrigin(window);
        const int sx = ox + x, sy = oy + y;
        // The window's frame is the last one, from the top, that holds the point; nothing above it may.
        const std::vector<Seen> seen = mappedWindows();
        Window own = 0;
        for (const Seen& s : seen)
            if (formOf(s.title) == window) own = s.window;
        if (own == 0) return false;
        XWindowAttributes a;
        Window frame = own, rootReturn, parent, *children = nullptr;
        unsigned int count;
        while (XQueryTree(dpy, frame, &rootReturn, &parent, &children, &count) && parent != root) {
            if (children) XFree(children);
            children = nullptr;
            frame = parent;
        }
        if (children) XFree(children);
        if (!XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) return false;
        bool above = false, covered = false;
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == frame) {
                above = true;
                continue;
            }
            if (!above || !XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
            if (sx >= a.x && sy >= a.y && sx < a.x + a.width + 2 * a.border_width &&
                sy < a.y + a.height + 2 * a.border_width)
                covered = true;
        }
        if (children) XFree(children);
        return above && !covered;
    }

    std::optional<Mismatch> take(const Step& s) {
        if (tracing) std::printf("  step at %lu: %s\n", static_cast<unsigned long>(serverTime()), describe(s).c_str());
        // The model keeps one edit of the help text it has not seen yet; a second one before the text was
        // read again leaves the text to be taken as it is read next.
        std::optional<PendingEdit> pendingBefore = std::move(model_.helpText().pending);
        model_.helpText().pending.reset();
        bool shownBefore[6];
        for (int w = 0; w < 6; ++w) shownBefore[w] = model_.window(kWindows[w]).shown;
        stepFault_.reset();
        lateCopy();
        perform(s);
        if (stepFault_) return stepFault_;
        if (pendingBefore) {
            if (model_.helpText().pending) helpUnknown();
            else model_.helpText().pending = std::move(pendingBefore);
        }
        if (auto m = settle()) return m;
        // A window that opens is the active one, for the window manager too (its title says so, and keys
        // and Alt+F4 go to it); the next step waits for that, as a user does.
        for (int w = 0; w < 6; ++w) {
            const std::string name(kWindows[w]);
            if (shownBefore[w] || model_.ended() || boxUp_ || !model_.window(name).shown || model_.window(name).minimized)
                continue;
            if (auto m = awaitActive(name)) return m;
        }
        if (s.what == Do::CopyAll) {
            if (auto m = checkCopy(s.window)) return m;
        }
        ++steps_;
        if (reader.wanted() && !model_.ended() && (readEveryStep_ || steps_ % options_.readEvery == 0)) return readBack();
        return std::nullopt;
    }

    std::optional<Mismatch> awaitActive(const std::string& window) {
        const auto began = Clock::now();
        while (!activeIs(window)) {
            if (secondsSince(began) * 1000 > options_.patienceMs) {
                const Window active = activeWindow();
                return Mismatch{window + ".active", "the window that just opened",
                                active ? "\"" + titleOf(active) + "\" is active" : "no window is active"};
            }
            pump();
            waitMs(10);
        }
        return std::nullopt;
    }

    // Reads on every step (a fixed road, a replay of a shortened walk), not only on every readEvery-th.
    void readEveryStep() { readEveryStep_ = true; }

    // The captions and states as the helper reads them from outside, compared with the model; a difference
    // is given the time the program may need to catch up.
    std::optional<Mismatch> readBack() {
        const auto began = Clock::now();
        while (true) {
            std::string error;
            const auto windows = reader.read(pid_, error);
            std::optional<Mismatch> m;
            if (!windows) m = Mismatch{"read from outside", "an answer of the reader", error};
            else m = compareRead(*windows);
            if (m && tracing) {
                std::printf("  read at %.1f s: %s: %s;", secondsSince(began), m->field.c_str(), m->actual.c_str());
                for (const ReadWindow& w : windows ? *windows : std::vector<ReadWindow>{})
                    std::printf(" [%s%s%s, %zu controls]", w.title.c_str(), w.enabled ? "" : ", disabled",
                                w.minimized ? ", minimized" : "", w.controls.size());
                std::printf("\n");
            }
            if (!m) {
                ++readings;
                return std::nullopt;
            }
            // A program that cannot be read yet may still be starting: it joins the accessibility bus
            // after it has shown its window.
            if (secondsSince(began) * 1000 > options_.patienceMs && (windows || secondsSince(started_) > startLimit()))
                return m;
            waitMs(50);
        }
    }

private:
    bool exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == 0) return false;
        if (r == pid_) {
            status_ = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status));
            pid_ = -1;
        }
        return true;
    }

    void screenPoint(const Step& s, int x, int y, int& sx, int& sy) const {
        const auto [ox, oy] = clientOrigin(s.window);
        sx = ox + x;
        sy = oy + y;
    }

    bool nearLastPress(int sx, int sy) const { return std::abs(sx - lastX_) < 10 && std::abs(sy - lastY_) < 10; }

    // A press keeps away from the previous one in time when it lands near it, so that two separate clicks
    // never make a double-click by chance: how long the server must hold it back, on its own clock, for
    // the double-click interval since that press to be over.
    unsigned long holdBack(int sx, int sy) {
        if (!lastPressPairs_ || !nearLastPress(sx, sy)) return 0;
        const long need = options_.doubleClickMs + kApartMarginMs;
        const long since = static_cast<std::int32_t>(static_cast<std::uint32_t>(serverTime() - lastPressAt_));
        return since >= need ? 0 : static_cast<unsigned long>(need - since);
    }

    // Presses at a screen point (see presses); the last of them may pair with a press soon after.
    std::vector<Time> pressAt(int sx, int sy, unsigned b, const std::vector<unsigned long>& gapsMs = {},
                              bool release = true) {
        const unsigned long held = holdBack(sx, sy);
        movePointer(sx, sy);
        const std::vector<Time> times = presses(b, held, gapsMs, release);
        if (tracing)
            for (Time t : times) std::printf("  press %u at %lu (held back %lu ms)\n", b, static_cast<unsigned long>(t), held);
        lastPressAt_ = times.back();
        lastPressPairs_ = true;
        lastX_ = sx;
        lastY_ = sy;
        return times;
    }

    // After a double-click in the help text, Qt's text box takes a press near it within the interval of its
    // own clock for a third click, which selects the whole line; that clock runs in the program, as late
    // as the program took the double-click, so whether the next press near it is a third click no press
    // time tells. Whether this press may be one; it is the one after the double-click, whatever it is.
    bool mayBeTripleClick(int sx, int sy) {
        const bool may = textDoubleClickAt_ && !options_.ownFrame && std::abs(sx - textDoubleClickAt_->first) < 10 &&
                         std::abs(sy - textDoubleClickAt_->second) < 10;
        textDoubleClickAt_.reset();
        return may;
    }

    // Whether two presses of the same button at one place made a double-click, as the toolkits tell: the
    // second came within the interval of the first.
    bool paired(Time first, Time second) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(second - first)) < options_.doubleClickMs;
    }

    const ExpectedControl* hit(const Step& s, int x, int y) const { return controlAt(model_, s.window, x, y); }

    // The focused control before a key, as the model knows it.
    std::string focusOf(const std::string& window) const { return model_.window(window).focus.value_or(""); }

    bool inHelpText(const std::string& window) const {
        return window == "Form3" && focusOf(window) == "Text1" && model_.window(window).enabled;
    }

    void helpUnknown() { helpKnown_ = false; }

    // What a paste gives the model: the text held, nothing, or an unknown text.
    void pasteInto(const std::string& window) {
        if (!inHelpText(window)) return;
        if (clipboard_ == Held::Text) model_.paste(window, "Text1", clipboardText_);
        else if (clipboard_ == Held::Unknown) helpUnknown();
        // Nothing held: nothing is pasted, and the program carries on.
    }

    // A text box's border and scroll bar are its own to the eye, but whether a press there takes the focus
    // into the text is the toolkit's (a Windows edit control does not take it).
    bool onTextBoxEdge(const Step& s, const ExpectedControl* c, int x, int y) const {
        if (c == nullptr || c->kind != Kind::TextBox) return false;
        const PixelRect a = pixelArea(s.window, *c);
        return x < a.x + 3 || y < a.y + 3 || y >= a.y + a.height - 3 || x >= a.x + a.width - 22;
    }
    void afterTextBoxPress(const Step& s, const ExpectedControl* c, int x, int y) {
        if (onTextBoxEdge(s, c, x, y) && model_.window(s.window).enabled) model_.window(s.window).focus.reset();
    }

    void clickModel(const Step& s, int x, int y) {
        if (boxUp_) return;  // the box takes every input
        const ExpectedControl* c = hit(s, x, y);
        if (c == nullptr || c->kind == Kind::Frame || !kindOf(s.window, c->name)) return;
        model_.click(s.window, c->name);
        if (model_.window(s.window).shown) afterTextBoxPress(s, c, x, y);
    }

    void otherButtonPressed(const Step& s) {
        const ExpectedControl* c = hit(s, s.x, s.y);
        if (c && model_.window(s.window).enabled && c->kind != Kind::Label && c->kind != Kind::Frame)
            model_.window(s.window).focus.reset();
    }

    void perform(const Step& s) {
        int sx = 0, sy = 0;
        if (!s.window.empty() && s.window != "box") screenPoint(s, s.x, s.y, sx, sy);
        const bool mayEdit = s.window == "Form3";
        switch (s.what) {
            case Do::Click: {
                const bool afterDoubleClickInText = mayBeTripleClick(sx, sy);
                pressAt(sx, sy, 1);
                clickModel(s, s.x, s.y);
                if (afterDoubleClickInText) model_.helpText().selectionPossible = true;
                break;
            }
            case Do::BusyMinimize: busyMinimize(s, sx, sy); break;
            case Do::DoubleClick:
            case Do::TwoSlowClicks: {
                // The server makes the second press its gap after the first: under the interval a
                // double-click, over it two clicks. The toolkit goes by the times the server gave them, and
                // so does the model: a double-click whose presses came apart all the same (a server that a
                // busy machine kept from its clock) is two clicks.
                const bool afterDoubleClickInText = mayBeTripleClick(sx, sy);
                const std::vector<Time> times = pressAt(sx, sy, 1, {static_cast<unsigned long>(s.gapMs)});
                const bool doubleClick = paired(times[0], times[1]);
                if (s.what == Do::DoubleClick && !doubleClick) ++apartDoubleClicks;
                // A double-click is over with its second press; the second of two clicks is a press of its
                // own, and a click soon after it beside it would make a double-click with it.
                lastPressPairs_ = !doubleClick;
                if (boxUp_) break;
                const ExpectedControl* c = hit(s, s.x, s.y);
                if (c == nullptr || !kindOf(s.window, c->name)) break;
                if (doubleClick && c->kind == Kind::TextBox && s.window == "Form3") textDoubleClickAt_ = {sx, sy};
                if (afterDoubleClickInText) model_.helpText().selectionPossible = true;
                if (doubleClick) {
                    if (c->kind == Kind::TextBox) {
                        model_.click(s.window, c->name);
                        if (s.window == "Form3" && model_.window("Form3").enabled)
                            model_.helpText().selectionPossible = true;  // a word is selected
                        afterTextBoxPress(s, c, s.x, s.y);
                    } else {
                        model_.doubleClick(s.window, c->name);
                    }
                } else {
                    model_.click(s.window, c->name);
                    // The second click lands on what the first left there.
                    if (model_.window(s.window).shown && !model_.ended() && model_.boxes().empty())
                        clickModel(s, s.x, s.y);
                }
                break;
            }
            case Do::MiddleClick: {
                pressAt(sx, sy, 2);
                if (boxUp_) break;
                // Whether a press of another button than the left one moves the focus is the toolkit's.
                otherButtonPressed(s);
                const ExpectedControl* c = hit(s, s.x, s.y);
                // The primary selection goes into a text box the program lets the user edit.
                if (c && c->kind == Kind::TextBox && s.window == "Form3" && model_.window(s.window).enabled) {
                    model_.window(s.window).focus.reset();
                    helpUnknown();
                }
                break;
            }
            case Do::RightClickThenEscape: {
                // Inside a text box of a window that takes input, the toolkit's context menu opens (on the
                // border and the scroll bar it is the toolkit's which, if any); Escape closes it.
                const ExpectedControl* c = hit(s, s.x, s.y);
                const bool menu = !boxUp_ && c && c->kind == Kind::TextBox && !onTextBoxEdge(s, c, s.x, s.y) &&
                                  model_.window(s.window).enabled;
                const std::set<Window> before = popupsUp();
                pressAt(sx, sy, 3);
                closeWithEscape(before, menu, "a right click in " + s.window + "." + std::string(c ? c->name : ""));
                // With a message box up, the click does nothing and Escape dismisses the box.
                if (boxUp_) {
                    boxUp_.reset();
                    break;
                }
                otherButtonPressed(s);
                break;
            }
            case Do::Wheel:
                movePointer(sx, sy);
                button(s.up ? 4 : 5, true);
                button(s.up ? 4 : 5, false);
                XFlush(dpy);
                break;
            case Do::Drag: {
                int ex = 0, ey = 0;
                screenPoint(s, s.x2, s.y2, ex, ey);
                (void)mayBeTripleClick(sx, sy);  // a drag from selected text is unknown to the model anyway
                pressAt(sx, sy, 1, {}, false);
                waitMs(20);
                for (int i = 1; i <= 4; ++i) {
                    movePointer(sx + (ex - sx) * i / 4, sy + (ey - sy) * i / 4);
                    XFlush(dpy);
                    waitMs(10);
                }
                button(1, false);
                XFlush(dpy);
                // The next press keeps away from where it ended too.
                lastX_ = ex;
                lastY_ = ey;
                if (boxUp_) break;
                const ExpectedControl* from = hit(s, s.x, s.y);
                const ExpectedControl* to = hit(s, s.x2, s.y2);
                if (from && from->kind == Kind::TextBox) {
                    // A drag that starts in selected text moves that text to where it ends, in an editable
                    // box of a toolkit that allows it (Qt's do, a Windows edit control does not); whether it
                    // started in the selection the model cannot tell.
                    if (s.window == "Form3" && model_.window(s.window).enabled && model_.helpText().selectionPossible)
                        helpUnknown();
                    model_.click(s.window, from->name);
                    if (s.window == "Form3" && model_.window(s.window).enabled) model_.helpText().selectionPossible = true;
                    afterTextBoxPress(s, from, s.x, s.y);
                } else if (from && from == to && kindOf(s.window, from->name)) {
                    model_.click(s.window, from->name);
                }
                break;
            }
            case Do::Key: pressKey(s); break;
            case Do::Type:
                for (char ch : s.text) {
                    const KeySym sym = static_cast<KeySym>(std::tolower(static_cast<unsigned char>(ch)));
                    if (std::isupper(static_cast<unsigned char>(ch))) keyChord({XK_Shift_L}, sym);
                    else keyChord({}, sym);
                }
                if (s.window != "box") model_.type(s.window, focusOf(s.window), s.text);
                break;
            case Do::CopyAll:
                clipboardOwners.clear();
                copySent_ = serverTime();
                keyChord({XK_Control_L}, XK_a);
                keyChord({XK_Control_L}, XK_c);
                break;
            case Do::CloseRequest: closeRequest(s.window); break;
            case Do::AltF4:
                keyChord({XK_Alt_L}, XK_F4);
                closed(s.window);
                break;
            case Do::Minimize:
                XIconifyWindow(dpy, windowOf(s.window), DefaultScreen(dpy));
                XFlush(dpy);
                model_.window(s.window).minimized = true;
                break;
            case Do::Restore: {
                askToActivate(windowOfAny(s.window));
                model_.restore(s.window);
                break;
            }
            case Do::HoldClipboard:
                otherClientLetGo_ = false;
                pump();
                takesAtOtherClient_ = programTakes;
                holdSelections(s.text);
                clipboard_ = Held::Text;
                clipboardText_ = s.text;
                clipboardByProgram_ = false;
                break;
            case Do::EmptyClipboard:
                otherClientLetGo_ = true;
                pump();
                takesAtOtherClient_ = programTakes;
                holder.drop();
                XSetSelectionOwner(dpy, aClipboard, None, CurrentTime);
                XSetSelectionOwner(dpy, XA_PRIMARY, None, CurrentTime);
                XFlush(dpy);
                clipboard_ = Held::Nothing;
                clipboardByProgram_ = false;
                break;
            case Do::HolderGoes: {
                pump();
                takesAtOtherClient_ = programTakes;
                if (!holder.holding()) holdSelections("going");
                // Only what the holder still owns goes with it: a copy made in the program since it took
                // the clipboard stays where it is.
                const bool clipboard = XGetSelectionOwner(dpy, aClipboard) == holder.window();
                const bool primary = XGetSelectionOwner(dpy, XA_PRIMARY) == holder.window();
                holder.drop();
                if (clipboard || primary) otherClientLetGo_ = true;
                if (clipboard && primary) clipboard_ = Held::Nothing;
                else if (clipboard || primary) clipboard_ = Held::Unknown;
                if (clipboard) clipboardByProgram_ = false;
                break;
            }
            case Do::Count: break;
        }
        (void)mayEdit;
        if (!model_.boxes().empty()) {
            boxUp_ = model_.boxes().back();
            model_.clearBoxes();
        }
    }

    void pressKey(const Step& s) {
        const std::string& w = s.window;
        if (w == "box") {
            switch (s.key) {
                case Press::Enter: keyChord({}, XK_Return); boxUp_.reset(); break;
                case Press::Space: keyChord({}, XK_space); boxUp_.reset(); break;
                case Press::Escape: keyChord({}, XK_Escape); boxUp_.reset(); break;
                default: break;
            }
            return;
        }
        const std::string focused = focusOf(w);
        const bool help = inHelpText(w);
        auto modelKey = [&](Key key, KeySym sym, std::vector<KeySym> mods = {}) {
            keyChord(std::move(mods), sym);
            model_.press(w, key, focused);
        };
        switch (s.key) {
            case Press::Enter: modelKey(Key::Enter, XK_Return); break;
            case Press::Tab: modelKey(Key::Tab, XK_Tab); break;
            case Press::ShiftTab: modelKey(Key::ShiftTab, XK_Tab, {XK_Shift_L}); break;
            case Press::Escape: modelKey(Key::Escape, XK_Escape); break;
            case Press::Left: modelKey(Key::Left, XK_Left); break;
            case Press::Right: modelKey(Key::Right, XK_Right); break;
            case Press::Up: modelKey(Key::Up, XK_Up); break;
            case Press::Down: modelKey(Key::Down, XK_Down); break;
            case Press::Space: modelKey(Key::Space, XK_space); break;
            case Press::Home: keyChord({}, XK_Home); break;
            case Press::End: keyChord({}, XK_End); break;
            case Press::Delete:
                keyChord({}, XK_Delete);
                if (help) helpUnknown();
                break;
            case Press::BackSpace:
                keyChord({}, XK_BackSpace);
                if (help) helpUnknown();
                break;
            case Press::CtrlA:
                keyChord({XK_Control_L}, XK_a);
                if (help) model_.helpText().selectionPossible = true;
                break;
            case Press::CtrlC:
            case Press::CtrlInsert:
                keyChord({XK_Control_L}, s.key == Press::CtrlC ? XK_c : XK_Insert);
                // A text box copies what is selected, if anything: the clipboard may now hold anything.
                if (kindOf(w, focused) == Kind::TextBox && model_.window(w).enabled) {
                    clipboard_ = Held::Unknown;
                    clipboardByProgram_ = true;
                    copyKeysInFlight_ = true;
                }
                break;
            case Press::CtrlX:
                keyChord({XK_Control_L}, XK_x);
                if (help) {
                    if (model_.helpText().selectionPossible) {
                        clipboard_ = Held::Unknown;
                        clipboardByProgram_ = true;
                        copyKeysInFlight_ = true;
                    }
                    model_.cut(w, focused);
                }
                break;
            case Press::CtrlV:
                keyChord({XK_Control_L}, XK_v);
                pasteInto(w);
                break;
            case Press::ShiftInsert:
                keyChord({XK_Shift_L}, XK_Insert);
                pasteInto(w);
                break;
            case Press::CtrlZ:
                keyChord({XK_Control_L}, XK_z);
                if (help) helpUnknown();
                break;
            case Press::F1: keyChord({}, XK_F1); break;
            case Press::F10ThenEscape: {
                // No window has a menu bar: nothing opens (Windows goes into its menu mode, which Escape
                // leaves). The program takes the keys in the order they come.
                const std::set<Window> before = popupsUp();
                keyChord({}, XK_F10);
                closeWithEscape(before, false, "F10");
                break;
            }
            case Press::MenuThenEscape: {
                // The Menu key in a text box opens the toolkit's context menu; Escape closes it and leaves
                // the focus where it was.
                const bool menu = kindOf(w, focused) == Kind::TextBox && model_.window(w).enabled;
                const std::set<Window> before = popupsUp();
                keyChord({}, XK_Menu);
                closeWithEscape(before, menu, "the Menu key in " + w + "." + focused);
                if (kindOf(w, focused) == Kind::TextBox) model_.window(w).focus = focused;
                break;
            }
            case Press::Count: break;
        }
    }

    // A click that minimizes the window (its own Minimize button), and the taskbar giving the window back
    // while the program is busy: it is kept from running from the moment it asked the window manager to
    // minimize the window until the window manager shows the window again, as a busy machine may keep
    // it, so that it sees the window go and come back only afterwards.
    void busyMinimize(const Step& s, int sx, int sy) {
        const Window w = windowOf(s.window);
        static const Atom changeState = XInternAtom(dpy, "WM_CHANGE_STATE", False);
        XSelectInput(dpy, root, SubstructureNotifyMask);
        XSelectInput(dpy, w, PropertyChangeMask);
        XSync(dpy, False);
        pressAt(sx, sy, 1);
        clickModel(s, s.x, s.y);
        auto wmState = [&] {
            const auto state = property(w, aWmState, aWmState);
            return state && !state->empty() ? static_cast<long>((*state)[0]) : -1L;
        };
        auto awaitState = [&](auto done) {
            const auto began = Clock::now();
            while (!done()) {
                if (secondsSince(began) * 1000 > options_.patienceMs) return false;
                pollfd p{ConnectionNumber(dpy), POLLIN, 0};
                poll(&p, 1, 5);
                pump();
            }
            return true;
        };
        bool stopped = false;
        const char* failed = nullptr;
        if (model_.window(s.window).minimized && pid_ > 0) {
            // Stopped on the program's request (or, at the latest, as the window manager answers it).
            const bool asked = awaitState([&] {
                XEvent e;
                while (XCheckTypedWindowEvent(dpy, root, ClientMessage, &e))
                    if (e.xclient.message_type == changeState && e.xclient.window == w) return true;
                return wmState() == IconicState;
            });
            if (asked) stopped = kill(pid_, SIGSTOP) == 0;
            if (!asked) failed = "the program asked the window manager to minimize it";
            else if (!awaitState([&] { return wmState() == IconicState; })) failed = "the window manager minimized it";
            if (!failed) {
                askToActivate(w);
                model_.restore(s.window);
                XWindowAttributes a;
                if (!awaitState([&] {
                        return wmState() == NormalState && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
                    }))
                    failed = "the window manager gave it back";
            }
        }
        if (stopped) kill(pid_, SIGCONT);
        XSelectInput(dpy, root, NoEventMask);
        XSelectInput(dpy, w, NoEventMask);
        XSync(dpy, False);
        XEvent e;
        while (XCheckMaskEvent(dpy, SubstructureNotifyMask | PropertyChangeMask, &e) ||
               XCheckTypedWindowEvent(dpy, root, ClientMessage, &e) || XCheckTypedWindowEvent(dpy, w, ClientMessage, &e)) {
        }
        if (failed) stepFault_ = Mismatch{s.window + ".minimized and given back", failed, "it did not within the patience"};
    }

    // A copy the program made of a key sent before another client took or emptied the clipboard, that it
    // took in after that: Wine takes the clipboard for the copy whenever it comes (on X11, Qt claims it
    // with the key's time, and the server keeps the later claim). The clipboard then holds the copy.
    void lateCopy() {
        pump();
        if (!copyKeysInFlight_ || programTakes == takesAtOtherClient_) return;
        if (clipboardByProgram_ && clipboard_ == Held::Unknown) return;
        clipboard_ = Held::Unknown;
        clipboardByProgram_ = true;
        copyKeysInFlight_ = false;
    }

    // Escape after an input that may open a context menu: when the model says one opens, it is waited for
    // before Escape goes (a fault of the step when it does not come), and then for it to go. Where no menu
    // is expected Escape goes at once: the program takes the keys in the order they come, and a menu
    // that opens all the same is closed by it. Either way the step ends with no new pop-up up, as far
    // as the server shows one yet.
    void closeWithEscape(const std::set<Window>& before, bool menuOpens, const std::string& what) {
        auto fresh = [&] {
            std::set<Window> now = popupsUp();
            for (Window w : before) now.erase(w);
            return now;
        };
        if (menuOpens) {
            const auto began = Clock::now();
            while (fresh().empty()) {
                if (secondsSince(began) * 1000 > options_.patienceMs) {
                    stepFault_ = Mismatch{"context menu", "a context menu after " + what, "none"};
                    break;
                }
                waitMs(5);
            }
            if (!stepFault_) ++contextMenus;
        }
        keyChord({}, XK_Escape);
        const auto began = Clock::now();
        while (!fresh().empty()) {
            if (secondsSince(began) * 1000 > options_.patienceMs) {
                stepFault_ = Mismatch{"context menu", "closed by Escape after " + what, "still open"};
                return;
            }
            waitMs(5);
        }
    }

    Window windowOf(const std::string& form) {
        for (const Seen& s : mappedWindows())
            if (formOf(s.title) == form) return s.window;
        return 0;
    }
    // Also an unmapped (minimized) window: every client the window manager knows.
    Window windowOfAny(const std::string& form) {
        const auto clients = property(root, aNetClientList, XA_WINDOW);
        if (!clients) return 0;
        const std::string title = form == "Form1" ? model_.title() : std::string(expectedWindow(form).title);
        for (unsigned long id : *clients)
            if (titleOf(static_cast<Window>(id)) == title) return static_cast<Window>(id);
        return 0;
    }

    void closeRequest(const std::string& form) {
        const Window w = windowOf(form);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = aWmProtocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(aDeleteWindow);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, w, False, NoEventMask, &e);
        XFlush(dpy);
        closed(form);
    }

    void closed(const std::string& form) {
        if (form == "box") boxUp_.reset();
        else if (!boxUp_) model_.closeBox(form);
        if (!model_.boxes().empty()) {
            boxUp_ = model_.boxes().back();
            model_.clearBoxes();
        }
    }

    // What the model says is mapped, by title.
    std::vector<std::string> expectedTitles() const {
        std::vector<std::string> titles;
        if (model_.ended()) return titles;
        for (std::string_view w : kWindows) {
            const WindowState& state = model_.window(w);
            if (!state.shown || state.minimized) continue;
            titles.push_back(w == "Form1" ? model_.title() : std::string(expectedWindow(w).title));
        }
        if (boxUp_) titles.push_back(boxUp_->title);
        return titles;
    }

    // Waits until what is seen agrees with the model, or the time is up; then checks the rest.
    std::optional<Mismatch> settle() {
        const int patienceMs = options_.patienceMs;
        const auto began = Clock::now();
        // A moment for an effect the model does not expect to show at the step that made it (nothing
        // waits on it: where the model expects a change, the loop below waits for it).
        waitMs(options_.ownFrame ? 60 : 25);
        if (model_.ended()) {
            while (!exited() && secondsSince(began) * 1000 < patienceMs) waitMs(5);
            if (!exited()) return Mismatch{"program.running", "ended", "still running"};
            if (status_ != "exit status 0") return Mismatch{"program.exit", "exit status 0", status_};
            // Its windows go with it, as soon as the server has seen it go; once gone, no window of it
            // is ever mapped again.
            if (!awaitNoWindows(patienceMs)) return Mismatch{"windows after the end", "(none)", joined(titlesSeen())};
            programGone();
            const auto quiet = Clock::now();
            while (secondsSince(quiet) < 0.3) {
                if (!mappedWindows().empty())
                    return Mismatch{"windows after the end", "(none)", joined(titlesSeen())};
                waitMs(20);
            }
            return std::nullopt;
        }
        std::optional<Mismatch> last;
        while (true) {
            pump();
            if (exited()) return Mismatch{"program.running", "running", status_};
            last = compare();
            if (!last) break;
            if (secondsSince(began) * 1000 > patienceMs) return last;
            waitMs(10);
        }
        return std::nullopt;
    }

    std::vector<std::string> titlesSeen() {
        std::vector<std::string> titles;
        for (const Seen& s : mappedWindows()) titles.push_back(s.title);
        return titles;
    }

    std::optional<Mismatch> compare() {
        const std::vector<Seen> seen = mappedWindows();
        std::vector<std::string> titles;
        for (const Seen& s : seen) titles.push_back(s.title);
        const std::string expected = joined(expectedTitles()), actual = joined(titles);
        if (expected != actual) return Mismatch{"windows", expected, actual};
        for (const Seen& s : seen) {
            const std::string form = formOf(s.title);
            if (form.empty() || form == "box") continue;
            const ExpectedWindow& w = expectedWindow(form);
            // Where the client area stands: the window manager's frame lies around it, or the program draws
            // its own frame inside the X window, equal on the left, right and bottom.
            int cx = s.x, cy = s.y;
            if (options_.ownFrame) {
                const int side = (s.width - pixels(w.width)) / 2;
                cx = s.x + side;
                cy = s.y + s.height - pixels(w.height) - side;
            } else if (s.width != pixels(w.width) || s.height != pixels(w.height)) {
                return Mismatch{form + ".size", std::to_string(pixels(w.width)) + "x" + std::to_string(pixels(w.height)),
                                std::to_string(s.width) + "x" + std::to_string(s.height)};
            }
            if (cx != pixels(w.left) || cy != pixels(w.top))
                return Mismatch{form + ".position", std::to_string(pixels(w.left)) + "," + std::to_string(pixels(w.top)),
                                std::to_string(cx) + "," + std::to_string(cy)};
            // A taskbar lists the windows that do not ask to be left out; a window without a button of its
            // own belongs to the main window.
            const bool owned = s.transient, taskbar = !s.skipTaskbar;
            if (taskbar != w.taskbarButton)
                return Mismatch{form + ".taskbar button", w.taskbarButton ? "yes" : "no", taskbar ? "yes" : "no"};
            if (owned == w.taskbarButton)
                return Mismatch{form + ".owned by the main window", w.taskbarButton ? "no" : "yes", owned ? "yes" : "no"};
            if (!seenIcons_.contains(s.window)) {
                const Shown icon = windowIcon(s.window);
                if (icon != Shown::AppIcon) return Mismatch{form + ".icon", "AppIcon", std::string(nameOf(icon))};
                seenIcons_.insert(s.window);
            }
            if (boxUp_) continue;  // the box may lie over the pictures
            for (const ExpectedControl& c : w.controls) {
                if (c.kind != Kind::PictureBox || c.picture == Shown::Blank || c.picture == Shown::Portrait) continue;
                if (form == "Form2" && !model_.aboutPictureVisible(c.name == "Picture1" ? 1 : 2)) continue;
                if (form == "Form2" && c.name == "Picture1" && model_.aboutPictureVisible(2)) continue;  // beneath
                const PixelRect area = pixelArea(form, c);
                if (!uncovered(form, area.x + kReferenceX + 3, area.y + kReferenceY + 3)) continue;
                // The picture starts inside the box's border, one to three pixels wide.
                Shown shown = Shown::Blank;
                for (int border = 1; border <= 3 && shown == Shown::Blank; ++border)
                    shown = iconByReferenceColour(screenPixel(pixels(w.left) + area.x + border + kReferenceX,
                                                              pixels(w.top) + area.y + border + kReferenceY));
                if (shown != c.picture)
                    return Mismatch{form + "." + std::string(c.name) + ".picture", std::string(nameOf(c.picture)),
                                    std::string(nameOf(shown))};
            }
        }
        return std::nullopt;
    }

    Shown windowIcon(Window w) {
        const auto icon = property(w, aNetWmIcon, XA_CARDINAL);
        if (!icon) return Shown::Blank;
        for (std::size_t at = 0; at + 2 <= icon->size();) {
            const unsigned long width = (*icon)[at], height = (*icon)[at + 1];
            if (at + 2 + width * height > icon->size()) break;
            if (width == 32 && height == 32)
                return iconByReferenceColour(static_cast<unsigned>((*icon)[at + 2 + kReferenceY * 32 + kReferenceX]));
            at += 2 + width * height;
        }
        return Shown::Blank;
    }

    // What the model says the user reads in each window shown and not minimized: the title, whether the
    // window is enabled, and every control but the pictures (told apart by their pixels) at its place with its
    // caption and, for check boxes and option buttons, whether it is checked.
    std::optional<Mismatch> compareRead(const std::vector<ReadWindow>& windows) {
        for (std::string_view w : kWindows) {
            const WindowState& state = model_.window(w);
            // A minimized window is seen as such by the window manager; read from outside it may have
            // another name (Qt gives a screen reader its icon text then, empty here).
            if (!state.shown || state.minimized) continue;
            const std::string form(w);
            const std::string title = w == "Form1" ? model_.title() : std::string(expectedWindow(w).title);
            const ReadWindow* found = nullptr;
            std::vector<std::string> titles;
            for (const ReadWindow& r : windows) {
                titles.push_back(r.title);
                if (r.title == title && found == nullptr) found = &r;
            }
            if (found == nullptr) return Mismatch{form + ".read", "a window titled " + title, joined(titles)};
            if (found->minimized)
                return Mismatch{form + ".minimized (read)", "no", "yes"};
            // A message box disables the program's windows beside it on one toolkit and not on another.
            if (!boxUp_ && found->enabled != state.enabled)
                return Mismatch{form + ".enabled (read)", state.enabled ? "yes" : "no", found->enabled ? "yes" : "no"};
            const auto [ox, oy] = clientOrigin(w);
            for (const ExpectedControl& c : expectedWindow(w).controls) {
                if (c.kind == Kind::PictureBox) continue;
                const PixelRect area = pixelArea(w, c);
                const int x = ox + area.x, y = oy + area.y;
                // A check box or option button may be read as the part of it that takes a click (its box
                // and its caption, as Qt tells a screen reader), which starts where the control does.
                const bool byCorner = c.kind == Kind::CheckBox || c.kind == Kind::OptionButton;
                const ReadControl* there = nullptr;
                for (const ReadControl& r : found->controls)
                    if (r.visible && std::abs(r.x - x) <= 1 && std::abs(r.y - y) <= 1 &&
                        (byCorner || (std::abs(r.width - area.width) <= 1 && std::abs(r.height - area.height) <= 1)))
                        there = &r;
                const std::string name = form + "." + std::string(c.name);
                if (there == nullptr)
                    return Mismatch{name + ".place (read)",
                                    std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(area.width) +
                                        "x" + std::to_string(area.height),
                                    "no control there"};
                std::optional<std::string> caption;
                if (w == "Form1" && c.kind == Kind::PushButton)
                    caption = model_.mainCaptions()[static_cast<std::size_t>(c.name.back() - '1')];
                else if (c.caption)
                    caption = std::string(*c.caption);
                if (caption && there->text != *caption) return Mismatch{name + ".caption (read)", *caption, there->text};
                const int number = c.name.back() - '0';
                int checked = -1;
                if (c.kind == Kind::CheckBox) checked = model_.checkValue(number) == 1 ? 1 : 0;
                if (c.kind == Kind::OptionButton) checked = model_.optionValue(number) != 0 ? 1 : 0;
                if (checked >= 0 && there->check != checked)
                    return Mismatch{name + ".checked (read)", checked ? "yes" : "no", there->check == 1 ? "yes" : "no"};
            }
        }
        return std::nullopt;
    }

    std::optional<Mismatch> checkCopy(const std::string& window) {
        const std::string focused = focusOf(window);
        const std::optional<std::string> expected = model_.copyAll(window, focused);
        if (!expected) return std::nullopt;  // not in a text box: the clipboard stays as it was
        const Held heldBefore = clipboard_;
        const bool byProgramBefore = clipboardByProgram_;
        clipboard_ = Held::Unknown;
        clipboardByProgram_ = true;
        std::optional<std::string> read;
        bool copied = false;
        // The copy is the program taking the clipboard after the keys were sent (not a copy it made
        // before, still there): the server reports who took it and when. Then its text is read.
        auto awaitCopy = [&](Time sent, int limitMs) {
            const auto from = Clock::now();
            auto left = [&] { return limitMs - static_cast<int>(secondsSince(from) * 1000); };
            while (left() > 0) {
                pump();
                for (const OwnerChange& c : clipboardOwners) {
                    if (c.owner == None || (holder.holding() && c.owner == holder.window()) || !atOrAfter(c.taken, sent))
                        continue;
                    read = readClipboard(std::max(1, left()));
                    copied = read.has_value();
                    return;
                }
                waitMs(5);
            }
        };
        // Under Wine, after another client let the clipboard go, a copy may not reach the X clipboard at
        // all; a user copies again. The second copy must then work, and the lost one is counted. Copying
        // the same again changes nothing else, so a first copy that is only slow costs nothing but the
        // count: after a few seconds without it the user copies again.
        const bool mayBeLost = options_.ownFrame && otherClientLetGo_;
        awaitCopy(copySent_, mayBeLost ? std::min(options_.patienceMs, kCopyAgainMs) : options_.patienceMs);
        if (!copied && mayBeLost) {
            clipboardOwners.clear();
            const Time again = serverTime();
            keyChord({XK_Control_L}, XK_a);
            keyChord({XK_Control_L}, XK_c);
            awaitCopy(again, options_.patienceMs);
            if (copied) ++wineLostCopies;
        }
        if (copied) otherClientLetGo_ = false;
        // Select-all and copy in an empty box select nothing and copy nothing, on every toolkit: the
        // clipboard keeps what it held. That is the answer only when the box may be empty now.
        if (!copied && window == "Form3") {
            TextBoxState& help = model_.helpText();
            if (!helpKnown_ || (help.pending ? matchesEdit(*help.pending, "") : help.text.empty())) {
                help.text.clear();
                help.pending.reset();
                helpKnown_ = true;
                clipboard_ = heldBefore;
                clipboardByProgram_ = byProgramBefore;
                return std::nullopt;
            }
        }
        if (!copied) read.reset();
        if (!read) return Mismatch{window + ".Text1.copied", "the text", "nothing on the clipboard"};
        // Line ends on the X clipboard are the toolkit's; in the text box they are carriage return and
        // line feed.
        std::string crlf;
        for (std::size_t at = 0; at < read->size(); ++at) {
            if ((*read)[at] == '\n' && (at == 0 || (*read)[at - 1] != '\r')) crlf += '\r';
            crlf += (*read)[at];
        }
        read = crlf;
        TextBoxState& help = model_.helpText();
        if (window == "Form3") {
            const bool matches = !helpKnown_ || (help.pending ? matchesEdit(*help.pending, *read) : *read == help.text);
            if (!matches)
                return Mismatch{"Form3.Text1.text", help.pending ? "an edit of: " + help.pending->before : help.text, *read};
            help.text = *read;
            help.pending.reset();
            helpKnown_ = true;
        } else if (*read != *expected) {
            return Mismatch{window + ".Text1.text", *expected, *read};
        }
        clipboard_ = Held::Text;
        clipboardText_ = *read;
        clipboardByProgram_ = true;
        copyKeysInFlight_ = false;  // the program has taken every key before this copy
        return std::nullopt;
    }

    const Options& options_;
    UserModel model_;
    pid_t pid_ = -1;
    std::string status_;
    std::optional<ExpectedBox> boxUp_;
    std::set<Window> seenIcons_;
    bool helpKnown_ = true;
    Time lastPressAt_ = 0;         // the server's time of the last press
    bool lastPressPairs_ = false;  // whether a press near it soon would make a double-click with it
    int lastX_ = -100, lastY_ = -100;
    // Where the last left press was the second of a double-click in the help text.
    std::optional<std::pair<int, int>> textDoubleClickAt_;
    static constexpr long kApartMarginMs = 100;  // beyond the double-click interval, for separate presses
    std::uint64_t steps_ = 0;
    bool readEveryStep_ = false;
    Time copySent_ = 0;  // the server's clock just before the keys of the last Ctrl+A Ctrl+C
    std::optional<Mismatch> stepFault_;  // what went wrong while the step was taken
    Clock::time_point started_ = Clock::now();  // when the program was started
    static constexpr int kCopyAgainMs = 3000;  // a copy that may have been lost is made again after this
    static inline Held clipboard_ = Held::Nothing;  // the clipboard outlives a run of the program
    static inline bool clipboardByProgram_ = false;  // what it holds (or may hold) the program put there
    bool copyKeysInFlight_ = false;          // a copy key went that the program may not have taken yet
    std::uint64_t takesAtOtherClient_ = 0;   // programTakes when another client last changed the clipboard
    static inline bool otherClientLetGo_ = false;  // another client emptied the clipboard or went since the last copy
    static inline std::string clipboardText_;
};

// ---------------------------------------------------------------------------------------------------------
// Choosing steps.

std::uint64_t nextRandom(std::uint64_t& state) {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
int below(std::uint64_t& r, int n) { return static_cast<int>(nextRandom(r) % static_cast<std::uint64_t>(n)); }

const char* const kWords[] = {"a", "Zoddle", "hello", "Dorl", "xyz", "Go", "peanuts", "42"};

// A point inside a control of the window (anywhere in it), or anywhere in the client area.
std::pair<int, int> pointIn(Run& run, const std::string& window, std::uint64_t& r, Kind* kind = nullptr,
                            bool textBoxOnly = false) {
    const ExpectedWindow& w = expectedWindow(window);
    if (kind) *kind = Kind::Frame;  // a bare point of the window: no control of its own kind
    std::vector<const ExpectedControl*> candidates;
    for (const ExpectedControl& c : w.controls) {
        if (c.kind == Kind::Frame && below(r, 3) != 0) continue;
        if (textBoxOnly && c.kind != Kind::TextBox) continue;
        if (window == "Form2" && (c.name == "Picture1" || c.name == "Picture2") &&
            !run.model().aboutPictureVisible(c.name == "Picture1" ? 1 : 2))
            continue;
        candidates.push_back(&c);
    }
    if (candidates.empty() || (!textBoxOnly && below(r, 12) == 0))
        return {below(r, pixels(w.width)), below(r, pixels(w.height))};
    const ExpectedControl* c = candidates[static_cast<std::size_t>(below(r, static_cast<int>(candidates.size())))];
    const PixelRect area = pixelArea(window, *c);
    if (kind) *kind = c->kind;
    // Anywhere in it, a pixel in from its edge.
    return {area.x + 1 + below(r, std::max(1, area.width - 2)), area.y + 1 + below(r, std::max(1, area.height - 2))};
}

std::vector<std::pair<Step, int>> choices(Run& run, std::uint64_t& r, int doubleClickMs) {
    std::vector<std::pair<Step, int>> out;
    UserModel& m = run.model();
    auto add = [&](Step s, int weight) {
        if (run.canTake(s)) out.emplace_back(std::move(s), weight);
    };
    add(Step{Do::HoldClipboard, "", 0, 0, 0, 0, 0, false, Press::Enter, kWords[below(r, 8)]}, 2);
    add(Step{Do::EmptyClipboard}, 2);
    add(Step{Do::HolderGoes}, 1);
    if (run.boxUp()) {
        for (Press p : {Press::Enter, Press::Space, Press::Escape}) {
            Step s{Do::Key, "box"};
            s.key = p;
            add(s, 6);
        }
        add(Step{Do::CloseRequest, "box"}, 3);
        add(Step{Do::AltF4, "box"}, 3);
        Step t{Do::Type, "box"};
        t.text = kWords[below(r, 8)];
        add(t, 1);
    }
    for (std::string_view name : kWindows) {
        const std::string w(name);
        const WindowState& state = m.window(w);
        if (!state.shown) continue;
        Step restore{Do::Restore, w};
        add(restore, 20);
        if (state.minimized) continue;
        // A disabled window gets a click now and then; the window a user works in gets most of them.
        const int weight = state.enabled ? 10 : 2;
        for (int i = 0; i < 6; ++i) {
            Step click{Do::Click, w};
            std::tie(click.x, click.y) = pointIn(run, w, r);
            add(click, weight);
        }
        Kind kind = Kind::Label;
        Step dbl{Do::DoubleClick, w};
        std::tie(dbl.x, dbl.y) = pointIn(run, w, r, &kind);
        dbl.gapMs = 20 + below(r, std::max(1, doubleClickMs - 120));
        // Double-clicks where they mean something: the pictures, the text boxes.
        if (kind == Kind::PictureBox || kind == Kind::TextBox) add(dbl, w == "Form3" || w == "Form2" ? 8 : 3);
        if (w == "Form3") {  // the way to the Prize window
            const PixelRect corner = pixelArea(w, *expectedControl(w, "Picture1"));
            Step prize{Do::DoubleClick, w};
            prize.x = corner.x + 1 + below(r, corner.width - 2);
            prize.y = corner.y + 1 + below(r, corner.height - 2);
            prize.gapMs = 20 + below(r, std::max(1, doubleClickMs - 120));
            add(prize, m.checkValue(1) == 1 ? 14 : 4);
        }
        if (w == "Form4") {  // the settings
            for (const char* check : {"Check1", "Check2", "Check3"}) {
                const PixelRect box = pixelArea(w, *expectedControl(w, check));
                Step click{Do::Click, w};
                click.x = box.x + 1 + below(r, box.width - 2);
                click.y = box.y + 1 + below(r, box.height - 2);
                add(click, std::string_view(check) == "Check1" ? 12 : 2);
            }
        }
        Step slow{Do::TwoSlowClicks, w};
        std::tie(slow.x, slow.y) = pointIn(run, w, r, &kind);
        slow.gapMs = doubleClickMs + 100 + below(r, 200);
        if (kind == Kind::PictureBox || kind == Kind::TextBox) add(slow, 2);
        Step middle{Do::MiddleClick, w};
        std::tie(middle.x, middle.y) = pointIn(run, w, r);
        add(middle, 2);
        Step right{Do::RightClickThenEscape, w};
        std::tie(right.x, right.y) = pointIn(run, w, r);
        add(right, 2);
        Step wheel{Do::Wheel, w};
        std::tie(wheel.x, wheel.y) = pointIn(run, w, r);
        wheel.up = below(r, 2) == 0;
        add(wheel, 1);
        if (w == "Form3" || w == "Form5") {
            Step drag{Do::Drag, w};
            std::tie(drag.x, drag.y) = pointIn(run, w, r, nullptr, true);
            std::tie(drag.x2, drag.y2) = pointIn(run, w, r, nullptr, true);
            add(drag, 3);
            Step copy{Do::CopyAll, w};
            add(copy, m.helpText().pending && w == "Form3" ? 30 : 3);
        }
        for (int i = 0; i < 4; ++i) {
            Step key{Do::Key, w};
            key.key = static_cast<Press>(below(r, static_cast<int>(Press::Count)));
            add(key, 6);
        }
        // In a text box a user edits, copies and pastes more than anything.
        if (state.focus && kindOf(w, *state.focus) == Kind::TextBox) {
            for (Press p : {Press::CtrlV, Press::ShiftInsert, Press::CtrlX, Press::CtrlA, Press::BackSpace}) {
                Step key{Do::Key, w};
                key.key = p;
                add(key, 3);
            }
        }
        if (w == "Form3" || w == "Form5") {
            Step middle{Do::MiddleClick, w};
            std::tie(middle.x, middle.y) = pointIn(run, w, r, nullptr, true);
            add(middle, 2);
            Step click{Do::Click, w};
            std::tie(click.x, click.y) = pointIn(run, w, r, nullptr, true);
            add(click, 6);
        }
        Step type{Do::Type, w};
        type.text = kWords[below(r, 8)];
        add(type, 3);
        add(Step{Do::CloseRequest, w}, 2);
        add(Step{Do::AltF4, w}, 2);
        add(Step{Do::Minimize, w}, 1);
    }
    return out;
}

Step pick(const std::vector<std::pair<Step, int>>& options, std::uint64_t& r) {
    int total = 0;
    for (const auto& [s, w] : options) total += w;
    int at = below(r, total);
    for (const auto& [s, w] : options) {
        if (at < w) return s;
        at -= w;
    }
    return options.back().first;
}

// A fixed road instead of a random walk: steps separated by ";", each one of
//   click FORM CONTROL      (at the control's centre)
//   click FORM at X,Y       (client pixels of the window, as a shortened walk prints them)
//   copy-all FORM           (Ctrl+A Ctrl+C, then what the clipboard holds is checked)
//   drag FORM from X,Y to X,Y
//   double-click FORM CONTROL, double-click FORM at X,Y  (under the double-click interval)
//   close FORM              (the window manager's close request)
//   alt-f4 FORM
//   key FORM KEY            (KEY as the walk names it: Enter, Space, Tab, Shift+Tab, Escape, ...)
//   busy-minimize FORM CONTROL  (a click on the control that minimizes the window, and the taskbar giving
//                           the window back while the program is kept from running: see busyMinimize)
std::optional<std::vector<Step>> parseRoad(const std::string& text, std::string& error) {
    std::vector<Step> steps;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> words;
        for (std::size_t w = at; w < end;) {
            while (w < end && text[w] == ' ') ++w;
            std::size_t stop = w;
            while (stop < end && text[stop] != ' ') ++stop;
            if (stop > w) words.push_back(text.substr(w, stop - w));
            w = stop;
        }
        at = end + 1;
        if (words.empty()) continue;
        const std::string& verb = words[0];
        // Another client's clipboard: "hold-clipboard WORD", "empty-clipboard", "holder-goes".
        if (verb == "hold-clipboard" && words.size() == 2) {
            Step s{Do::HoldClipboard};
            s.text = words[1];
            steps.push_back(s);
            continue;
        }
        if ((verb == "empty-clipboard" || verb == "holder-goes") && words.size() == 1) {
            steps.push_back(Step{verb == "empty-clipboard" ? Do::EmptyClipboard : Do::HolderGoes});
            continue;
        }
        const bool known = std::find(std::begin(kWindows), std::end(kWindows), words.size() > 1 ? words[1] : "") !=
                           std::end(kWindows);
        if (!known) {
            error = "no window of the program named in the step \"" + verb + (words.size() > 1 ? " " + words[1] : "") + "\"";
            return std::nullopt;
        }
        Step s;
        s.window = words[1];
        int x = 0, y = 0, used = 0;
        const bool atPoint = words.size() == 4 && words[2] == "at" &&
                             std::sscanf(words[3].c_str(), "%d,%d%n", &x, &y, &used) == 2 &&
                             used == static_cast<int>(words[3].size());
        if ((verb == "click" || verb == "double-click") && atPoint) {
            s.what = verb == "click" ? Do::Click : Do::DoubleClick;
            s.x = x;
            s.y = y;
            s.gapMs = 100;  // well under any double-click interval
        } else if ((verb == "click" || verb == "double-click") && words.size() == 3 &&
                   expectedControl(s.window, words[2]) != nullptr) {
            const PixelRect area = pixelArea(s.window, *expectedControl(s.window, words[2]));
            s.what = verb == "click" ? Do::Click : Do::DoubleClick;
            s.x = area.x + area.width / 2;
            s.y = area.y + area.height / 2;
            s.gapMs = 100;
        } else if (verb == "busy-minimize" && words.size() == 3 && expectedControl(s.window, words[2]) != nullptr) {
            const PixelRect area = pixelArea(s.window, *expectedControl(s.window, words[2]));
            s.what = Do::BusyMinimize;
            s.x = area.x + area.width / 2;
            s.y = area.y + area.height / 2;
        } else if (verb == "two-slow-clicks" && words.size() == 3 && expectedControl(s.window, words[2]) != nullptr) {
            const PixelRect area = pixelArea(s.window, *expectedControl(s.window, words[2]));
            s.what = Do::TwoSlowClicks;
            s.x = area.x + area.width / 2;
            s.y = area.y + area.height / 2;
            s.gapMs = 900;  // slower than any double-click interval
        } else if (verb == "close" && words.size() == 2) {
            s.what = Do::CloseRequest;
        } else if (verb == "drag" && words.size() == 6 && words[2] == "from" && words[4] == "to" &&
                   std::sscanf(words[3].c_str(), "%d,%d", &s.x, &s.y) == 2 &&
                   std::sscanf(words[5].c_str(), "%d,%d", &s.x2, &s.y2) == 2) {
            s.what = Do::Drag;
        } else if (verb == "copy-all" && words.size() == 2) {
            s.what = Do::CopyAll;
        } else if (verb == "alt-f4" && words.size() == 2) {
            s.what = Do::AltF4;
        } else if (verb == "key" && words.size() == 3) {
            const auto name = std::find_if(std::begin(kPressNames), std::end(kPressNames),
                                           [&](const char* n) { return words[2] == n; });
            if (name == std::end(kPressNames)) {
                error = "no such key: " + words[2];
                return std::nullopt;
            }
            s.what = Do::Key;
            s.key = static_cast<Press>(name - std::begin(kPressNames));
        } else {
            error = "cannot read the step \"" + verb + " " + s.window + "...\"";
            return std::nullopt;
        }
        steps.push_back(s);
    }
    return steps;
}

// ---------------------------------------------------------------------------------------------------------
// Replaying and shortening.

// A shortened walk leaves out the steps that no longer make sense; a fixed road (every step taken) fails
// on a step it cannot take, such as a key for a window that the window manager does not call active.
// A replay for the shortening stops at its deadline (then it does not fail the way it is asked to).
std::optional<Mismatch> replay(const Options& options, const std::vector<Step>& steps, bool everyStep = false,
                               std::size_t* failedAt = nullptr,
                               std::optional<Clock::time_point> deadline = std::nullopt) {
    Run run(options);
    if (reader.wanted()) run.readEveryStep();
    if (failedAt) *failedAt = 0;
    if (auto m = run.start()) return m;
    for (const Step& s : steps) {
        if (deadline && Clock::now() > *deadline) return Mismatch{"shortening", "a replay within its time", "out of time"};
        if (failedAt) ++*failedAt;
        bool can = run.canTake(s);
        // A road's step waits until a user could take it: the window manager may take a moment to call
        // a newly active window so.
        const auto began = Clock::now();
        while (everyStep && !can && secondsSince(began) * 1000 < options.patienceMs) {
            waitMs(20);
            XSync(dpy, False);
            can = run.canTake(s);
        }
        if (!can) {
            if (everyStep) return Mismatch{"road", "a user could now " + describe(s), "the step cannot be taken"};
            continue;
        }
        if (auto m = run.take(s)) return m;
    }
    return std::nullopt;
}

std::vector<Step> shorten(const Options& options, std::vector<Step> steps, const std::string& field, double budgetSeconds) {
    const auto began = Clock::now();
    std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2);
    while (chunk >= 1 && secondsSince(began) < budgetSeconds) {
        bool removed = false;
        for (std::size_t at = 0; at < steps.size() && secondsSince(began) < budgetSeconds;) {
            std::vector<Step> fewer(steps.begin(), steps.begin() + static_cast<long>(at));
            fewer.insert(fewer.end(), steps.begin() + static_cast<long>(std::min(steps.size(), at + chunk)), steps.end());
            const auto m = replay(options, fewer, false, nullptr, began + std::chrono::milliseconds(
                                                                             static_cast<long long>(budgetSeconds * 1000)));
            if (m && m->field == field) {
                steps = std::move(fewer);
                removed = true;
            } else {
                at += chunk;
            }
        }
        if (chunk == 1 && !removed) break;
        chunk = std::max<std::size_t>(1, chunk / 2);
    }
    return steps;
}

int main(int argc, char** argv) {
    Options options;
    bool patienceGiven = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--") { ++i; break; }
        if (a == "--seeds") {
            options.seeds.clear();
            const std::string text = next();
            for (std::size_t at = 0; at < text.size();) {
                std::size_t comma = text.find(',', at);
                if (comma == std::string::npos) comma = text.size();
                options.seeds.push_back(std::strtoull(text.substr(at, comma - at).c_str(), nullptr, 10));
                at = comma + 1;
            }
        } else if (a == "--actions") {
            options.actions = std::strtoull(next().c_str(), nullptr, 10);
            options.actionsGiven = true;
        } else if (a == "--seconds") {
            options.seconds = std::strtod(next().c_str(), nullptr);
        } else if (a == "--double-click-ms") {
            options.doubleClickMs = std::atoi(next().c_str());
        } else if (a == "--go-on") {
            options.goOn = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--own-frame") {
            options.ownFrame = true;
        } else if (a == "--patience-ms") {
            options.patienceMs = std::max(1, std::atoi(next().c_str()));
            patienceGiven = true;
        } else if (a == "--name") {
            options.name = next();
        } else if (a == "--road") {
            options.roads.push_back(next());
        } else if (a == "--every-step") {
            options.everyStep = true;
        } else if (a == "--reader") {
            options.reader = next();
        } else if (a == "--read-every") {
            options.readEvery = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--report") {
            options.reportDir = next();
        } else {
            std::fprintf(stderr, "outside user: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    for (; i < argc; ++i) options.command.emplace_back(argv[i]);
    if (options.command.empty()) {
        std::fprintf(stderr, "usage: outside_user [options] -- COMMAND [ARGS...]\n");
        return 2;
    }
    // Wine draws its frames and runs its server beside the program: each step takes it longer.
    if (!patienceGiven) options.patienceMs = options.ownFrame ? 20000 : 10000;
    signal(SIGPIPE, SIG_IGN);
    reader.use(options.reader);
    dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "outside user: cannot open display \"%s\"\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    int ev, er, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &er, &major, &minor)) {
        std::fprintf(stderr, "outside user: the display has no XTest\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    root = DefaultRootWindow(dpy);
    ourWindow = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    clockWindow = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, clockWindow, PropertyChangeMask);
    const auto atom = [](const char* name) { return XInternAtom(dpy, name, False); };
    aNetClientList = atom("_NET_CLIENT_LIST");
    aNetWmName = atom("_NET_WM_NAME");
    aUtf8 = atom("UTF8_STRING");
    aWmState = atom("WM_STATE");
    aNetActive = atom("_NET_ACTIVE_WINDOW");
    aNetWmState = atom("_NET_WM_STATE");
    aSkipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
    aWmProtocols = atom("WM_PROTOCOLS");
    aDeleteWindow = atom("WM_DELETE_WINDOW");
    aNetCloseWindow = atom("_NET_CLOSE_WINDOW");
    aNetWmIcon = atom("_NET_WM_ICON");
    aClipboard = atom("CLIPBOARD");
    aTargets = atom("TARGETS");
    aReadInto = atom("ZODDLE_OUTSIDE_READ");
    aText = atom("TEXT");
    int fixesError = 0, fixesMajor = 5, fixesMinor = 0;
    if (!XFixesQueryExtension(dpy, &fixesEventBase, &fixesError) || !XFixesQueryVersion(dpy, &fixesMajor, &fixesMinor)) {
        std::fprintf(stderr, "outside user: the display has no XFIXES\n");
        return 2;
    }
    XFixesSelectSelectionInput(dpy, ourWindow, aClipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    tracing = std::getenv("OUTSIDE_TRACE") != nullptr;
    // The raw presses tell the time the server gave each press, whoever the press went to.
    int xiMajor = 2, xiMinor = 2, xiEvent = 0, xiError = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &xiOpcode, &xiEvent, &xiError) ||
        XIQueryVersion(dpy, &xiMajor, &xiMinor) != Success) {
        std::fprintf(stderr, "outside user: the display has no XInput 2.2\n");
        return 2;
    }
    unsigned char rawMask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(rawMask, XI_RawButtonPress);
    XIEventMask raw{XIAllMasterDevices, static_cast<int>(sizeof rawMask), rawMask};
    XISelectEvents(dpy, root, &raw, 1);

    // The window manager is up when it has said so on the root window.
    const auto lookedForWm = Clock::now();
    while (secondsSince(lookedForWm) < startLimit() && !property(root, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW))
        sleepMs(25);
    if (!property(root, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW)) {
        std::fprintf(stderr, "outside user: no window manager on the display\n");
        return 2;
    }
    if (!options.roads.empty()) {
        int failed = 0;
        for (const std::string& road : options.roads) {
            std::string error;
            const auto steps = parseRoad(road, error);
            if (!steps) {
                std::fprintf(stderr, "outside user: %s\n", error.c_str());
                return 2;
            }
            std::size_t failedAt = 0;
            const auto m = replay(options, *steps, options.everyStep, &failedAt);
            std::printf("outside user (%s): road \"%s\": %s\n", options.name.c_str(), road.c_str(),
                        m ? "MISMATCH" : "as expected");
            if (m && failedAt > 0)
                std::printf("  at step %zu of %zu: %s\n", failedAt, steps->size(), describe((*steps)[failedAt - 1]).c_str());
            if (m) std::printf("  %s: expected %s\n  %*s  actual   %s\n", m->field.c_str(), m->expected.c_str(),
                               static_cast<int>(m->field.size()), "", m->actual.c_str());
            std::fflush(stdout);
            if (m) ++failed;
        }
        if (options.ownFrame)
            std::printf("outside user (%s): %llu copies lost by Wine's clipboard after another client let it go, "
                        "made by a second copy\n", options.name.c_str(), static_cast<unsigned long long>(wineLostCopies));
        holder.drop();
        XCloseDisplay(dpy);
        return failed > 0 ? 1 : 0;
    }
    const auto began = Clock::now();
    std::uint64_t walked = 0, runs = 0, mismatches = 0, asked = 0;
    std::uint64_t byKind[static_cast<int>(Do::Count)] = {};
    std::uint64_t opened[6] = {};
    bool cutShort = false;
    for (std::size_t seedAt = 0; seedAt < options.seeds.size(); ++seedAt) {
        const std::uint64_t seed = options.seeds[seedAt];
        std::uint64_t r = seed * 0x2545F4914F6CDD1Dull + 1;
        const double share = options.seconds > 0 ? options.seconds * static_cast<double>(seedAt + 1) /
                                                       static_cast<double>(options.seeds.size())
                                                 : 0;
        asked += options.actions;
        std::uint64_t seedWalked = 0, seedRuns = 0;
        std::vector<Step> sinceStart;
        auto run = std::make_unique<Run>(options);
        std::optional<Mismatch> failure = run->start();
        ++seedRuns;
        int seedMismatches = 0;
        while (true) {
            while (!failure && seedWalked < options.actions) {
                if (share > 0 && secondsSince(began) >= share) {
                    cutShort = true;
                    break;
                }
                if (run->ended()) {
                    run = std::make_unique<Run>(options);
                    sinceStart.clear();
                    ++seedRuns;
                    if ((failure = run->start())) break;
                }
                const auto options_now = choices(*run, r, options.doubleClickMs);
                if (options_now.empty()) {
                    failure = Mismatch{"walk", "something a user can do", "nothing"};
                    break;
                }
                const Step step = pick(options_now, r);
                bool wasShown[6];
                for (int w = 0; w < 6; ++w) wasShown[w] = run->model().window(kWindows[w]).shown;
                sinceStart.push_back(step);
                ++seedWalked;
                ++byKind[static_cast<int>(step.what)];
                failure = run->take(step);
                for (int w = 0; w < 6; ++w)
                    if (!wasShown[w] && run->model().window(kWindows[w]).shown) ++opened[w];
            }
            // The end of a walk is read from outside too, whatever step it ended on.
            if (!failure && !run->ended() && reader.wanted()) failure = run->readBack();
            if (!failure) break;
            ++mismatches;
            ++seedMismatches;
            const double foundAfter = secondsSince(began);
            std::printf("outside user (%s): seed %llu: MISMATCH after %llu actions of this seed (%llu in all, %.1f s) at "
                        "step %zu of its run: %s\n"
                        "  %s: expected %s\n  %*s  actual   %s\n",
                        options.name.c_str(), static_cast<unsigned long long>(seed),
                        static_cast<unsigned long long>(seedWalked),
                        static_cast<unsigned long long>(walked + seedWalked), foundAfter, sinceStart.size(),
                        sinceStart.empty() ? "(start)" : describe(sinceStart.back()).c_str(), failure->field.c_str(),
                        failure->expected.c_str(), static_cast<int>(failure->field.size()), "", failure->actual.c_str());
            if (!options.reportDir.empty())
                screenshot(options.reportDir + "/mismatch-seed" + std::to_string(seed) + "-" +
                           std::to_string(seedMismatches) + ".png");
            run.reset();
            const std::vector<Step> shortened = shorten(options, sinceStart, failure->field, options.ownFrame ? 240 : 120);
            const auto again = replay(options, shortened);
            std::printf("  shortened to %zu actions from a fresh start%s:\n", shortened.size(),
                        again && again->field == failure->field ? "" : " (no longer fails the same way)");
            for (const Step& s : shortened) std::printf("    %s\n", describe(s).c_str());
            if (again) std::printf("  then %s: expected %s, actual %s\n", again->field.c_str(), again->expected.c_str(),
                                   again->actual.c_str());
            std::fflush(stdout);
            if (seedMismatches >= options.goOn) break;
            // A soak goes on from a fresh start, to count the mismatches.
            run = std::make_unique<Run>(options);
            sinceStart.clear();
            ++seedRuns;
            failure = run->start();
        }
        walked += seedWalked;
        runs += seedRuns;
        std::printf("outside user (%s): seed %llu: %llu actions over %llu runs of the program, %d mismatches\n",
                    options.name.c_str(), static_cast<unsigned long long>(seed),
                    static_cast<unsigned long long>(seedWalked), static_cast<unsigned long long>(seedRuns),
                    seedMismatches);
        std::fflush(stdout);
    }
    std::printf("  windows opened: Options %llu, Help %llu, About %llu, Readme %llu, Prize %llu\n  actions:",
                static_cast<unsigned long long>(opened[3]), static_cast<unsigned long long>(opened[2]),
                static_cast<unsigned long long>(opened[1]), static_cast<unsigned long long>(opened[4]),
                static_cast<unsigned long long>(opened[5]));
    for (int k = 0; k < static_cast<int>(Do::Count); ++k)
        std::printf("%s %llu %s", k ? "," : "", static_cast<unsigned long long>(byKind[k]), kDoNames[k]);
    if (reader.wanted())
        std::printf("\noutside user (%s): %llu readings of the captions and states from outside",
                    options.name.c_str(), static_cast<unsigned long long>(readings));
    if (options.ownFrame)
        std::printf("\noutside user (%s): %llu copies lost by Wine's clipboard after another client let it go, "
                    "made by a second copy", options.name.c_str(), static_cast<unsigned long long>(wineLostCopies));
    std::printf("\noutside user (%s): %llu context menus opened and closed by Escape; %llu double-clicks whose presses "
                "the server made an interval apart, taken as two clicks", options.name.c_str(),
                static_cast<unsigned long long>(contextMenus), static_cast<unsigned long long>(apartDoubleClicks));
    std::printf("\noutside user (%s): %zu seeds, %llu actions walked, %llu runs of the program, %llu mismatches, %.1f s\n",
                options.name.c_str(), options.seeds.size(), static_cast<unsigned long long>(walked),
                static_cast<unsigned long long>(runs), static_cast<unsigned long long>(mismatches), secondsSince(began));
    bool ok = mismatches == 0;
    if (options.actionsGiven && walked < asked) {
        std::printf("outside user (%s): FAILED: walked %llu of the %llu actions asked for%s\n", options.name.c_str(),
                    static_cast<unsigned long long>(walked), static_cast<unsigned long long>(asked),
                    cutShort ? " (time limit)" : "");
        ok = false;
    } else if (cutShort) {
        std::printf("outside user (%s): seeds cut short by the time limit of %.0f s\n", options.name.c_str(), options.seconds);
    }
    std::fflush(stdout);
    holder.drop();
    XCloseDisplay(dpy);
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace zoddle::testing::model

int main(int argc, char** argv) { return zoddle::testing::model::main(argc, argv); }
