// The browser driver: the page runs in headless Chromium, and every input is real browser input sent
// over the DevTools protocol (Input.dispatchMouseEvent and Input.dispatchKeyEvent at the places the
// elements are drawn). What a user sees is read from the page as laid out, and pixels from screenshots.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

#include "assets/tools/png_file.h"
#include "tests/driver/driver.h"
#include "tests/driver/web/cdp.h"
#include "tests/driver/web/web_driver.h"
#include "web/probe.h"

namespace zoddle::testing {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

std::string base64Decode(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = digit(c);
        if (value < 0) continue;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFFu);
        }
    }
    return out;
}

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

// The browser's screenshots, decoded by stb.
Image decodePng(const std::string& png) {
    const png::Decoded decoded = png::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    if (decoded.width == 0) fail("not a PNG the decoder can read");
    Image image;
    image.width = decoded.width;
    image.height = decoded.height;
    image.argb.resize(static_cast<std::size_t>(image.width * image.height));
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
        const std::uint8_t* p = decoded.rgba.data() + i * 4;
        image.argb[i] = (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
                        (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    }
    return image;
}

std::string js(std::string_view text) {
    return jsonString(text);
}

// The arguments (window, its taskbar button) for a script about the window on the page.
std::string windowAndTask(std::string_view window) {
    return "(__probe.win(" + js(window) + "), document.getElementById(" + js(std::string(window) + "-task") + "))";
}

class WebDriver final : public Driver {
public:
    WebDriver() {
        const char* site = std::getenv("ZODDLE_WEB_SITE");
        browser_ = std::make_unique<Chromium>(site != nullptr && *site != '\0' ? site : ZODDLE_WEB_SITE_DEFAULT, 1024,
                                              768);
    }

    Chromium& browser() { return *browser_; }

    void start() override {
        boxes_.clear();
        aimedAt_.clear();
        whileUp_ = nullptr;
        browser().navigate(browser().address());
        // The program has taken the main window over, and its captions are drawn in the page's font.
        waitFor("document.readyState === 'complete' && typeof ZoddleDesktop !== 'undefined' && "
                "ZoddleDesktop.ready && !!document.getElementById('Form1') && "
                "!document.getElementById('Form1').hidden && document.fonts.status === 'loaded'");
        browser().evaluate(std::string(kProbeScript) + "; true");
        settle();
    }

    // A control that another window covers whole, under a window that cannot come to the front (it
    // is disabled), cannot be reached by the mouse: nothing is clicked.
    void click(std::string_view window, std::string_view control) override {
        const Json at = aim(window, control);
        if (at["covered"].boolean) return;
        mouse(at["x"].number, at["y"].number, 1);
        afterInput();
    }

    void doubleClick(std::string_view window, std::string_view control) override {
        const Json at = aim(window, control);
        if (at["covered"].boolean) return;
        mouse(at["x"].number, at["y"].number, 1);
        mouse(at["x"].number, at["y"].number, 2);
        afterInput();
    }

    void rightDoubleClick(std::string_view window, std::string_view control) override {
        const Json at = aim(window, control);
        if (at["covered"].boolean) return;
        mouse(at["x"].number, at["y"].number, 1, "right");
        mouse(at["x"].number, at["y"].number, 2, "right");
        afterInput();
    }

    void press(std::string_view window, Key key) override {
        if (!keyboardIn(window)) return;
        switch (key) {
            case Key::Enter: keyStroke("Enter", "Enter", 13, 0, "\r"); break;
            case Key::Tab: keyStroke("Tab", "Tab", 9, 0); break;
            case Key::ShiftTab: keyStroke("Tab", "Tab", 9, 8); break;
            case Key::Escape: keyStroke("Escape", "Escape", 27, 0); break;
            case Key::Left: keyStroke("ArrowLeft", "ArrowLeft", 37, 0); break;
            case Key::Right: keyStroke("ArrowRight", "ArrowRight", 39, 0); break;
            case Key::Up: keyStroke("ArrowUp", "ArrowUp", 38, 0); break;
            case Key::Down: keyStroke("ArrowDown", "ArrowDown", 40, 0); break;
            case Key::Space: keyStroke(" ", "Space", 32, 0, " "); break;
        }
        afterInput();
    }

    void type(std::string_view window, std::string_view text) override {
        if (!keyboardIn(window)) return;
        // One key per character, as typed: a key down carrying the character, then its key up.
        for (std::size_t i = 0; i < text.size();) {
            std::size_t length = 1;
            const auto lead = static_cast<unsigned char>(text[i]);
            if (lead >= 0xF0) length = 4; else if (lead >= 0xE0) length = 3; else if (lead >= 0xC0) length = 2;
            const std::string character(text.substr(i, length));
            i += length;
            if (character == "\r") continue;
            if (character == "\n") { keyStroke("Enter", "Enter", 13, 0, "\r"); continue; }
            browser().call("Input.dispatchKeyEvent", "{\"type\":\"keyDown\",\"key\":" + js(character) +
                                                         ",\"text\":" + js(character) + "}");
            browser().call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\",\"key\":" + js(character) + "}");
        }
        afterInput();
    }

    void paste(std::string_view window, std::string_view text) override {
        if (!keyboardIn(window)) return;
        // An empty text leaves the browser's clipboard with no format on it at all: nothing to paste.
        browser().evaluate("navigator.clipboard.writeText(" + js(text) + ").then(function () { return true; })");
        keyStroke("v", "KeyV", 86, 2, "", "paste");
        afterInput();
    }

    void cut(std::string_view window) override {
        if (!keyboardIn(window)) return;
        keyStroke("x", "KeyX", 88, 2, "", "cut");
        afterInput();
    }

    std::string copyAll(std::string_view window) override {
        if (!keyboardIn(window)) return {};
        browser().evaluate("navigator.clipboard.writeText('').then(function () { return true; })");
        keyStroke("a", "KeyA", 65, 2, "", "selectAll");
        keyStroke("c", "KeyC", 67, 2, "", "copy");
        afterInput();
        // The clipboard keeps the page's line breaks; a text box's text reads with "\r\n" as elsewhere.
        std::string copied = browser().evaluate("navigator.clipboard.readText()").string;
        std::string text;
        for (std::size_t i = 0; i < copied.size(); ++i) {
            if (copied[i] == '\n' && (i == 0 || copied[i - 1] != '\r')) text += '\r';
            text += copied[i];
        }
        return text;
    }

    void closeBox(std::string_view window) override {
        Json at = aim(std::string(window) + "-close", "");
        // Under another window: the user brings this one to the front by its title first.
        if (at["covered"].boolean && keyboardIn(window)) at = aim(std::string(window) + "-close", "");
        if (at["covered"].boolean) return;
        mouse(at["x"].number, at["y"].number, 1);
        afterInput();
    }

    void restore(std::string_view window) override {
        const Json at = aim(std::string(window) + "-task", "");
        mouse(at["x"].number, at["y"].number, 1);
        afterInput();
    }

    void whileNextMessageBoxIsUp(std::function<void()> whileUp) override { whileUp_ = std::move(whileUp); }
    std::vector<MessageBoxSeen> messageBoxes() override { return boxes_; }

    bool exists(std::string_view window) override {
        return browser().evaluate("!!__probe.win(" + js(window) + ")").boolean;
    }
    // On the desktop, or minimized: gone from the desktop with its taskbar button still there.
    bool visible(std::string_view window) override {
        return browser()
            .evaluate("(function (w, t) { return !!w && (__probe.shown(w) || (!!t && __probe.shown(t))); })" +
                      windowAndTask(window))
            .boolean;
    }
    bool visible(std::string_view window, std::string_view control) override {
        return browser().evaluate("__probe.shown(__probe.control(" + js(window) + ", " + js(control) + "))").boolean;
    }
    bool enabled(std::string_view window) override {
        return browser().evaluate("!__probe.win(" + js(window) + ").inert").boolean;
    }
    bool minimized(std::string_view window) override {
        // Gone from the desktop, its taskbar button still there.
        return browser()
            .evaluate("(function (w, t) { return !__probe.shown(w) && !!t && __probe.shown(t); })" +
                      windowAndTask(window))
            .boolean;
    }
    bool active(std::string_view window) override {
        return browser()
            .evaluate("(function (w) { return __probe.shown(w) && w.classList.contains('active') && "
                      "(w.contains(document.activeElement) || document.activeElement === document.body); })("
                      "__probe.win(" + js(window) + "))")
            .boolean;
    }
    std::string caption(std::string_view window) override {
        return browser().evaluate("__probe.caption(" + js(window) + ", '')").string;
    }
    std::string caption(std::string_view window, std::string_view control) override {
        return browser().evaluate("__probe.caption(" + js(window) + ", " + js(control) + ")").string;
    }
    std::string focused(std::string_view window) override {
        return browser().evaluate("__probe.focused(" + js(window) + ")").string;
    }
    std::string defaultLook(std::string_view window) override {
        return browser().evaluate("__probe.defaultLook(" + js(window) + ")").string;
    }
    int value(std::string_view window, std::string_view control) override {
        return browser().evaluate("__probe.value(" + js(window) + ", " + js(control) + ")").asInt();
    }
    std::string text(std::string_view window, std::string_view control) override {
        return browser().evaluate("__probe.text(" + js(window) + ", " + js(control) + ")").string;
    }
    bool ended() override {
        return browser().evaluate("!document.getElementById('ended').hidden && "
                                  "!document.querySelector('#desktop .window')").boolean;
    }

    Rect clientArea(std::string_view window) override {
        return rect(browser().evaluate("__probe.clientRect(" + js(window) + ")"));
    }
    Rect controlArea(std::string_view window, std::string_view control) override {
        return rect(browser().evaluate("__probe.controlRect(" + js(window) + ", " + js(control) + ")"));
    }
    bool hasMinimizeBox(std::string_view window) override { return titleBarButtons(window) > 1; }
    bool hasMaximizeBox(std::string_view window) override { return titleBarButtons(window) > 2; }
    bool resizable(std::string_view window) override {
        return browser().evaluate("getComputedStyle(__probe.win(" + js(window) + ")).resize !== 'none'").boolean;
    }
    bool inTaskbar(std::string_view window) override {
        return browser().evaluate("!!document.getElementById(" + js(std::string(window) + "-task") + ")").boolean;
    }

    int inkedPixels(std::string_view window, std::string_view control) override {
        const Image image = pictureInside(window, control);
        int inked = 0;
        for (const std::uint32_t pixel : image.argb) inked += pixel != image.at(0, 0) ? 1 : 0;
        return inked;
    }
    unsigned picturePixel(std::string_view window, std::string_view control, int x, int y) override {
        return pictureInside(window, control).at(x, y);
    }
    unsigned iconPixel(std::string_view window, int x, int y) override {
        return static_cast<unsigned>(browser()
                                         .evaluate("__probe.iconPixel(" + js(window) + ", " + std::to_string(x) + ", " +
                                                   std::to_string(y) + ")")
                                         .number);
    }
    int textRows(std::string_view window, std::string_view control) override {
        return browser().evaluate("__probe.textRows(" + js(window) + ", " + js(control) + ")").asInt();
    }
    std::string fitProblem(std::string_view window, std::string_view control) override {
        return browser().evaluate("__probe.fit(" + js(window) + ", " + js(control) + ")").string;
    }
    // Chromium's own picture of the page (Page.captureScreenshot), where the window's client area lies.
    ScreenPixels clientOnScreen(std::string_view window) override {
        const Json area = browser().evaluate("__probe.clientRect(" + js(window) + ")");
        const Image shot = decodePng(capture(area));
        ScreenPixels pixels{shot.width, shot.height, {}};
        pixels.rgb.reserve(shot.argb.size());
        for (std::uint32_t argb : shot.argb) pixels.rgb.push_back(argb & 0xFFFFFFu);
        return pixels;
    }

    void hideCaret(std::string_view window) override {
        browser().evaluate("__probe.win(" + js(window) + ") && (function () { var s = document.createElement('style'); "
                           "s.textContent = '* { caret-color: transparent !important; }'; "
                           "document.head.appendChild(s); return true; })()");
        settle();
    }

    void screenshot(std::string_view window, const std::string& path) override {
        const Json area = browser().evaluate("__probe.rect(__probe.win(" + js(window) + "))");
        std::ofstream(path, std::ios::binary) << capture(area);
    }

private:
    // Where the user aims at a control: its centre, or where it last stood when it is no longer shown
    // (a user clicks where the button was).
    Json aim(std::string_view window, std::string_view control) {
        const std::string key = std::string(window) + "." + std::string(control);
        const std::string where = "__probe.aim(" + js(window) + ", " + js(control) + ")";
        Json at = browser().evaluate(where);
        // Another window lies over all of it: the user first brings its window to the front by its title.
        if (at["covered"].boolean && !control.empty() && keyboardIn(window)) at = browser().evaluate(where);
        if (at.type != Json::Type::Null) return aimedAt_[key] = at;
        const auto known = aimedAt_.find(key);
        if (known == aimedAt_.end()) fail("nothing to aim at: " + key);
        return known->second;
    }

    // Keys go to the active window. To type into another one the user first clicks its title bar; a
    // disabled window does not become active that way, and no key reaches it.
    bool keyboardIn(std::string_view window) {
        // While a message box is up, it is the active window.
        const std::string isActive = "(function (w) { return !!w && __probe.shown(w) && w.classList.contains('active') && "
                                     "!document.querySelector('.modal-veil'); })"
                                     "(__probe.win(" + js(window) + "))";
        if (browser().evaluate(isActive).boolean) return true;
        Json bar = browser().evaluate("__probe.titleAim(" + js(window) + ")");
        // Its title bar lies under other windows: a window with a taskbar button comes up by that.
        if (bar.type == Json::Type::Null)
            bar = browser().evaluate("__probe.aim(" + js(std::string(window) + "-task") + ", '')");
        if (bar.type == Json::Type::Null || bar["covered"].boolean) return false;
        mouse(bar["x"].number, bar["y"].number, 1);
        settle();
        return browser().evaluate(isActive).boolean;
    }

    // button: "left" or "right" (the buttons held while it is down: 1, 2).
    void mouse(double x, double y, int clicks, const std::string& button = "left") {
        const std::string at = "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
        const std::string held = button == "left" ? "1" : "2";
        browser().call("Input.dispatchMouseEvent", "{\"type\":\"mouseMoved\"," + at + "}");
        browser().call("Input.dispatchMouseEvent", "{\"type\":\"mousePressed\"," + at + ",\"button\":\"" + button +
                                                       "\",\"buttons\":" + held + ",\"clickCount\":" +
                                                       std::to_string(clicks) + "}");
        browser().call("Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\"," + at + ",\"button\":\"" + button +
                                                       "\",\"buttons\":0,\"clickCount\":" +
                                                       std::to_string(clicks) + "}");
    }

    // modifiers: 2 Ctrl, 8 Shift. command: the editing command a shortcut runs in the browser.
    void keyStroke(const char* key, const char* code, int virtualKey, int modifiers, const char* text = "",
                   const char* command = "") {
        std::string common = "\"key\":" + js(key) + ",\"code\":" + js(code) +
                             ",\"windowsVirtualKeyCode\":" + std::to_string(virtualKey) +
                             ",\"modifiers\":" + std::to_string(modifiers);
        std::string down = "{\"type\":\"" + std::string(*text ? "keyDown" : "rawKeyDown") + "\"," + common;
        if (*text) down += ",\"text\":" + js(text) + ",\"unmodifiedText\":" + js(text);
        if (*command) down += ",\"commands\":[" + js(command) + "]";
        browser().call("Input.dispatchKeyEvent", down + "}");
        browser().call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\"," + common + "}");
    }

    // The page has handled the input: a handler has run to its end, or waits in a message box, which is
    // read, and dismissed with its OK button by the mouse.
    void afterInput() {
        if (insideWhileUp_) return;
        settle();
        for (int boxes = 0; boxes < 10; ++boxes) {
            const Json box = browser().evaluate("__probe.box()");
            if (box.type == Json::Type::Null) return;
            MessageBoxSeen seen{.title = box["title"].string, .text = box["text"].string,
                                .hasIcon = box["hasIcon"].boolean, .modal = box["modal"].boolean};
            for (const Json& button : box["buttons"].items) seen.buttons.push_back(button.string);
            boxes_.push_back(seen);
            if (whileUp_) {
                auto whileUp = std::move(whileUp_);
                whileUp_ = nullptr;
                insideWhileUp_ = true;
                whileUp();
                insideWhileUp_ = false;
            }
            const Json ok = browser().evaluate("__probe.box().ok");
            mouse(ok["x"].number + ok["width"].number / 2, ok["y"].number + ok["height"].number / 2, 1);
            settle();
        }
    }

    // No handler is running, or the one running waits in a message box; and two frames have been laid
    // out and painted since.
    void settle() {
        waitFor("typeof ZoddleDesktop === 'undefined' || !ZoddleDesktop.busy || !!document.querySelector('.modal-veil')");
        browser().evaluate("new Promise(function (done) { requestAnimationFrame(function () { "
                           "requestAnimationFrame(function () { done(true); }); }); })");
        for (const auto& [name, at] : browser().evaluate("__probe.allAims()").members) aimedAt_[name] = at;
    }

    void waitFor(const std::string& condition) {
        // The limit only bounds a failure: a busy machine may take its time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!browser().holds(condition)) {
            if (std::chrono::steady_clock::now() > deadline) fail("the page never got to: " + condition);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    int titleBarButtons(std::string_view window) {
        return browser().evaluate("__probe.win(" + js(window) + ").querySelectorAll('.titlebar button').length").asInt();
    }

    static Rect rect(const Json& area) {
        return {area["x"].asInt(), area["y"].asInt(), area["width"].asInt(), area["height"].asInt()};
    }

    std::string capture(const Json& area) {
        const std::string clip = "{\"format\":\"png\",\"captureBeyondViewport\":false,\"clip\":{\"x\":" +
                                 std::to_string(area["x"].number) + ",\"y\":" + std::to_string(area["y"].number) +
                                 ",\"width\":" + std::to_string(area["width"].number) + ",\"height\":" +
                                 std::to_string(area["height"].number) + ",\"scale\":1}}";
        return base64Decode(browser().call("Page.captureScreenshot", clip)["data"].string);
    }

    // The picture box as it draws itself, as if nothing of its window lay over it (two boxes can share
    // one place, the lower one hidden under the other): lifted above the rest of its window for the
    // capture only.
    Image pictureInside(std::string_view window, std::string_view control) {
        const std::string which = js(window) + ", " + js(control);
        const Json area = browser().evaluate("__probe.lift(" + which + ", true); __probe.pictureInside(" + which + ")");
        std::string png;
        try {
            png = capture(area);
        } catch (...) {
            browser().evaluate("__probe.lift(" + which + ", false)");
            throw;
        }
        browser().evaluate("__probe.lift(" + which + ", false)");
        return decodePng(png);
    }

    std::unique_ptr<Chromium> browser_;
    std::map<std::string, Json> aimedAt_;
    std::vector<MessageBoxSeen> boxes_;
    std::function<void()> whileUp_;
    bool insideWhileUp_ = false;
};

}  // namespace

Driver& driver() {
    static WebDriver instance;
    return instance;
}

Chromium& webBrowser() {
    driver();
    return static_cast<WebDriver&>(driver()).browser();
}

}  // namespace zoddle::testing
