// Chromium, headless, driven over the DevTools protocol on a pipe (--remote-debugging-pipe), and the
// page served on 127.0.0.1 by python3's http.server (or a server of the caller's). Just enough JSON for
// the protocol's answers.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace zoddle::testing {

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // The member of an object (a Null value when missing).
    const Json& operator[](std::string_view key) const;
    bool has(std::string_view key) const;
    int asInt() const { return static_cast<int>(number); }

    static Json parse(std::string_view text);
};

// text as a JSON string literal, quotes included.
std::string jsonString(std::string_view text);
// The bytes of base64 text, as the protocol sends bodies and screenshots.
std::string unbase64(std::string_view text);

// Headless Chromium started with the DevTools protocol on a pipe (commands to toBrowser, answers and
// events from fromBrowser, each message ending in a NUL), in a new profile folder made from the template
// (mkdtemp: it ends in XXXXXX) and a window of the given size. ZODDLE_CHROMIUM names another browser.
struct ChromiumProcess {
    pid_t pid;
    int toBrowser, fromBrowser;
    std::string profile;
};
ChromiumProcess startChromium(int width, int height, const char* profileTemplate);

class Chromium {
public:
    // Serves site on a free port of 127.0.0.1 and starts the browser with one page of the given size.
    Chromium(const std::string& site, int width, int height);
    // The same with a server of the caller's: a command that serves on a port the system picks, says so
    // on its first line of output as http.server does ("... port N ...") and stops on SIGTERM. No
    // command: no server (address() is empty; pages come from file://).
    Chromium(const std::vector<std::string>& server, int width, int height);
    ~Chromium();
    Chromium(const Chromium&) = delete;
    Chromium& operator=(const Chromium&) = delete;

    const std::string& address() const { return address_; }
    // The page's session: the sessionId of its events.
    const std::string& pageSession() const { return session_; }

    // A protocol command on the page; params is a JSON object's text. Throws with the browser's message
    // on an error.
    Json call(std::string_view method, std::string_view params = "{}");
    // A browser-level command (no page session).
    Json callBrowser(std::string_view method, std::string_view params = "{}");
    // Evaluates a script expression in the page and returns its value (promises are awaited).
    Json evaluate(std::string_view expression);
    // Opens url in the page and returns once the page's document is the new one. Page.navigate answers
    // as the navigation begins; until it commits, the old document still answers evaluations (a test
    // that then waited for the program to be ready found the last test's page ready, and its next
    // evaluation met the commit: "Inspected target navigated or closed").
    void navigate(const std::string& url);
    // Whether a condition (a script expression without side effects) holds on the page; false while the page
    // is being replaced (a navigation or a reload a click started overtook the question).
    bool holds(std::string_view condition);

    // Stops the server: from then on nothing answers at address().
    void stopServer();

    // The protocol's events of every session, kept from record(true) on; events() hands over those
    // kept so far. With workers, every service worker is attached as it starts, with the Network domain
    // enabled before it runs a line.
    void record(bool on, bool workers = false);
    std::vector<Json> events();
    // Reads from the browser until an event of that method has come (true) or the limit has passed.
    bool waitForEvent(std::string_view method, std::chrono::milliseconds limit);

    // The protocol's events (Fetch.requestPaused, ...), each handed to onEvent as it arrives, while any
    // command waits for its answer or while waitForEvents reads. The handler may send commands itself.
    using EventHandler = std::function<void(const std::string& method, const Json& params)>;
    void onEvent(EventHandler handler) { onEvent_ = std::move(handler); }
    // Reads the browser's messages until done() says so; false when the limit passed first.
    bool waitForEvents(const std::function<bool()>& done, std::chrono::milliseconds limit);

private:
    void start(const std::vector<std::string>& server, int width, int height);
    int post(std::string_view method, std::string_view params, const std::string& session);
    Json send(std::string_view method, std::string_view params, bool onPage);
    // Reads and files one message before the deadline; false when none came.
    bool receive(std::chrono::steady_clock::time_point deadline);
    // Hands the events that came to onEvent, one at a time (not again from inside the handler).
    void dispatchEvents();

    pid_t browser_ = -1, server_ = -1;
    int toBrowser_ = -1, fromBrowser_ = -1;
    std::string address_, profile_, pending_, session_;
    int nextId_ = 1;
    bool recording_ = false, workers_ = false;
    std::map<int, Json> answers_;
    std::vector<Json> events_;
    std::vector<Json> handed_;  // events that came, for onEvent
    EventHandler onEvent_;
    bool dispatching_ = false;
};

}  // namespace zoddle::testing
