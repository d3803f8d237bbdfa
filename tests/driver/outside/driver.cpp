// The outside driver: the real program, started as its own process on an X display with a window manager,
// worked only as a person at that desktop works it. Input goes through the X test extension at the places
// the controls are seen at; the window manager closes, activates and restores windows as its title bar and
// a taskbar do; another client holds the clipboard. What a user sees is read from outside: the windows, their
// titles, places, states and icons from the X server and the window manager, the controls' captions, states,
// places and texts from the accessibility tree over AT-SPI (tests/outside/atspi_reader.py, a process beside
// the test), the pixels from the server's root window.
//
// Nothing here knows the program's tables. A control is known by its kind and its place: each control of the
// model's window (tests/model/expected_view) is the control of its kind seen over most of the model's place.
//
// After every input the driver waits until the program is done with it, by signals, never by a time: the
// program answers a ping of the window manager's protocol (it has read every input before it), then two
// readings in a row, each after such a ping, are the same, and the window manager agrees with the program
// on which window is active and which are shown.
//
// The environment names the program (ZODDLE_PROGRAM) and the reader (ZODDLE_READER, a shell command);
// DISPLAY the display, with a window manager on it (tests/driver/outside/on_desktop.sh makes both).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"
#include "tests/outside/reader_lines.h"
#include "tests/outside/selection_holder.h"

namespace zoddle::testing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("outside: " + what); }

// How long anything may take before it counts as not done: ZODDLE_START_LIMIT seconds (120). Only a failure
// waits that long.
double limitSeconds() {
    const char* text = std::getenv("ZODDLE_START_LIMIT");
    const double seconds = text ? std::strtod(text, nullptr) : 0;
    return seconds > 0 ? seconds : 120.0;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') fail(std::string(name) + " is not set");
    return value;
}

// ---------------------------------------------------------------------------------------------------------
// What the reader says: the program's windows and controls as a screen reader gets them.

struct ReadControl {
    std::string role, name, states, content;
    Rect place;  // on the screen
    bool showing = false, enabled = false;
    int check = -1;
    int index = 0;  // in the answer's order within its window, for asking about it again
    bool has(std::string_view state) const {
        for (std::size_t at = 0; at <= states.size();) {
            const std::size_t comma = std::min(states.find(',', at), states.size());
            if (std::string_view(states).substr(at, comma - at) == state) return true;
            at = comma + 1;
        }
        return false;
    }
};
struct ReadWindow {
    std::string title, role;
    bool enabled = false, minimized = false, active = false, shown = false;
    int index = 0;
    std::vector<ReadControl> controls;
};

// The reader process: a line asked, lines answered up to "end". While it is waited for, `meanwhile` runs
// (the clipboard's holder answers the program, which may be waiting on it).
class Reader {
public:
    explicit Reader(std::string command) : command_(std::move(command)) {}
    ~Reader() { stop(); }

    std::vector<std::string> ask(const std::string& question, const std::function<void()>& meanwhile) {
        if (pid_ <= 0) start();
        const std::string line = question + "\n";
        if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) fail("the reader has gone");
        std::vector<std::string> answer;
        const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long long>(limitSeconds() * 1000));
        while (true) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string got = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (got == "end") return answer;
                answer.push_back(std::move(got));
                continue;
            }
            if (Clock::now() > until) fail("the reader did not answer \"" + question + "\"");
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                meanwhile();
                continue;
            }
            char chunk[65536];
            const ssize_t got = ::read(from_, chunk, sizeof chunk);
            if (got <= 0) fail("the reader has gone");
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    void start() {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) fail("no pipe for the reader");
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
    }
    void stop() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    std::string command_;
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_;
};

// ---------------------------------------------------------------------------------------------------------
// The program's windows as the X server and the window manager hold them.

struct XSeen {
    Window window = 0;
    std::string title;
    Rect client;  // on the screen
    bool viewable = false, iconic = false, modal = false, skipTaskbar = false, transient = false;
    bool framed = false;  // the window manager's frame still holds it
};

// The model's window of a title: a window of the program is known by the title a user reads on it.
std::string formOfTitle(const std::string& title) {
    for (std::string_view w : model::kWindows) {
        if (model::expectedWindow(w).title == title) return std::string(w);
    }
    for (const model::CaptionSet& set : model::captionSets())
        if (set.title == title) return "Form1";
    return "";
}

std::string roleOf(model::Kind kind) {
    switch (kind) {
        case model::Kind::PushButton: return "push button";
        case model::Kind::CheckBox: return "check box";
        case model::Kind::OptionButton: return "radio button";
        case model::Kind::PictureBox: return "image";
        case model::Kind::TextBox: return "text";
        case model::Kind::Label: return "label";
        case model::Kind::Frame: return "panel";
    }
    return "";
}

// Whether a screen reader's name of a picture is the one of the icon the model shows there (the About
// window's two icons lie at one place): the logo, and the logo in its red scheme.
bool spokenAs(model::Shown picture, std::string_view name) {
    if (picture == model::Shown::AppIcon) return name == "Zoddle logo";
    if (picture == model::Shown::CornerIcon) return name == "Zoddle logo, red";
    return false;
}

int overlap(const Rect& a, const model::PixelRect& b) {
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

class OutsideDriver final : public Driver {
public:
    OutsideDriver() : reader_(environment("ZODDLE_READER")), program_(environment("ZODDLE_PROGRAM")) {
        dpy_ = XOpenDisplay(nullptr);
        if (dpy_ == nullptr) fail("no display");
        root_ = DefaultRootWindow(dpy_);
        // A window that goes while it is looked at is no error here: it has gone.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // The program answers a ping to the root with the structure mask.
        XSelectInput(dpy_, root_, SubstructureNotifyMask | StructureNotifyMask);
        for (auto& [name, atom] : atoms_) atom = XInternAtom(dpy_, name.c_str(), False);
        ourWindow_ = XCreateSimpleWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, 0);
        XSync(dpy_, False);
    }
    ~OutsideDriver() override { stop(); }

    void start() override {
        stop();
        boxes_.clear();
        boxesSeen_.clear();
        whileUp_ = nullptr;
        status_.reset();
        lastPress_.reset();
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            execl(program_.c_str(), program_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up once its main window is on the screen, managed, and read by the screen reader.
        const auto began = Clock::now();
        while (true) {
            if (exited()) fail("the program ended as it started: " + *status_);
            bool up = false;
            for (const XSeen& s : programWindows())
                if (s.viewable && formOfTitle(s.title) == "Form1") up = true;
            if (up) {
                const std::vector<std::string> answer = reader_.ask("read " + std::to_string(pid_), [this] { pump(); });
                if (!answer.empty() && answer[0].rfind("error", 0) != 0) break;
            }
            if (secondsSince(began) > limitSeconds()) fail("the main window did not come up");
            waitForEvents();
        }
        settle();
    }

    // Input --------------------------------------------------------------------------------------------

    void click(std::string_view window, std::string_view control) override {
        if (exited()) return;  // nothing of the program is left to take it
        const auto [x, y] = pointToClick(window, control);
        pressAt(x, y, 1, 1);
        settle();
    }
    bool canPointAt(std::string_view window, std::string_view control) override {
        return !exited() && pointOn(window, control).has_value();
    }
    void doubleClick(std::string_view window, std::string_view control) override {
        if (exited()) return;  // nothing of the program is left to take it
        const auto [x, y] = pointToClick(window, control);
        pressAt(x, y, 1, 2);
        settle();
    }
    void rightDoubleClick(std::string_view window, std::string_view control) override {
        if (exited()) return;  // nothing of the program is left to take it
        const auto [x, y] = pointToClick(window, control);
        pressAt(x, y, 3, 2);
        settle();
    }

    void press(std::string_view window, Key key) override {
        if (exited()) return;  // nothing of the program is left to take it
        if (!toActive(window)) return;
        switch (key) {
            case Key::Enter: chord({}, XK_Return); break;
            case Key::Tab: chord({}, XK_Tab); break;
            case Key::ShiftTab: chord({XK_Shift_L}, XK_Tab); break;
            case Key::Escape: chord({}, XK_Escape); break;
            case Key::Left: chord({}, XK_Left); break;
            case Key::Right: chord({}, XK_Right); break;
            case Key::Up: chord({}, XK_Up); break;
            case Key::Down: chord({}, XK_Down); break;
            case Key::Space: chord({}, XK_space); break;
        }
        settle();
    }

    void type(std::string_view window, std::string_view text) override {
        if (exited()) return;  // nothing of the program is left to take it
        if (!toActive(window)) return;
        for (std::size_t i = 0; i < text.size();) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            unsigned codepoint = c;
            int length = 1;
            if (c >= 0xF0) length = 4, codepoint = c & 0x07;
            else if (c >= 0xE0) length = 3, codepoint = c & 0x0F;
            else if (c >= 0xC0) length = 2, codepoint = c & 0x1F;
            for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
                codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
            i += static_cast<std::size_t>(length);
            if (codepoint == '\r') continue;
            if (codepoint == '\n') chord({}, XK_Return);
            else typeCharacter(codepoint);
        }
        settle();
    }

    void paste(std::string_view window, std::string_view text) override {
        if (exited()) return;  // nothing of the program is left to take it
        if (!toActive(window)) return;
        if (!holder_.take(std::string(text))) fail("no second connection to the display");
        if (text.empty()) holder_.drop();  // taken from whoever had it, and then nobody holds it
        chord({XK_Control_L}, XK_v);
        settle();
    }

    void cut(std::string_view window) override {
        if (exited()) return;  // nothing of the program is left to take it
        if (!toActive(window)) return;
        chord({XK_Control_L}, XK_x);
        settle();
    }

    std::string copyAll(std::string_view window) override {
        if (exited()) return "";
        if (!toActive(window)) return "";
        if (!holder_.take("")) fail("no second connection to the display");
        holder_.drop();  // nobody holds the clipboard: what is on it afterwards is the copy
        chord({XK_Control_L}, XK_a);
        chord({XK_Control_L}, XK_c);
        settle();
        return clipboardText();
    }

    void closeBox(std::string_view window) override {
        if (exited()) return;  // nothing of the program is left to take it
        clientMessage(xWindow(window), atom("_NET_CLOSE_WINDOW"), {CurrentTime, 2});
        settle();
    }

    void restore(std::string_view window) override {
        if (exited()) return;  // nothing of the program is left to take it
        clientMessage(xWindow(window), atom("_NET_ACTIVE_WINDOW"), {2, CurrentTime});
        settle();
    }

    void whileNextMessageBoxIsUp(std::function<void()> whileUp) override { whileUp_ = std::move(whileUp); }
    std::vector<MessageBoxSeen> messageBoxes() override { return boxes_; }

    // What a user sees ---------------------------------------------------------------------------------

    bool exists(std::string_view window) override { return findX(window).has_value(); }
    bool visible(std::string_view window) override {
        const auto s = findX(window);
        return s && (s->viewable || s->iconic);
    }
    bool visible(std::string_view window, std::string_view control) override {
        // A picture beneath another one is not on the screen for a screen reader either, but it keeps its
        // place there; a hidden control has none.
        const ReadControl& c = readControl(window, control);
        return visible(window) && (c.has("visible") || (c.place.width > 0 && c.place.height > 0));
    }
    bool enabled(std::string_view window) override { return readWindow(window).enabled; }
    bool minimized(std::string_view window) override {
        const auto s = findX(window);
        return s && s->iconic;
    }
    bool active(std::string_view window) override {
        const auto s = findX(window);
        return s && s->viewable && activeWindow() == s->window;
    }
    std::string caption(std::string_view window) override { return xSeen(window).title; }
    std::string caption(std::string_view window, std::string_view control) override {
        return readControl(window, control).name;
    }
    std::string focused(std::string_view window) override {
        for (const auto& [name, c] : matched(window))
            if (c->has("focused")) return name;
        return "";
    }
    std::string defaultLook(std::string_view window) override {
        std::string names;
        for (const model::ExpectedControl& e : model::expectedWindow(window).controls) {
            const auto all = matched(window);
            const auto found = all.find(std::string(e.name));
            if (found != all.end() && found->second->has("default")) names += (names.empty() ? "" : ",") + found->first;
        }
        return names;
    }
    int value(std::string_view window, std::string_view control) override {
        const ReadControl& c = readControl(window, control);
        if (c.role == "radio button") return c.check == 1 ? -1 : 0;
        if (c.role == "check box") return c.has("mixed") ? 2 : c.check == 1 ? 1 : 0;
        fail("no value: " + std::string(control));
    }
    std::string text(std::string_view window, std::string_view control) override {
        const ReadControl& c = readControl(window, control);
        if (c.role != "text") fail("not a text box: " + std::string(control));
        return windowsLineEnds(c.content);
    }
    bool ended() override { return status_.has_value() && *status_ == "exit status 0"; }

    Rect clientArea(std::string_view window) override { return xSeen(window).client; }
    Rect controlArea(std::string_view window, std::string_view control) override {
        const Rect client = xSeen(window).client;
        const Rect at = readControl(window, control).place;
        return {at.x - client.x, at.y - client.y, at.width, at.height};
    }

    // The title bar's boxes and the frame's edges as the window manager offers them.
    // A box is drawn where the window manager allows the action and the window asks for the box (its
    // Motif decorations; every box where it names none).
    bool hasMinimizeBox(std::string_view window) override {
        return allows(window, "_NET_WM_ACTION_MINIMIZE") && decorated(window, kMinimizeDecoration);
    }
    bool hasMaximizeBox(std::string_view window) override {
        return (allows(window, "_NET_WM_ACTION_MAXIMIZE_HORZ") || allows(window, "_NET_WM_ACTION_MAXIMIZE_VERT")) &&
               decorated(window, kMaximizeDecoration);
    }
    bool resizable(std::string_view window) override { return allows(window, "_NET_WM_ACTION_RESIZE"); }
    bool inTaskbar(std::string_view window) override {
        const XSeen s = xSeen(window);
        return !s.skipTaskbar && !s.transient;
    }

    int inkedPixels(std::string_view window, std::string_view control) override {
        const ScreenPixels inside = pictureInside(window, control);
        if (inside.rgb.empty()) return 0;
        const unsigned background = inside.at(0, 0);
        return static_cast<int>(std::count_if(inside.rgb.begin(), inside.rgb.end(), [&](unsigned p) { return p != background; }));
    }
    unsigned picturePixel(std::string_view window, std::string_view control, int x, int y) override {
        const ScreenPixels inside = pictureInside(window, control);
        if (x < 0 || y < 0 || x >= inside.width || y >= inside.height) fail("no such pixel in " + std::string(control));
        return 0xFF000000u | inside.at(x, y);
    }
    unsigned iconPixel(std::string_view window, int x, int y) override {
        const auto icon = property(xSeen(window).window, atom("_NET_WM_ICON"), XA_CARDINAL);
        if (!icon) fail(std::string(window) + " has no icon");
        // The 32 x 32 picture, or the largest one taken down to 32 x 32.
        std::size_t best = 0;
        unsigned long bestSize = 0;
        for (std::size_t at = 0; at + 2 <= icon->size();) {
            const unsigned long w = (*icon)[at], h = (*icon)[at + 1];
            if (at + 2 + w * h > icon->size()) break;
            if ((w == 32 && h == 32) || (bestSize != 32 && w > bestSize)) best = at, bestSize = w;
            at += 2 + w * h;
        }
        if (bestSize == 0) fail(std::string(window) + " has an empty icon");
        const unsigned long sx = static_cast<unsigned long>(x) * bestSize / 32, sy = static_cast<unsigned long>(y) * bestSize / 32;
        return static_cast<unsigned>((*icon)[best + 2 + sy * bestSize + sx] & 0xFFFFFFFFu);
    }
    int textRows(std::string_view window, std::string_view control) override {
        const ReadWindow& w = readWindow(window);
        const ReadControl& c = readControl(window, control);
        const std::vector<std::string> answer = reader_.ask(
            "rows " + std::to_string(pid_) + " " + std::to_string(w.index) + " " + std::to_string(c.index), [this] { pump(); });
        if (answer.empty() || answer[0].rfind("rows\t", 0) != 0) fail("no rows read of " + std::string(control));
        return std::atoi(answer[0].c_str() + 5);
    }
    std::string fitProblem(std::string_view, std::string_view) override {
        fail("whether a caption fits is not read from outside");
    }
    ScreenPixels clientOnScreen(std::string_view window) override { return screen(xSeen(window).client); }
    // The program is a process of its own here: nothing outside it stops its caret's blinking. The window
    // captures, the only pictures taken without the caret, are made by the in-process drivers.
    void hideCaret(std::string_view) override { fail("a text box's caret is not hidden from outside"); }
    void screenshot(std::string_view window, const std::string& path) override {
        const Rect r = xSeen(window).client;
        const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                                    "+" + std::to_string(r.x) + "+" + std::to_string(r.y) + " '" + path + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "outside: no screenshot %s\n", path.c_str());
    }

private:
    // OUTSIDE_TRACE=1: every reading of a settle is printed.
    static bool tracing() {
        static const bool on = std::getenv("OUTSIDE_TRACE") != nullptr && *std::getenv("OUTSIDE_TRACE") != '\0';
        return on;
    }
    static double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

    Atom atom(const std::string& name) {
        auto found = atoms_.find(name);
        if (found == atoms_.end()) found = atoms_.emplace(name, XInternAtom(dpy_, name.c_str(), False)).first;
        return found->second;
    }

    std::optional<std::vector<unsigned long>> property(Window w, Atom name, Atom type) {
        Atom actual;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, w, name, 0, 1 << 22, False, type, &actual, &format, &items, &after, &data) != Success ||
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

    // The program's process --------------------------------------------------------------------------

    bool exited() {
        if (status_) return true;
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                      : "exit status " + std::to_string(WEXITSTATUS(status));
        return true;
    }

    void stop() {
        if (pid_ > 0 && !exited()) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        const pid_t was = pid_;
        pid_ = -1;
        // The server takes its windows away once it has seen the connection close.
        const auto began = Clock::now();
        while (was > 0 && !windowsOf(was).empty()) {
            if (secondsSince(began) > limitSeconds()) fail("the windows of the last run stayed");
            waitForEvents();
        }
    }

    // Waiting ------------------------------------------------------------------------------------------

    void pump() {
        holder_.serve();
        while (XPending(dpy_)) {
            XEvent event;
            XNextEvent(dpy_, &event);
            if (event.type == SelectionNotify && event.xselection.requestor == ourWindow_) selectionAnswer_ = event.xselection;
            if (event.type == ClientMessage && event.xclient.message_type == atom("WM_PROTOCOLS") &&
                static_cast<Atom>(event.xclient.data.l[0]) == atom("_NET_WM_PING") &&
                static_cast<unsigned long>(event.xclient.data.l[1]) == pingSent_)
                pingAnswered_ = pingSent_;
        }
    }

    // Until the display says something (or a moment, for a process's end, which it does not tell).
    void waitForEvents() {
        pump();
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 10);
        pump();
    }

    // The program has read everything the server sent it before: it answers the window manager's ping,
    // which the server gives it after them. false when it ended first, or has no window left (it is
    // ending).
    bool ping() {
        Window target = 0;
        for (const XSeen& s : programWindows())
            if (target == 0 || (s.viewable && formOfTitle(s.title) == "Form1")) target = s.window;
        // The main window lives as long as the program runs: a program without a window is ending.
        if (target == 0) return false;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = atom("WM_PROTOCOLS");
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(atom("_NET_WM_PING"));
        e.xclient.data.l[1] = static_cast<long>(++pingSent_);
        e.xclient.data.l[2] = static_cast<long>(target);
        XSendEvent(dpy_, target, False, NoEventMask, &e);
        XFlush(dpy_);
        const auto began = Clock::now();
        while (pingAnswered_ != pingSent_) {
            if (exited()) return false;
            if (secondsSince(began) > limitSeconds()) fail("the program did not answer a ping");
            waitForEvents();
        }
        return true;
    }

    // Everything the last input set going is done: see the top of the file.
    void settle() {
        std::string before;
        const auto began = Clock::now();
        while (true) {
            if (!ping() || exited()) return programEnded();
            std::string now = snapshot();
            if (exited()) return programEnded();
            if (tracing()) std::fprintf(stderr, "outside: settle: %s\n%s", now == before ? "same" : "changed", now.c_str());
            if (now == before && agreed()) break;
            if (secondsSince(began) > limitSeconds())
                fail(std::string("the program never came to rest: ") + (now == before ? "the window manager disagrees with it" : "still changing") +
                     "; last seen:\n" + now);
            before = std::move(now);
        }
        if (!boxBeingDismissed_) handleMessageBox();
    }

    void programEnded() {
        // It ends: its process exits, and its windows go with it, as soon as the server has seen it go.
        const auto began = Clock::now();
        while (!windowsOf(pid_).empty() || !status_) {
            exited();
            if (secondsSince(began) > limitSeconds())
                fail(status_ ? "the windows of the program stayed after it ended" : "the program took its windows away and did not end");
            waitForEvents();
        }
        read_.clear();
    }

    // What the server, the window manager and the reader say now, as one text.
    std::string snapshot() {
        std::string out;
        for (const XSeen& s : programWindows()) {
            out += s.title + "|" + std::to_string(s.client.x) + "," + std::to_string(s.client.y) + "," +
                   std::to_string(s.client.width) + "," + std::to_string(s.client.height) + (s.viewable ? "v" : "") +
                   (s.iconic ? "i" : "") + "\n";
        }
        out += "active " + std::to_string(activeWindow()) + "\n";
        const std::vector<std::string> answer = reader_.ask("read-all " + std::to_string(pid_), [this] { pump(); });
        read_.clear();
        for (const std::string& line : answer) {
            out += line + "\n";
            const std::vector<std::string> f = fields(line);
            if (f[0] == "window" && f.size() >= 7) {
                ReadWindow w{f[1], f[5], f[2] == "1", f[3] == "1", f[4] == "1", f[6] == "1", static_cast<int>(read_.size()), {}};
                read_.push_back(std::move(w));
            } else if (f[0] == "control" && f.size() >= 12 && !read_.empty()) {
                ReadControl c;
                c.role = f[1];
                c.place = {std::atoi(f[2].c_str()), std::atoi(f[3].c_str()), std::atoi(f[4].c_str()), std::atoi(f[5].c_str())};
                c.showing = f[6] == "1";
                c.enabled = f[7] == "1";
                c.check = std::atoi(f[8].c_str());
                c.name = f[9];
                c.states = f[10];
                c.content = f[11];
                c.index = static_cast<int>(read_.back().controls.size());
                read_.back().controls.push_back(std::move(c));
            } else if (f[0] == "error") {
                out += "unread\n";  // never the same as a reading before it
                out += std::to_string(++unread_);
            }
        }
        return out;
    }

    // The window manager and the program agree: every window the program shows is on the screen, and the
    // window the program calls active is the one the window manager does.
    bool agreed() {
        const std::vector<XSeen> seen = programWindows();
        std::string programActive;
        for (const ReadWindow& w : read_)
            if (w.active) programActive = w.title;
        std::string managerActive;
        for (const XSeen& s : seen)
            if (s.window == activeWindow()) managerActive = s.title;
        if (programActive != managerActive) return false;
        // A window of the program on the screen: the window manager gives one of them the activation
        // (after a window goes, the one that gets it next).
        const bool anyOnScreen = std::any_of(seen.begin(), seen.end(), [](const XSeen& s) { return s.viewable; });
        if (anyOnScreen && managerActive.empty()) return false;
        // A window the program hid is gone from the screen once the window manager has let it go, its
        // frame with it (until then the frame may still take a click meant for the window below).
        for (const XSeen& s : seen)
            if (!s.viewable && !s.iconic && s.framed) return false;
        for (const ReadWindow& w : read_) {
            if (w.minimized || !w.shown) continue;
            // A minimized window may have no name for a screen reader (Qt gives it its icon text).
            const bool onScreen = std::any_of(seen.begin(), seen.end(), [&](const XSeen& s) {
                return (s.viewable && s.title == w.title) || (s.iconic && (w.title.empty() || s.title == w.title));
            });
            if (!onScreen) return false;
        }
        return true;
    }

    // A message box that came up is read, and dismissed with its button, as a user does.
    void handleMessageBox() {
        Window previous = 0;
        for (int pressesOnIt = 0;; ++pressesOnIt) {
            std::optional<XSeen> box;
            for (const XSeen& s : programWindows())
                if (s.modal && s.viewable) box = s;
            if (!box) return;
            if (box->window != previous) pressesOnIt = 0;
            if (pressesOnIt == 3) fail("a message box stays up after three presses of its button");
            previous = box->window;
            const ReadWindow* read = nullptr;
            for (const ReadWindow& w : read_)
                if (w.title == box->title && w.role == "alert") read = &w;
            if (read == nullptr) fail("a message box is up that the reader does not show");
            MessageBoxSeen seen{.title = box->title, .modal = box->modal};
            const ReadControl* ok = nullptr;
            std::vector<const ReadControl*> buttons;
            for (const ReadControl& c : read->controls) {
                if (!c.showing) continue;
                if (c.role == "label") seen.text += c.name;
                if (c.role == "image" || c.role == "icon") seen.hasIcon = true;
                if (c.role == "push button") buttons.push_back(&c);
            }
            std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->place.x < b->place.x; });
            for (const ReadControl* b : buttons) seen.buttons.push_back(b->name);
            if (!buttons.empty()) ok = buttons.front();
            if (std::find(boxesSeen_.begin(), boxesSeen_.end(), box->window) == boxesSeen_.end()) {
                boxes_.push_back(seen);
                boxesSeen_.push_back(box->window);
            }
            if (ok == nullptr) fail("a message box without a button");
            const Rect okPlace = ok->place;  // the readings made while the box is up replace it
            if (whileUp_) {
                // What it does happens while the box is still up: the box is this loop's to dismiss.
                auto whileUp = std::move(whileUp_);
                whileUp_ = nullptr;
                boxBeingDismissed_ = true;
                whileUp();
                boxBeingDismissed_ = false;
                for (const XSeen& s : programWindows())
                    if (s.window == box->window && !s.viewable) fail("the message box went while a user was waiting for it");
            }
            pressAt(okPlace.x + okPlace.width / 2, okPlace.y + okPlace.height / 2, 1, 1);
            std::string before;
            const auto began = Clock::now();
            while (true) {
                if (!ping() || exited()) return programEnded();
                std::string now = snapshot();
                if (now == before && agreed()) break;
                if (secondsSince(began) > limitSeconds()) fail("the program never came to rest after a message box");
                before = std::move(now);
            }
        }
    }

    // The display ----------------------------------------------------------------------------------------

    // The window the keyboard goes to: the one the window manager calls active, once the display's input
    // focus is in it too (the window manager says so a moment before or after it moves the focus).
    Window activeWindow() {
        const auto active = property(root_, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        if (!active || active->empty()) return 0;
        const Window managed = static_cast<Window>((*active)[0]);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(dpy_, &focus, &revert);
        for (Window w = focus; w != 0 && w != root_ && w != PointerRoot;) {
            if (w == managed) return managed;
            Window rootReturn, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(dpy_, w, &rootReturn, &parent, &children, &count)) break;
            if (children) XFree(children);
            w = parent;
        }
        return 0;
    }

    std::string titleOf(Window w) {
        if (auto name = property(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"))) return std::string(name->begin(), name->end());
        return "";
    }

    // Every top-level window of a process, managed or withdrawn: the window manager's clients and the
    // root's own children.
    std::vector<Window> windowsOf(pid_t pid) {
        std::vector<Window> out;
        if (pid <= 0) return out;
        std::vector<Window> candidates;
        if (const auto clients = property(root_, atom("_NET_CLIENT_LIST"), XA_WINDOW))
            for (unsigned long c : *clients) candidates.push_back(static_cast<Window>(c));
        Window rootReturn, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(dpy_, root_, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) candidates.push_back(children[i]);
            if (children) XFree(children);
        }
        for (Window w : candidates) {
            const auto owner = property(w, atom("_NET_WM_PID"), XA_CARDINAL);
            if (owner && !owner->empty() && static_cast<pid_t>((*owner)[0]) == pid &&
                std::find(out.begin(), out.end(), w) == out.end())
                out.push_back(w);
        }
        return out;
    }

    std::vector<XSeen> programWindows() {
        std::vector<XSeen> seen;
        for (Window w : windowsOf(pid_)) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy_, w, &a) || a.c_class == InputOnly) continue;
            XSeen s;
            s.window = w;
            s.title = titleOf(w);
            if (s.title.empty()) continue;  // not a window a user sees (the clipboard's, the application's)
            Window child;
            XTranslateCoordinates(dpy_, w, root_, 0, 0, &s.client.x, &s.client.y, &child);
            s.client.width = a.width;
            s.client.height = a.height;
            const auto state = property(w, atom("WM_STATE"), atom("WM_STATE"));
            s.viewable = a.map_state == IsViewable && state && !state->empty() && (*state)[0] == NormalState;
            s.iconic = state && !state->empty() && (*state)[0] == IconicState;
            if (const auto states = property(w, atom("_NET_WM_STATE"), XA_ATOM)) {
                s.modal = std::find(states->begin(), states->end(), atom("_NET_WM_STATE_MODAL")) != states->end();
                s.skipTaskbar = std::find(states->begin(), states->end(), atom("_NET_WM_STATE_SKIP_TASKBAR")) != states->end();
            }
            Window owner = 0;
            s.transient = XGetTransientForHint(dpy_, w, &owner) && owner != 0 && owner != root_;
            Window rootReturn, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(dpy_, w, &rootReturn, &parent, &children, &count)) {
                if (children) XFree(children);
                s.framed = parent != root_ && parent != 0;
            }
            seen.push_back(s);
        }
        return seen;
    }

    std::optional<XSeen> findX(std::string_view window) {
        for (const XSeen& s : programWindows())
            if (!s.modal && formOfTitle(s.title) == window) return s;
        return std::nullopt;
    }
    XSeen xSeen(std::string_view window) {
        auto s = findX(window);
        if (!s) fail("no window " + std::string(window));
        return *s;
    }
    Window xWindow(std::string_view window) { return xSeen(window).window; }

    bool allows(std::string_view window, const char* action) {
        const auto actions = property(xWindow(window), atom("_NET_WM_ALLOWED_ACTIONS"), XA_ATOM);
        return actions && std::find(actions->begin(), actions->end(), atom(action)) != actions->end();
    }

    static constexpr unsigned long kAllDecorations = 1, kMinimizeDecoration = 1 << 5, kMaximizeDecoration = 1 << 6;
    bool decorated(std::string_view window, unsigned long decoration) {
        const Atom motif = atom("_MOTIF_WM_HINTS");
        const auto hints = property(xWindow(window), motif, motif);
        if (!hints || hints->size() < 3 || ((*hints)[0] & 2) == 0) return true;  // no decorations named
        const unsigned long named = (*hints)[2];
        // With "all", the others named are the ones left out.
        return (named & kAllDecorations) ? (named & decoration) == 0 : (named & decoration) != 0;
    }

    void clientMessage(Window w, Atom type, std::vector<long> data) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        for (std::size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
        XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(dpy_);
    }

    ScreenPixels screen(const Rect& r) {
        const int sw = DisplayWidth(dpy_, DefaultScreen(dpy_)), sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(sw, r.x + r.width), y1 = std::min(sh, r.y + r.height);
        ScreenPixels pixels;
        if (x1 <= x0 || y1 <= y0) return pixels;
        XImage* image = XGetImage(dpy_, root_, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
        if (image == nullptr) fail("no picture of the screen");
        pixels.width = x1 - x0;
        pixels.height = y1 - y0;
        pixels.rgb.reserve(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) pixels.rgb.push_back(static_cast<unsigned>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }

    // A picture box as the screen shows it inside its border (two pixels, sunken, where it has one). A
    // picture beneath another one shows nothing of its own there.
    ScreenPixels pictureInside(std::string_view window, std::string_view control) {
        const ReadControl& c = readControl(window, control);
        if (!c.has("visible")) fail(std::string(window) + "." + std::string(control) + " is not on the screen: nothing of it is seen");
        const model::ExpectedControl* e = model::expectedControl(window, control);
        const bool border = e && model::expectedLook(window, *e).border.value_or(false);
        const int inset = border ? 2 : 0;
        return screen({c.place.x + inset, c.place.y + inset, c.place.width - 2 * inset, c.place.height - 2 * inset});
    }

    std::string clipboardText() {
        const Atom clipboard = atom("CLIPBOARD");
        if (XGetSelectionOwner(dpy_, clipboard) == None) return "";
        const Atom into = atom("ZODDLE_OUTSIDE_PASTE");
        XDeleteProperty(dpy_, ourWindow_, into);
        selectionAnswer_.reset();
        XConvertSelection(dpy_, clipboard, atom("UTF8_STRING"), into, ourWindow_, CurrentTime);
        XFlush(dpy_);
        const auto began = Clock::now();
        while (true) {
            if (selectionAnswer_) {
                if (selectionAnswer_->property == None) return "";
                const auto data = property(ourWindow_, into, AnyPropertyType);
                return data ? windowsLineEnds(std::string(data->begin(), data->end())) : "";
            }
            if (secondsSince(began) > limitSeconds()) fail("the clipboard's owner did not answer");
            waitForEvents();
        }
    }

    static std::string windowsLineEnds(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') out += "\r\n";
            else if (text.compare(i, 3, "\xE2\x80\xA9") == 0) out += "\r\n", i += 2;  // a paragraph's end
            else if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] != '\n')) out += text[i];
        }
        return out;
    }

    // Reading the controls -------------------------------------------------------------------------------

    const ReadWindow& readWindow(std::string_view window) {
        const auto s = findX(window);
        if (!s) fail("no window " + std::string(window));
        for (const ReadWindow& w : read_)
            if (w.title == s->title && w.role != "alert") return w;
        // A minimized window has no name for a screen reader; it is the only one read without one.
        if (s->iconic)
            for (const ReadWindow& w : read_)
                if (w.title.empty() && w.role != "alert") return w;
        fail("the reader does not show " + std::string(window));
    }

    // Each control of the model's window, as the control of its kind seen over most of its place; the
    // best matches are taken first.
    std::map<std::string, const ReadControl*> matched(std::string_view window) {
        const ReadWindow& read = readWindow(window);
        const Rect client = xSeen(window).client;
        struct Pair {
            int score;
            std::size_t expected, seen;
        };
        const model::ExpectedWindow& expected = model::expectedWindow(window);
        std::vector<Pair> pairs;
        for (std::size_t e = 0; e < expected.controls.size(); ++e) {
            const model::ExpectedControl& c = expected.controls[e];
            const model::PixelRect area = model::pixelArea(window, c);
            for (std::size_t s = 0; s < read.controls.size(); ++s) {
                const ReadControl& r = read.controls[s];
                if (r.role != roleOf(c.kind)) continue;
                const Rect at{r.place.x - client.x, r.place.y - client.y, r.place.width, r.place.height};
                // The place first; of two controls at one place, the one shown is the one a user sees
                // there. A hidden window's controls have no place on the screen: there the caption the
                // control starts with tells them apart.
                const bool captioned = (c.caption && *c.caption == r.name) || spokenAs(c.picture, r.name);
                const int score = overlap(at, area) * 4 + (captioned ? 2 : 0) + (r.showing ? 1 : 0);
                if (score > 1 || !read.shown) pairs.push_back({score, e, s});
            }
        }
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.score > b.score; });
        std::map<std::string, const ReadControl*> out;
        std::vector<bool> seenTaken(read.controls.size(), false), expectedTaken(expected.controls.size(), false);
        for (const Pair& p : pairs) {
            if (seenTaken[p.seen] || expectedTaken[p.expected]) continue;
            seenTaken[p.seen] = expectedTaken[p.expected] = true;
            out[std::string(expected.controls[p.expected].name)] = &read.controls[p.seen];
        }
        // A hidden control has no place on the screen either: the ones of its kind left, in order.
        for (std::size_t e = 0; e < expected.controls.size(); ++e) {
            if (expectedTaken[e]) continue;
            for (std::size_t s = 0; s < read.controls.size(); ++s) {
                if (seenTaken[s] || read.controls[s].showing || read.controls[s].role != roleOf(expected.controls[e].kind)) continue;
                seenTaken[s] = expectedTaken[e] = true;
                out[std::string(expected.controls[e].name)] = &read.controls[s];
                break;
            }
        }
        return out;
    }

    const ReadControl& readControl(std::string_view window, std::string_view control) {
        const auto all = matched(window);
        const auto found = all.find(std::string(control));
        if (found == all.end()) fail("no control " + std::string(control) + " seen in " + std::string(window));
        return *found->second;
    }

    // Where a user points to click the control: the point of it nearest its centre that shows on the
    // screen, where no other window lies over its window. Another window may cover part of it (the Readme
    // stands over About), and a click at the centre would land on that one. None when nothing of it shows.
    std::optional<std::pair<int, int>> pointOn(std::string_view window, std::string_view control) {
        const Rect place = readControl(window, control).place;
        if (place.width <= 0 || place.height <= 0) return std::nullopt;
        // The window and the frames around it, up to the root: a point shows the window when the
        // top-level window there is one of these.
        std::vector<Window> own;
        for (Window w = xWindow(window); w != 0 && w != root_;) {
            own.push_back(w);
            Window rootReturn, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(dpy_, w, &rootReturn, &parent, &children, &count)) break;
            if (children) XFree(children);
            w = parent;
        }
        auto shows = [&](int x, int y) {
            int atX = 0, atY = 0;
            Window top = 0;
            if (!XTranslateCoordinates(dpy_, root_, root_, x, y, &atX, &atY, &top) || top == 0) return false;
            return std::find(own.begin(), own.end(), top) != own.end();
        };
        const int cx = place.x + place.width / 2, cy = place.y + place.height / 2;
        if (shows(cx, cy)) return std::pair{cx, cy};
        // A grid over the control, a pixel inside its edge, the points nearest the centre first.
        constexpr int kSteps = 16;
        std::vector<std::pair<int, int>> points;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j)
                points.emplace_back(place.x + 1 + (place.width - 3) * i / kSteps, place.y + 1 + (place.height - 3) * j / kSteps);
        std::stable_sort(points.begin(), points.end(), [&](const auto& a, const auto& b) {
            const auto distance = [&](const auto& p) {
                return (p.first - cx) * (p.first - cx) + (p.second - cy) * (p.second - cy);
            };
            return distance(a) < distance(b);
        });
        for (const auto& [x, y] : points)
            if (shows(x, y)) return std::pair{x, y};
        return std::nullopt;
    }

    std::pair<int, int> pointToClick(std::string_view window, std::string_view control) {
        const auto point = pointOn(window, control);
        if (!point) fail(std::string(window) + "." + std::string(control) + " is covered by another window: no point of it to click");
        return *point;
    }

    // Input ----------------------------------------------------------------------------------------------

    // Keys go to the window the window manager has made active. For another window, a user first asks
    // for it as a click on its title bar does; where the program or the window manager keeps the
    // activation elsewhere, the keys are not pressed (they would go to another window). Returns whether
    // the keys reach the window.
    bool toActive(std::string_view window) {
        if (active(window)) return true;
        clientMessage(xWindow(window), atom("_NET_ACTIVE_WINDOW"), {2, CurrentTime});
        settle();
        return !exited() && active(window);
    }

    Time serverTime() {
        const Atom tick = atom("ZODDLE_OUTSIDE_CLOCK");
        XSelectInput(dpy_, ourWindow_, PropertyChangeMask);
        XChangeProperty(dpy_, ourWindow_, tick, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
        XEvent event;
        XWindowEvent(dpy_, ourWindow_, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    // Presses of a button at a screen point, each let go at once: `count` 2 is a double-click, its second
    // press 40 ms after the first on the server's clock. A press near the last one waits, on the server's
    // clock, until the double-click interval since it is over, so that two clicks never make a
    // double-click by chance.
    void pressAt(int x, int y, unsigned button, int count) {
        unsigned long hold = 0;
        if (lastPress_ && std::abs(x - lastPress_->x) < 10 && std::abs(y - lastPress_->y) < 10) {
            const long since = static_cast<std::int32_t>(static_cast<std::uint32_t>(serverTime() - lastPress_->at));
            if (since < kApartMs) hold = static_cast<unsigned long>(kApartMs - since);
        }
        XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
        for (int i = 0; i < count; ++i) {
            XTestFakeButtonEvent(dpy_, button, True, i == 0 ? hold : 40);
            XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
        }
        lastPress_ = Press{x, y, serverTime()};
    }

    void chord(std::vector<KeySym> modifiers, KeySym key) {
        for (KeySym m : modifiers) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, m), True, CurrentTime);
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, key), True, CurrentTime);
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, key), False, CurrentTime);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, *m), False, CurrentTime);
        XFlush(dpy_);
    }

    // One character, by the key that makes it (with Shift where it is the key's second symbol), or by a
    // spare key given that symbol for the moment.
    void typeCharacter(unsigned codepoint) {
        const KeySym sym = codepoint < 0x100 ? codepoint : 0x1000000u | codepoint;
        KeyCode code = XKeysymToKeycode(dpy_, sym);
        if (code != 0) {
            const bool shifted = keysymOf(code, 0) != sym;
            chord(shifted ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{}, sym);
            return;
        }
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(dpy_, &low, &high);
        KeySym* map = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(low), high - low + 1, &perCode);
        int spare = 0;
        for (int k = high; k >= low && spare == 0; --k) {
            bool empty = true;
            for (int j = 0; j < perCode; ++j) empty = empty && map[(k - low) * perCode + j] == NoSymbol;
            if (empty) spare = k;
        }
        XFree(map);
        if (spare == 0) fail("no key to type U+" + std::to_string(codepoint) + " with");
        KeySym both[2] = {sym, sym};
        XChangeKeyboardMapping(dpy_, spare, 2, both, 1);
        XSync(dpy_, False);
        XTestFakeKeyEvent(dpy_, static_cast<unsigned>(spare), True, CurrentTime);
        XTestFakeKeyEvent(dpy_, static_cast<unsigned>(spare), False, CurrentTime);
        XSync(dpy_, False);
        // Given back once the program has read the key.
        ping();
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(dpy_, spare, 2, none, 1);
        XSync(dpy_, False);
    }

    KeySym keysymOf(KeyCode code, int index) {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(dpy_, code, 1, &perCode);
        const KeySym sym = index < perCode ? syms[index] : NoSymbol;
        XFree(syms);
        return sym;
    }

    // Qt's double-click interval on X11 is 400 ms; a margin for the toolkit's own clock.
    static constexpr long kApartMs = 400 + 200;

    struct Press {
        int x, y;
        Time at;
    };

    Reader reader_;
    std::string program_;
    Display* dpy_ = nullptr;
    Window root_ = 0, ourWindow_ = 0;
    std::map<std::string, Atom> atoms_;
    SelectionHolder holder_;  // another client of the display holding the clipboard
    pid_t pid_ = -1;
    std::optional<std::string> status_;
    std::vector<ReadWindow> read_;
    std::vector<MessageBoxSeen> boxes_;
    std::function<void()> whileUp_;
    std::optional<Press> lastPress_;
    bool boxBeingDismissed_ = false;
    std::vector<Window> boxesSeen_;
    std::optional<XSelectionEvent> selectionAnswer_;
    unsigned long pingSent_ = 0, pingAnswered_ = 0, unread_ = 0;
};

}  // namespace

Driver& driver() {
    static OutsideDriver* instance = new OutsideDriver;
    return *instance;
}

}  // namespace zoddle::testing
