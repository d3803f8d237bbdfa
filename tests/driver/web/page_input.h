// What the page tests do to the page themselves, past the driver: real input at a place or on an
// element (Input.dispatchMouseEvent, KeyEvent, TouchEvent), waits for a condition on the page, requests
// held or answered on their way (the Fetch domain), and screenshots of the whole page.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/behaviour/steps.h"
#include "tests/driver/web/cdp.h"

namespace zoddle::testing {

inline void clickAt(Chromium& browser, double x, double y) {
    const std::string where = "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
    browser.call("Input.dispatchMouseEvent", "{\"type\":\"mouseMoved\"," + where + "}");
    browser.call("Input.dispatchMouseEvent", "{\"type\":\"mousePressed\"," + where +
                                                 ",\"button\":\"left\",\"buttons\":1,\"clickCount\":1}");
    browser.call("Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\"," + where +
                                                 ",\"button\":\"left\",\"buttons\":0,\"clickCount\":1}");
}

inline void clickAt(Chromium& browser, const Json& at) {
    clickAt(browser, at["x"].number, at["y"].number);
}

// The centre of the first element the selector finds, or null when it is not laid out.
inline Json centreOf(Chromium& browser, const std::string& selector) {
    return browser.evaluate("(function (e) { if (!e || !e.getClientRects().length) return null; "
                            "var r = e.getBoundingClientRect(); return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })"
                            "(document.querySelector(" + jsonString(selector) + "))");
}

// A real click in the middle of the element; false when it is not on the page.
inline bool clickOn(Chromium& browser, const std::string& selector) {
    const Json at = centreOf(browser, selector);
    if (at.type == Json::Type::Null) return false;
    clickAt(browser, at);
    return true;
}

// A key as the keyboard sends it. modifiers: 1 Alt, 2 Ctrl, 8 Shift.
inline void pressKey(Chromium& browser, const std::string& key, const std::string& code, int virtualKey,
                     int modifiers = 0, const std::string& text = "") {
    const std::string common = "\"key\":" + jsonString(key) + ",\"code\":" + jsonString(code) +
                               ",\"windowsVirtualKeyCode\":" + std::to_string(virtualKey) +
                               ",\"modifiers\":" + std::to_string(modifiers);
    std::string down = "{\"type\":\"" + std::string(text.empty() ? "rawKeyDown" : "keyDown") + "\"," + common;
    if (!text.empty()) down += ",\"text\":" + jsonString(text) + ",\"unmodifiedText\":" + jsonString(text);
    browser.call("Input.dispatchKeyEvent", down + "}");
    browser.call("Input.dispatchKeyEvent", "{\"type\":\"keyUp\"," + common + "}");
}

// Waits until the condition holds on the page (an event the page gets to); false when it never did
// within the limit, which is a failure's limit, not a pause.
// The limit only bounds a failure: a busy machine may take its time.
inline bool waitFor(Chromium& browser, const std::string& condition, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!browser.holds(condition)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the page never got to: " << condition;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The program has started and the page has drawn two frames since.
inline const char* kProgramReady =
    "document.readyState === 'complete' && typeof ZoddleDesktop !== 'undefined' && ZoddleDesktop.ready && "
    "!ZoddleDesktop.busy && document.fonts.status === 'loaded'";

inline void settle(Chromium& browser) {
    browser.evaluate("new Promise(function (done) { requestAnimationFrame(function () { "
                     "requestAnimationFrame(function () { done(true); }); }); })");
}

inline void navigate(Chromium& browser, const std::string& url) {
    browser.navigate(url);
}

// The id of the element that has the keyboard ("" for none, or the page itself).
inline std::string focusedId(Chromium& browser) {
    return browser.evaluate("(function (e) { return e && e !== document.body ? e.id || e.tagName : ''; })"
                            "(document.activeElement)").string;
}

inline std::string base64(std::string_view bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(chunk >> 18) & 63];
        out += digits[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[chunk & 63] : '=';
    }
    return out;
}


// The whole page as a PNG file among the screenshots.
inline void savePage(Chromium& browser, const std::string& name) {
    const std::string file = screenshotFile(name);
    if (file.empty()) return;
    std::ofstream(file, std::ios::binary) << unbase64(browser.call("Page.captureScreenshot", R"({"format":"png"})")["data"].string);
}

// Requests on their way, while it lives: each one whose address matches a pattern ("*zoddle.wasm") is
// held at the stage given ("Request" before it goes out, "Response" once its answer is there) and
// handed to the handler, which answers it (fulfil, fail, go on) now or later. The browser's cache is
// off meanwhile, so that every request passes.
class HeldRequests {
public:
    struct Paused {
        std::string id, url;
        Json params;
    };
    using Handler = std::function<void(HeldRequests&, const Paused&)>;

    HeldRequests(Chromium& browser, const std::vector<std::string>& patterns, const std::string& stage, Handler handler)
        : browser_(browser), handler_(std::move(handler)) {
        std::string list;
        for (const std::string& pattern : patterns)
            list += (list.empty() ? "" : ",") + std::string("{\"urlPattern\":") + jsonString(pattern) +
                    ",\"requestStage\":" + jsonString(stage) + "}";
        browser_.call("Network.enable");
        browser_.call("Network.setCacheDisabled", R"({"cacheDisabled":true})");
        // Past the service worker an earlier visit left: every request reaches the network, and here.
        browser_.call("Network.setBypassServiceWorker", R"({"bypass":true})");
        browser_.onEvent([this](const std::string& method, const Json& params) {
            if (method != "Fetch.requestPaused") return;
            const Paused paused{params["requestId"].string, params["request"]["url"].string, params};
            held_.push_back(paused);
            if (handler_) handler_(*this, paused);
        });
        browser_.call("Fetch.enable", "{\"patterns\":[" + list + "]}");
    }
    ~HeldRequests() {
        try {
            browser_.call("Fetch.disable");
            browser_.call("Network.setCacheDisabled", R"({"cacheDisabled":false})");
            browser_.call("Network.setBypassServiceWorker", R"({"bypass":false})");
        } catch (const std::exception&) {
        }
        browser_.onEvent(nullptr);
    }
    HeldRequests(const HeldRequests&) = delete;
    HeldRequests& operator=(const HeldRequests&) = delete;

    // Every request held so far, oldest first.
    const std::vector<Paused>& held() const { return held_; }

    void goOn(const Paused& paused) {
        browser_.call("Fetch.continueRequest", "{\"requestId\":" + jsonString(paused.id) + "}");
    }
    void answer(const Paused& paused, int status, const std::string& contentType, std::string_view body) {
        browser_.call("Fetch.fulfillRequest",
                      "{\"requestId\":" + jsonString(paused.id) + ",\"responseCode\":" + std::to_string(status) +
                          ",\"responseHeaders\":[{\"name\":\"Content-Type\",\"value\":" + jsonString(contentType) +
                          "}],\"body\":" + jsonString(base64(body)) + "}");
    }
    // At the response stage: the body as the server sent it.
    std::string body(const Paused& paused) {
        const Json got = browser_.call("Fetch.getResponseBody", "{\"requestId\":" + jsonString(paused.id) + "}");
        return got["base64Encoded"].boolean ? unbase64(got["body"].string) : got["body"].string;
    }

    // Waits until a request whose address ends with `suffix` has been held.
    bool waitForHeld(const std::string& suffix, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return browser_.waitForEvents(
            [&] {
                for (const Paused& paused : held_)
                    if (paused.url.size() >= suffix.size() && paused.url.compare(paused.url.size() - suffix.size(), suffix.size(), suffix) == 0)
                        return true;
                return false;
            },
            limit);
    }

private:
    Chromium& browser_;
    Handler handler_;
    std::vector<Paused> held_;
};

}  // namespace zoddle::testing
