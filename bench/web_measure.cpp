// The browser build against a bare page with the same seven controls in plain HTML (bench/web_bare.html):
// the main window's first paint and the time until a first click on its large button is handled, each on
// this machine and over an emulated slow link, and the bytes a first visit transfers. Every visit is a
// first visit: a browser context of its own (empty cache, no service worker, no open connection), in
// headless Chromium driven over the DevTools protocol. Prints "name: value [low, high]" lines (the median
// over the counted rounds and its bootstrap 95 % interval; for a ratio, the ratio of the two medians with
// the rounds resampled together); it never fails on a time.
//
//   web_measure PAGE_URL BARE_URL RUNS [SAMPLES_FILE]
//
// What is timed, from the start of the navigation (the page's time origin):
// - first paint: the frame that first shows the large button (id Form1-Command1) with its caption, as the
//   browser reports it for the button's text (Element Timing, `renderTime`: the frame's presentation).
//   The harness marks the button and its descendants with an elementtiming attribute as soon as the
//   button is in the document, before it can be painted; text that is laid out but not drawn yet (its
//   font still blocked) does not count.
// - first click handled: as soon as that paint is reported the harness clicks the button's centre with
//   Input.dispatchMouseEvent, as a user clicks what appears; the figure is the moment the click's handler
//   has run. The large button's handler is the Program Work rule, whose first reading creates the Options
//   window (id Form4) hidden; the bare page's own handler adds a hidden Form4 too. A MutationObserver
//   notes the moment it is in the document (its callback runs when the handler's task is done).
// - bytes: a first visit that shows the main window and opens every window (Options, About, Readme,
//   Help, Prize) with real clicks, until no request is in flight and a service worker the page registered
//   is ready. Transferred: the sum of Network.loadingFinished encodedDataLength over the page's requests
//   and those of its workers (service worker included), headers included, data: addresses left out (their
//   bytes are in the file that holds them); decoded: the sum of the
//   Network.dataReceived dataLength (the bodies as the page reads them), or, for a request the protocol
//   reports no data for (a worker's fetch), the decodedBodySize of its resource timing entry.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/driver/web/cdp.h"

using zoddle::testing::Json;
using zoddle::testing::jsonString;
using zoddle::testing::ChromiumProcess;
using zoddle::testing::startChromium;

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

double now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Headless Chromium over --remote-debugging-pipe. Answers are matched to their commands; events are queued
// and handed to the listener from wait(), so that a listener may send commands itself.
class Browser {
public:
    Browser(int width, int height) {
        const ChromiumProcess process = startChromium(width, height, "/tmp/zoddle-web-bench-XXXXXX");
        pid_ = process.pid;
        to_ = process.toBrowser;
        from_ = process.fromBrowser;
        profile_ = process.profile;
    }

    ~Browser() {
        try {
            call("Browser.close");
        } catch (const std::exception&) {
        }
        for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::usleep(20000);
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(to_);
        ::close(from_);
        std::error_code ignored;
        std::filesystem::remove_all(profile_, ignored);
    }

    std::function<void(const Json&)> listener;

    // A command; session empty for the browser itself. Throws with the browser's message on an error.
    Json call(std::string_view method, std::string_view params = "{}", const std::string& session = "") {
        const int id = post(method, params, session);
        const double deadline = now() + 60000;
        for (;;) {
            if (auto answer = answers_.find(id); answer != answers_.end()) {
                Json result = std::move(answer->second);
                answers_.erase(answer);
                if (result.has("error")) fail(std::string(method) + ": " + result["error"]["message"].string);
                return result["result"];
            }
            if (!read(deadline)) fail(std::string(method) + ": no answer from the browser");
        }
    }

    // A command whose answer nobody waits for (a paused worker answers only once it runs); its id.
    int post(std::string_view method, std::string_view params, const std::string& session, bool keep = true) {
        const int id = next_++;
        if (!keep) dropped_.insert(id);
        std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + jsonString(method) +
                              ",\"params\":" + std::string(params);
        if (!session.empty()) message += ",\"sessionId\":" + jsonString(session);
        message += "}";
        message += '\0';
        for (std::string_view data = message; !data.empty();) {
            const ssize_t written = ::write(to_, data.data(), data.size());
            if (written <= 0) fail("the browser's pipe is closed");
            data.remove_prefix(static_cast<std::size_t>(written));
        }
        return id;
    }

    // Hands queued and arriving events to the listener until done() holds; false when the deadline passes.
    bool wait(const std::function<bool()>& done, double timeoutMs) {
        const double deadline = now() + timeoutMs;
        for (;;) {
            while (!events_.empty()) {
                const Json event = std::move(events_.front());
                events_.pop_front();
                if (listener) listener(event);
            }
            if (done()) return true;
            if (!read(deadline)) return done();
        }
    }

private:
    // Reads what the browser has sent, waiting until the deadline for something; false when nothing came.
    bool read(double deadline) {
        pollfd ready{from_, POLLIN, 0};
        const double left = deadline - now();
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(std::ceil(left))) <= 0) return false;
        char buffer[1 << 16];
        const ssize_t got = ::read(from_, buffer, sizeof buffer);
        if (got <= 0) fail("the browser has gone");
        pending_.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = pending_.find('\0', start)) != std::string::npos; start = end + 1) {
            Json message = Json::parse(std::string_view(pending_).substr(start, end - start));
            if (message.has("id")) {
                if (dropped_.erase(message["id"].asInt()) == 0) answers_[message["id"].asInt()] = std::move(message);
            }
            else events_.push_back(std::move(message));
        }
        pending_.erase(0, start);
        return true;
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1, next_ = 1;
    std::string profile_, pending_;
    std::map<int, Json> answers_;
    std::set<int> dropped_;
    std::deque<Json> events_;
};

// Before any script of the page, in every visit: marks the large button for Element Timing as soon as it is
// in the document, reports its first paint (with the point to click), the first moment an element with id
// Form4 is in the document, when the first press of a mouse button reached the page, and the page's own
// first (contentful) paint entries.
constexpr const char* kWatch = R"js(
(function () {
  if (window !== window.top) return;
  var send = function (message) { window.__benchSignal(JSON.stringify(message)); };
  var painted = false, handled = false;
  function mark() {
    var button = document.getElementById('Form1-Command1');
    if (!button) return;
    if (!button.hasAttribute('elementtiming')) button.setAttribute('elementtiming', 'large-button');
    button.querySelectorAll('*:not([elementtiming])').forEach(function (e) { e.setAttribute('elementtiming', 'large-button'); });
  }
  function check() {
    if (!painted) mark();
    if (!handled && document.getElementById('Form4')) {
      handled = true;
      send({kind: 'handled', t: performance.now()});
    }
  }
  new MutationObserver(check).observe(document, {subtree: true, childList: true, attributes: true, attributeFilter: ['id']});
  new PerformanceObserver(function (list) {
    list.getEntries().forEach(function (e) {
      if (e.entryType === 'paint') send({kind: e.name, t: e.startTime});
      var button = document.getElementById('Form1-Command1');
      // The button's own entries (the page may have named them itself).
      if (e.entryType !== 'element' || painted || !button || !(e.identifier === 'large-button' ||
          (e.element && button.contains(e.element)))) return;
      painted = true;
      var r = button.getBoundingClientRect();
      send({kind: 'paint', t: e.renderTime || e.loadTime, x: r.left + r.width / 2, y: r.top + r.height / 2,
            handled: handled});
    });
  }).observe({entryTypes: ['element', 'paint']});
  addEventListener('mousedown', function (e) {
    if (e.isTrusted) send({kind: 'arrived', t: performance.now()});
  }, {capture: true, once: true});
})();
)js";

// The road of the bytes visit: every window of the program opened once with real clicks. Each step: the
// element to click (a double click when the name starts with '2'), and the condition that shows its effect.
struct Step {
    const char* target;
    const char* effect;
};
constexpr Step kRoad[] = {
    {"Form1-Command6", "__bench.shown('Form4')"},                               // Options
    {"Form4-Check1", "document.querySelector('#Form4-Check1 input').checked"},  // Extended Dorl 2.0
    {"Form4-Command1", "!__bench.shown('Form4')"},                              // OK!
    {"Form1-Command4", "__bench.shown('Form2')"},                               // About
    {"Form2-Command3", "__bench.shown('Form5')"},                               // Readme
    {"Form5-Command1", "!__bench.shown('Form5')"},                              // OK!
    {"Form2-Command1", "!__bench.shown('Form2')"},                              // OK!
    {"Form1-Command3", "__bench.shown('Form3')"},                               // Help
    {"2Form3-Picture1", "__bench.shown('Form6')"},                              // the Prize window
};

// The page's helpers for the road: whether a window is on screen, the point to aim at for an element (its
// centre, or another point of it that nothing covers), and a promise for a condition, checked at every
// change of the document and after every click and change of a control (a check box's state is no
// change of the document).
constexpr const char* kRoadHelpers = R"js(
window.__bench = {
  shown: function (id) {
    var e = document.getElementById(id);
    return !!e && e.isConnected && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
  },
  aim: function (id) {
    var e = document.getElementById(id);
    if (!e || !e.getClientRects().length) return null;
    var r = e.getBoundingClientRect(), f = [0.5, 0.25, 0.75, 0.1, 0.9];
    for (var i = 0; i < f.length; ++i)
      for (var j = 0; j < f.length; ++j) {
        var x = r.left + r.width * f[j], y = r.top + r.height * f[i], hit = document.elementFromPoint(x, y);
        if (hit && e.contains(hit)) return {x: x, y: y};
      }
    return null;
  },
  until: function (condition, ms) {
    return new Promise(function (resolve) {
      var observer, timer;
      var stop = function () {
        observer.disconnect();
        clearTimeout(timer);
        ['click', 'change', 'input'].forEach(function (e) { document.removeEventListener(e, later, true); });
      };
      var test = function () {
        if (!condition()) return;
        stop();
        resolve(true);
      };
      var later = function () { setTimeout(test, 0); };
      observer = new MutationObserver(test);
      observer.observe(document, {subtree: true, childList: true, attributes: true, characterData: true});
      ['click', 'change', 'input'].forEach(function (e) { document.addEventListener(e, later, true); });
      timer = setTimeout(function () { stop(); resolve(condition()); }, ms);
      test();
    });
  }
};
)js";

// The emulated slow link: 40 ms added to every request (DevTools adds it per request, not per round trip:
// no handshake or slow start is modelled) and 10 Mbit/s each way.
constexpr const char* kSlowLink =
    R"({"offline":false,"latency":40,"downloadThroughput":1250000,"uploadThroughput":1250000})";

struct Visit {
    double paint = NAN;    // the large button's first paint with its caption
    double click = NAN;    // its first click handled
    double fcp = NAN;      // the page's first contentful paint, whatever it shows
    double arrived = NAN;  // the click event reached the page
    bool early = false;    // an element Form4 was there before the click
};

// What one request of a bytes visit brought.
struct Request {
    std::string url, session;
    double transferred = 0, decoded = 0;
    bool finished = false, failed = false, fromWorker = false, fromCache = false;
};

struct Bytes {
    double transferred = 0, decoded = 0;
    int requests = 0;
    bool complete = true;
    std::string log;  // one line per request: transferred, decoded, address
};

class Bench {
public:
    Bench() : browser_(1024, 768) {
        browser_.listener = [this](const Json& event) { handle(event); };
    }

    // One first visit of url: the large button's first paint, and with click the time until a click on it,
    // sent as soon as that paint is reported, has been handled.
    Visit visit(const std::string& url, bool slow, bool click) {
        open(slow);
        Visit result;
        bool painted = false, done = false;
        onSignal_ = [&](const Json& signal) {
            const std::string& kind = signal["kind"].string;
            if (kind == "first-contentful-paint") result.fcp = signal["t"].number;
            if (kind == "arrived") result.arrived = signal["t"].number;
            if (kind == "paint" && !painted) {
                painted = true;
                result.paint = signal["t"].number;
                if (click) {
                    if (signal["handled"].boolean) result.early = true;
                    clickAt(signal, 1);
                }
            }
            if (kind == "handled" && click && painted && !result.early) result.click = signal["t"].number;
            done = painted && (!click || result.early || !std::isnan(result.click));
        };
        browser_.call("Page.navigate", "{\"url\":" + jsonString(url) + "}", session_);
        browser_.wait([&] { return done; }, 15000);
        onSignal_ = nullptr;
        close();
        return result;
    }

    // A first visit that shows the main window and, with road, opens every window of the program with real
    // clicks; then waits until no request is in flight (and a service worker the page registered is
    // ready). The bytes of every request of the page and its workers.
    Bytes bytes(const std::string& url, bool road) {
        open(false);
        requests_.clear();
        counting_ = true;
        // The page's workers are attached before they run, so that their requests count: a service worker or a
        // shared one through the browser, a dedicated one through the page.
        browser_.call("Target.setAutoAttach",
                      R"({"autoAttach":true,"waitForDebuggerOnStart":true,"flatten":true,)"
                      R"("filter":[{"type":"service_worker"},{"type":"shared_worker"}]})");
        browser_.call("Target.setAutoAttach",
                      R"({"autoAttach":true,"waitForDebuggerOnStart":true,"flatten":true,"filter":[{"type":"worker"}]})",
                      session_);
        bool painted = false;
        onSignal_ = [&](const Json& signal) {
            if (signal["kind"].string == "paint") painted = true;
        };
        browser_.call("Page.navigate", "{\"url\":" + jsonString(url) + "}", session_);
        Bytes result;
        auto missed = [&](const std::string& what) {
            std::fprintf(stderr, "web_measure: %s (%s)\n", what.c_str(), url.c_str());
            result.complete = false;
        };
        if (!browser_.wait([&] { return painted; }, 15000)) missed("the large button was never painted");
        evaluate(kRoadHelpers);
        evaluate("document.readyState === 'complete' || new Promise(function (done) {"
                 " addEventListener('load', function () { done(true); }); })");
        for (const Step& step : kRoad) {
            if (!road || !result.complete) break;
            const bool twice = step.target[0] == '2';
            const std::string id = twice ? step.target + 1 : step.target;
            const Json at = evaluate("__bench.aim(" + jsonString(id) + ")");
            if (at.type != Json::Type::Object) {
                missed(id + " is not there to click");
                break;
            }
            clickAt(at, twice ? 2 : 1);
            if (!evaluate("__bench.until(function () { return " + std::string(step.effect) + "; }, 10000)").boolean)
                missed("after a click on " + id + ", not " + step.effect);
        }
        // A service worker has fetched what it keeps once it is ready.
        evaluate("navigator.serviceWorker ? navigator.serviceWorker.getRegistration().then(function (r) {"
                 " return r && Promise.race([navigator.serviceWorker.ready, new Promise(function (done) {"
                 " setTimeout(done, 15000); })]).then(function () { return true; }); }) : false");
        if (const char* folder = std::getenv("BENCH_WEB_SCREENSHOTS"); folder != nullptr && *folder != '\0')
            screenshot(std::string(folder) + (road ? "/page_every_window.png" : "/bare.png"));
        auto idle = [&] {
            for (const auto& [id, request] : requests_)
                if (!request.finished && !request.failed) return false;
            return true;
        };
        if (!browser_.wait(idle, 15000)) missed("requests still in flight");
        // The browser fetches a service worker's script for its registration out of the protocol's sight (it
        // is reported only now and then); when it was not, the page fetches it once more, past the worker,
        // and that request counts in its place.
        const std::string script = evaluate(
            "navigator.serviceWorker ? navigator.serviceWorker.getRegistration().then(function (r) {"
            " var w = r && (r.active || r.waiting || r.installing); return w ? w.scriptURL : ''; }) : ''").string;
        bool seen = script.empty();
        for (const auto& [id, request] : requests_) seen = seen || request.url == script;
        if (!seen) {
            browser_.call("Network.setBypassServiceWorker", R"({"bypass":true})", session_);
            evaluate("fetch(" + jsonString(script) + ", {cache: 'no-store'}).then(function (r) { return r.arrayBuffer(); })"
                     ".then(function () { return true; })");
            if (!browser_.wait(idle, 15000)) missed("requests still in flight");
        }
        onSignal_ = nullptr;
        counting_ = false;
        // What the protocol did not report as data (a worker's fetches, those a service worker keeps), the
        // fetching context's resource timing gives.
        std::map<std::pair<std::string, std::string>, double> timing;
        for (const std::string& session : sessions_) {
            try {
                const Json answer = browser_.call(
                    "Runtime.evaluate",
                    "{\"expression\":" +
                        jsonString("performance.getEntries().filter(function (e) { return 'decodedBodySize' in e; })"
                                   ".map(function (e) { return [e.name, e.decodedBodySize]; })") +
                        ",\"returnByValue\":true}",
                    session);
                for (const Json& entry : answer["result"]["value"].items)
                    timing[{session, entry.items[0].string}] = entry.items[1].number;
            } catch (const std::exception&) {
                // a worker that has gone
            }
        }
        std::vector<std::pair<double, std::string>> lines;
        // A file asked for again (the service worker keeping what the page fetched, revalidated with a
        // 304) costs its transfer again, but its body is the same bytes: counted once uncompressed.
        std::set<std::string> bodies;
        for (const auto& [id, request] : requests_) {
            if (!request.finished || request.fromWorker || request.fromCache) continue;
            double decoded = request.decoded;
            if (decoded == 0)
                if (auto t = timing.find({request.session, request.url}); t != timing.end()) decoded = t->second;
            const bool again = !bodies.insert(request.url).second;
            result.transferred += request.transferred;
            if (!again) result.decoded += decoded;
            ++result.requests;
            char line[64];
            std::snprintf(line, sizeof line, "%9.0f %9.0f  ", request.transferred, again ? 0.0 : decoded);
            lines.emplace_back(request.transferred, line + request.url + (request.session == session_ ? "" : "  (a worker's)") +
                                                        (again ? "  (again: its body counted once)" : "") + "\n");
        }
        // The largest first.
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& line : lines) result.log += line.second;
        close();
        return result;
    }

private:
    // A fresh browser context and page for one visit, the watch installed, the link emulated.
    void open(bool slow) {
        context_ = browser_.call("Target.createBrowserContext", R"({"disposeOnDetach":true})")["browserContextId"].string;
        const std::string target =
            browser_.call("Target.createTarget", "{\"url\":\"about:blank\",\"width\":1024,\"height\":768,"
                                                 "\"browserContextId\":" + jsonString(context_) + "}")["targetId"].string;
        session_ = browser_.call("Target.attachToTarget", "{\"targetId\":" + jsonString(target) + ",\"flatten\":true}")
                       ["sessionId"].string;
        sessions_ = {session_};
        browser_.call("Page.enable", "{}", session_);
        browser_.call("Runtime.enable", "{}", session_);
        browser_.call("Network.enable", "{}", session_);
        if (slow) browser_.call("Network.emulateNetworkConditions", kSlowLink, session_);
        browser_.call("Emulation.setFocusEmulationEnabled", R"({"enabled":true})", session_);
        browser_.call("Runtime.addBinding", R"({"name":"__benchSignal"})", session_);
        browser_.call("Page.addScriptToEvaluateOnNewDocument", "{\"source\":" + jsonString(kWatch) + "}", session_);
    }

    void close() {
        browser_.call("Target.setAutoAttach", R"({"autoAttach":false,"waitForDebuggerOnStart":false,"flatten":true})");
        browser_.call("Target.disposeBrowserContext", "{\"browserContextId\":" + jsonString(context_) + "}");
        session_.clear();
        sessions_.clear();
        // What the closed context still sends is dropped.
        browser_.wait([] { return true; }, 0);
    }

    Json evaluate(const std::string& expression) {
        const Json answer = browser_.call("Runtime.evaluate",
                                          "{\"expression\":" + jsonString(expression) +
                                              ",\"returnByValue\":true,\"awaitPromise\":true}",
                                          session_);
        if (answer.has("exceptionDetails")) fail("page: " + answer["exceptionDetails"]["text"].string);
        return answer["result"]["value"];
    }

    // The page as it is drawn now, into a PNG file.
    void screenshot(const std::string& file) {
        static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string bytes;
        unsigned bits = 0;
        int count = 0;
        const Json shot = browser_.call("Page.captureScreenshot", R"({"format":"png"})", session_);
        for (const char c : shot["data"].string) {
            const auto at = digits.find(c);
            if (at == std::string::npos) continue;
            bits = (bits << 6) | static_cast<unsigned>(at);
            count += 6;
            if (count >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFFu);
        }
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }

    // A real click (or double click) of the left button at the point's x and y.
    void clickAt(const Json& at, int times) {
        const std::string where = "\"x\":" + number(at["x"].number) + ",\"y\":" + number(at["y"].number);
        for (int count = 1; count <= times; ++count) {
            const std::string clicks = ",\"button\":\"left\",\"clickCount\":" + std::to_string(count) + "}";
            browser_.call("Input.dispatchMouseEvent", "{\"type\":\"mousePressed\"," + where + clicks, session_);
            browser_.call("Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\"," + where + clicks, session_);
        }
    }

    void handle(const Json& event) {
        const std::string& method = event["method"].string;
        const std::string& session = event["sessionId"].string;
        const Json& params = event["params"];
        if (method == "Target.attachedToTarget") {
            // Answered once the worker runs: nobody waits for them.
            const std::string worker = params["sessionId"].string;
            sessions_.insert(worker);
            browser_.post("Network.enable", "{}", worker, false);
            browser_.post("Runtime.runIfWaitingForDebugger", "{}", worker, false);
            return;
        }
        if (session.empty() || sessions_.count(session) == 0) return;
        if (method == "Runtime.bindingCalled" && session == session_ && params["name"].string == "__benchSignal") {
            if (onSignal_) onSignal_(Json::parse(params["payload"].string));
            return;
        }
        if (!counting_ || method.compare(0, 8, "Network.") != 0) return;
        const std::string& id = params["requestId"].string;
        if (method == "Network.requestWillBeSent") {
            // A data: address is read out of what holds it (the face inside the page's style), whose
            // bytes were counted where they came: nothing is fetched for it.
            if (params["request"]["url"].string.compare(0, 5, "data:") == 0) return;
            Request& request = requests_[id];
            if (request.url.empty()) {  // a redirect keeps the request's id
                request.url = params["request"]["url"].string;
                request.session = session;
            }
            return;
        }
        auto found = requests_.find(id);
        if (found == requests_.end()) return;
        Request& request = found->second;
        if (method == "Network.requestServedFromCache") {
            // Fetched before in this visit: nothing new comes.
            request.fromCache = true;
        } else if (method == "Network.responseReceived") {
            // What a service worker answered was counted where it fetched it, if it did.
            if (params["response"]["fromServiceWorker"].boolean) request.fromWorker = true;
            if (params["response"]["fromDiskCache"].boolean) request.fromCache = true;
        } else if (method == "Network.dataReceived") {
            request.decoded += params["dataLength"].number;
        } else if (method == "Network.loadingFinished") {
            request.transferred = params["encodedDataLength"].number;
            request.finished = true;
        } else if (method == "Network.loadingFailed") {
            request.failed = true;
        }
    }

    Browser browser_;
    std::string context_, session_;
    std::set<std::string> sessions_;
    std::map<std::string, Request> requests_;
    std::function<void(const Json&)> onSignal_;
    bool counting_ = false;
};

// ---- figures ----

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of a, or with b the ratio of the medians of a and b, resampled with the same indices (the
// rounds stay together), and the bootstrap 95 % percentile interval: 2000 resamples, a fixed seed.
std::string figure(const std::vector<double>& a, const std::vector<double>* b, const char* format) {
    if (a.empty()) return "n/a";
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto below = [&](std::size_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state % n);
    };
    const double value = b ? median(a) / median(*b) : median(a);
    std::vector<double> estimates;
    std::vector<double> ra(a.size()), rb(a.size());
    for (int r = 0; r < 2000; ++r) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::size_t k = below(a.size());
            ra[i] = a[k];
            if (b) rb[i] = (*b)[k];
        }
        estimates.push_back(b ? median(ra) / median(rb) : median(ra));
    }
    std::sort(estimates.begin(), estimates.end());
    char line[160];
    const std::string f = std::string(format) + " [" + format + ", " + format + "]";
    std::snprintf(line, sizeof line, f.c_str(), value, estimates[50], estimates[1949]);
    return line;
}

// A goal beside a figure: the value at most limit and, when given, the interval's upper end at most high.
struct Goal {
    double limit, high;
};

std::vector<std::string> missed;

void print(const std::string& name, const std::string& value, const Goal* goal = nullptr) {
    if (goal == nullptr) {
        std::printf("%s: %s\n", name.c_str(), value.c_str());
        return;
    }
    double v = NAN, low = NAN, high = NAN;
    const bool read = std::sscanf(value.c_str(), "%lf [%lf, %lf]", &v, &low, &high) == 3;
    const bool met = read && v <= goal->limit && (std::isnan(goal->high) || high <= goal->high);
    if (!met) missed.push_back(name);
    char text[160];
    if (std::isnan(goal->high))
        std::snprintf(text, sizeof text, "goal at most %g", goal->limit);
    else
        std::snprintf(text, sizeof text, "goal at most %g, upper end at most %g", goal->limit, goal->high);
    std::printf("%s: %s  (%s: %s)\n", name.c_str(), value.c_str(), text, met ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PAGE_URL BARE_URL RUNS [SAMPLES_FILE]\n", argv[0]);
        return 2;
    }
    const std::string page = argv[1], bare = argv[2];
    const int runs = std::max(1, std::atoi(argv[3]));
    FILE* samples = argc > 4 ? std::fopen(argv[4], "w") : stderr;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        Bench bench;
        // Bytes: three first visits of each page (the program's with its road through every window), in
        // alternation; they should not differ, the interval shows when they do.
        std::vector<double> sent[2], read[2];
        int requests = 0;
        bool complete = true;
        for (int i = 0; i < 3; ++i) {
            for (int which = 0; which < 2; ++which) {
                const Bytes b = bench.bytes(which == 0 ? page : bare, which == 0);
                complete = complete && b.complete;
                sent[which].push_back(b.transferred);
                read[which].push_back(b.decoded);
                if (which == 0) requests = b.requests;
                std::fprintf(samples, "bytes of a first visit of the %s page: %.0f transferred, %.0f decoded, %d requests%s\n%s",
                             which == 0 ? "program's" : "bare", b.transferred, b.decoded, b.requests,
                             b.complete ? "" : " (the visit did not finish)", b.log.c_str());
            }
        }
        const Goal compressed{60000, NAN}, uncompressed{160000, NAN};
        print("web_transfer_bytes", figure(sent[0], nullptr, "%.0f"), &compressed);
        print("web_transfer_uncompressed_bytes", figure(read[0], nullptr, "%.0f"), &uncompressed);
        print("web_transfer_requests", std::to_string(requests) + (complete ? "" : " (a visit did not finish: see the log)"));
        print("web_bare_transfer_bytes", figure(sent[1], nullptr, "%.0f"));
        print("web_bare_transfer_uncompressed_bytes", figure(read[1], nullptr, "%.0f"));

        const Goal paintLocal{1.10, 1.25}, paintSlow{1.25, NAN}, clickSlow{2.0, NAN};
        struct Series {
            const char* name;
            bool slow, click;
            const Goal* goal;
            std::vector<double> page, bare;
            int lost = 0, early = 0;
        };
        Series all[] = {{"web_first_paint_local", false, false, &paintLocal, {}, {}},
                        {"web_first_click_local", false, true, nullptr, {}, {}},
                        {"web_first_paint_slow", true, false, &paintSlow, {}, {}},
                        {"web_first_click_slow", true, true, &clickSlow, {}, {}}};
        // One warm-up round, then rounds of every series, each with the program's page and the bare one in
        // ABBA order, so that a drift of the machine's load falls on every series and on both pages alike.
        for (int round = -1; round < runs; ++round) {
            for (Series& series : all) {
                Visit v[2];
                for (int k = 0; k < 2; ++k) {
                    const int which = (round & 1) == 0 ? k : 1 - k;
                    v[which] = bench.visit(which == 0 ? page : bare, series.slow, series.click);
                }
                if (round < 0) continue;
                const double x = series.click ? v[0].click : v[0].paint, y = series.click ? v[1].click : v[1].paint;
                std::fprintf(samples, "%s round %d: %.1f against %.1f ms (large button painted %.1f / %.1f, first "
                             "contentful paint %.1f / %.1f, press reached the page %.1f / %.1f)\n", series.name, round,
                             x, y, v[0].paint, v[1].paint, v[0].fcp, v[1].fcp, v[0].arrived, v[1].arrived);
                if (v[0].early || v[1].early) ++series.early;
                if (std::isnan(x) || std::isnan(y)) {
                    ++series.lost;
                    continue;
                }
                series.page.push_back(x);
                series.bare.push_back(y);
            }
        }
        for (const Series& series : all) {
            const std::string name = series.name;
            print(name + "_ms", figure(series.page, nullptr, "%.1f"));
            print(name + "_bare_ms", figure(series.bare, nullptr, "%.1f"));
            print(name + "_ratio", figure(series.page, &series.bare, "%.2f"), series.goal);
            if (series.lost > 0) {
                std::string why = series.click ? "the click was never handled" : "the large button was never painted";
                if (series.early > 0) why = "an element Form4 was in the page before the click, so its handler cannot be seen";
                print(name + "_without_figure",
                      std::to_string(series.lost) + " of " + std::to_string(runs) + " rounds (" + why + ")");
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "web_measure: %s\n", e.what());
        return 1;
    }
    std::string list;
    for (const std::string& name : missed) list += (list.empty() ? "" : " ") + name;
    print("web_goals_missed", list.empty() ? "none" : list);
    if (samples != stderr) std::fclose(samples);
    return 0;
}
