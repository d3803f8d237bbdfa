// Chromium, headless, driven over the DevTools protocol on a pipe (--remote-debugging-pipe), and the
// page served on 127.0.0.1 by python3's http.server. Just enough JSON for the protocol's answers.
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

class Chromium {
public:
    // Serves site on a free port of 127.0.0.1 and starts the browser with one page of the given size.
    Chromium(const std::string& site, int width, int height);
    ~Chromium();
    Chromium(const Chromium&) = delete;
    Chromium& operator=(const Chromium&) = delete;

    const std::string& address() const { return address_; }

    // A protocol command on the page; params is a JSON object's text. Throws with the browser's message
    // on an error.
    Json call(std::string_view method, std::string_view params = "{}");
    // A browser-level command (no page session).
    Json callBrowser(std::string_view method, std::string_view params = "{}");
    // Evaluates a script expression in the page and returns its value (promises are awaited).
    Json evaluate(std::string_view expression);

    // The protocol's events (Fetch.requestPaused, ...), each handed to onEvent as it arrives, while any
    // command waits for its answer or while waitForEvents reads. The handler may send commands itself.
    using EventHandler = std::function<void(const std::string& method, const Json& params)>;
    void onEvent(EventHandler handler) { onEvent_ = std::move(handler); }
    // Reads the browser's messages until done() says so; false when the limit passed first.
    bool waitForEvents(const std::function<bool()>& done, std::chrono::milliseconds limit);

private:
    Json send(std::string_view method, std::string_view params, bool onPage);
    // Reads what the browser has sent, until the deadline: answers are kept by id, events handed on.
    void receive(std::chrono::steady_clock::time_point deadline, std::string_view waitingFor);
    void dispatchEvents();

    pid_t browser_ = -1, server_ = -1;
    int toBrowser_ = -1, fromBrowser_ = -1;
    std::string address_, profile_, pending_, session_;
    int nextId_ = 1;
    std::map<int, Json> answers_;
    std::vector<Json> events_;
    EventHandler onEvent_;
    bool dispatching_ = false;
};

}  // namespace zoddle::testing
