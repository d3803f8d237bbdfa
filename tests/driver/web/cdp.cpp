#include "tests/driver/web/cdp.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace zoddle::testing {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Json value() {
        space();
        if (at_ >= text_.size()) fail("JSON: unexpected end");
        Json result;
        const char c = text_[at_];
        if (c == '{') {
            result.type = Json::Type::Object;
            ++at_;
            space();
            if (peek() == '}') { ++at_; return result; }
            for (;;) {
                space();
                std::string key = string();
                space();
                expect(':');
                result.members.emplace_back(std::move(key), value());
                space();
                if (peek() == ',') { ++at_; continue; }
                expect('}');
                return result;
            }
        }
        if (c == '[') {
            result.type = Json::Type::Array;
            ++at_;
            space();
            if (peek() == ']') { ++at_; return result; }
            for (;;) {
                result.items.push_back(value());
                space();
                if (peek() == ',') { ++at_; continue; }
                expect(']');
                return result;
            }
        }
        if (c == '"') {
            result.type = Json::Type::String;
            result.string = string();
            return result;
        }
        if (text_.substr(at_, 4) == "true") { at_ += 4; result.type = Json::Type::Bool; result.boolean = true; return result; }
        if (text_.substr(at_, 5) == "false") { at_ += 5; result.type = Json::Type::Bool; return result; }
        if (text_.substr(at_, 4) == "null") { at_ += 4; return result; }
        const std::size_t start = at_;
        while (at_ < text_.size() && std::strchr("+-0123456789.eE", text_[at_]) != nullptr) ++at_;
        if (start == at_) fail("JSON: unexpected character");
        result.type = Json::Type::Number;
        result.number = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
        return result;
    }

private:
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void space() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr) ++at_;
    }
    void expect(char c) {
        if (peek() != c) fail(std::string("JSON: expected ") + c);
        ++at_;
    }
    unsigned hex4() {
        if (at_ + 4 > text_.size()) fail("JSON: short escape");
        const unsigned value = static_cast<unsigned>(std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16));
        at_ += 4;
        return value;
    }
    static void utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::string string() {
        expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') { out += c; continue; }
            if (at_ >= text_.size()) break;
            c = text_[at_++];
            switch (c) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    unsigned code = hex4();
                    if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                        at_ += 2;
                        code = 0x10000 + ((code - 0xD800) << 10) + (hex4() - 0xDC00);
                    }
                    utf8(out, code);
                    break;
                }
                default: out += c;
            }
        }
        expect('"');
        return out;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

const Json kNull;

void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written <= 0) fail("the browser's pipe is closed");
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

const Json& Json::operator[](std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key) return value;
    return kNull;
}

bool Json::has(std::string_view key) const {
    for (const auto& member : members)
        if (member.first == key) return true;
    return false;
}

Json Json::parse(std::string_view text) {
    return Parser(text).value();
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string unbase64(std::string_view text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const auto at = digits.find(c);
        if (at == std::string::npos) continue;
        bits = (bits << 6) | static_cast<unsigned>(at);
        count += 6;
        if (count >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFFu);
    }
    return bytes;
}

ChromiumProcess startChromium(int width, int height, const char* profileTemplate) {
    std::string profile = profileTemplate;
    if (::mkdtemp(profile.data()) == nullptr) fail("mkdtemp");
    int commands[2], answers[2];
    if (::pipe(commands) != 0 || ::pipe(answers) != 0) fail("pipe");
    const std::string size = "--window-size=" + std::to_string(width) + "," + std::to_string(height);
    const std::string dataDir = "--user-data-dir=" + profile;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(commands[0], 3);
        ::dup2(answers[1], 4);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        for (int fd : {commands[0], commands[1], answers[0], answers[1], null})
            if (fd > 4) ::close(fd);
        const char* browser = std::getenv("ZODDLE_CHROMIUM");
        if (browser == nullptr || *browser == '\0') browser = "chromium";
        std::vector<std::string> arguments = {browser, "--headless=new", "--remote-debugging-pipe", dataDir, size,
                                              "--no-first-run", "--no-default-browser-check", "--disable-gpu",
                                              "--disable-extensions", "--disable-background-networking",
                                              "--disable-sync", "--disable-component-update",
                                              "--force-device-scale-factor=1",
                                              "--disable-features=Translate,MediaRouter,OptimizationHints",
                                              "--password-store=basic", "--use-mock-keychain"};
        if (::geteuid() == 0) arguments.push_back("--no-sandbox");  // the sandbox refuses to run as root
        arguments.push_back("about:blank");
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    ::signal(SIGPIPE, SIG_IGN);
    return {pid, commands[1], answers[0], profile};
}

Chromium::Chromium(const std::string& site, int width, int height) {
    // python3's http.server on a port the system picks, this machine only.
    start({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", site}, width, height);
}

Chromium::Chromium(const std::vector<std::string>& server, int width, int height) {
    start(server, width, height);
}

void Chromium::start(const std::vector<std::string>& server, int width, int height) {
    if (!server.empty()) {
        int serverOut[2];
        if (::pipe(serverOut) != 0) fail("pipe");
        std::vector<std::string> command = server;
        server_ = ::fork();
        if (server_ == 0) {
            ::dup2(serverOut[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::close(serverOut[0]);
            std::vector<char*> argv;
            for (std::string& argument : command) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(serverOut[1]);
        std::string line;
        for (char c; line.find('\n') == std::string::npos && ::read(serverOut[0], &c, 1) == 1;) line += c;
        const std::size_t port = line.find(" port ");
        if (port == std::string::npos) fail(server[0] + " did not start: " + line);
        address_ = "http://127.0.0.1:" + std::to_string(std::atoi(line.c_str() + port + 6)) + "/";
        ::close(serverOut[0]);
    }

    // The browser, headless, with a profile of its own for this run.
    const ChromiumProcess process = startChromium(width, height, "/tmp/zoddle-chromium-XXXXXX");
    browser_ = process.pid;
    toBrowser_ = process.toBrowser;
    fromBrowser_ = process.fromBrowser;
    profile_ = process.profile;

    const Json targets = callBrowser("Target.getTargets");
    std::string page;
    for (const Json& target : targets["targetInfos"].items)
        if (target["type"].string == "page") page = target["targetId"].string;
    if (page.empty()) page = callBrowser("Target.createTarget", R"({"url":"about:blank"})")["targetId"].string;
    session_ = callBrowser("Target.attachToTarget", "{\"targetId\":" + jsonString(page) + ",\"flatten\":true}")["sessionId"]
                   .string;
    call("Page.enable");
    call("Runtime.enable");
    // Headless pages have no window focus of their own: let the page behave as the focused one.
    call("Emulation.setFocusEmulationEnabled", R"({"enabled":true})");
    if (!address_.empty())
        callBrowser("Browser.grantPermissions",
                    "{\"origin\":" + jsonString(address_.substr(0, address_.size() - 1)) +
                        ",\"permissions\":[\"clipboardReadWrite\",\"clipboardSanitizedWrite\"]}");
}

Chromium::~Chromium() {
    if (browser_ > 0) {
        try {
            callBrowser("Browser.close");
        } catch (const std::exception&) {
        }
        for (int i = 0; i < 50 && ::waitpid(browser_, nullptr, WNOHANG) == 0; ++i) ::usleep(20000);
        if (::waitpid(browser_, nullptr, WNOHANG) == 0) {
            ::kill(browser_, SIGKILL);
            ::waitpid(browser_, nullptr, 0);
        }
    }
    stopServer();
    if (toBrowser_ >= 0) ::close(toBrowser_);
    if (fromBrowser_ >= 0) ::close(fromBrowser_);
    std::error_code ignored;
    if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
}

Json Chromium::call(std::string_view method, std::string_view params) {
    return send(method, params, true);
}

Json Chromium::callBrowser(std::string_view method, std::string_view params) {
    return send(method, params, false);
}

Json Chromium::evaluate(std::string_view expression) {
    const Json answer = call("Runtime.evaluate", "{\"expression\":" + jsonString(expression) +
                                                     ",\"returnByValue\":true,\"awaitPromise\":true}");
    if (answer.has("exceptionDetails")) {
        const Json& details = answer["exceptionDetails"];
        fail("page: " + details["exception"]["description"].string + " " + details["text"].string + " in " +
             std::string(expression.substr(0, 200)));
    }
    return answer["result"]["value"];
}

void Chromium::navigate(const std::string& url) {
    // A mark on the document being left; the new one has none. The limit only bounds a failure.
    evaluate("window.zoddleLeftPage = true");
    call("Page.navigate", "{\"url\":" + jsonString(url) + "}");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!holds("typeof window.zoddleLeftPage === 'undefined'")) {
        if (std::chrono::steady_clock::now() > deadline) fail("the page at " + url + " never came");
        ::usleep(5000);
    }
}

bool Chromium::holds(std::string_view condition) {
    try {
        return evaluate("!!(" + std::string(condition) + ")").boolean;
    } catch (const std::runtime_error& error) {
        // An evaluation a document's commit overtook, or one sent while the new document has no context yet.
        const std::string what = error.what();
        if (what.find("navigated or closed") == std::string::npos && what.find("context") == std::string::npos)
            throw;
        return false;
    }
}

void Chromium::stopServer() {
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
        server_ = -1;
    }
}

void Chromium::record(bool on, bool workers) {
    recording_ = on;
    if (workers == workers_) return;
    workers_ = workers;
    // Each service worker waits for us as it starts: its Network domain is on before its first fetch.
    callBrowser("Target.setAutoAttach", std::string("{\"autoAttach\":") + (workers ? "true" : "false") +
                                            ",\"waitForDebuggerOnStart\":true,\"flatten\":true,"
                                            "\"filter\":[{\"type\":\"service_worker\"},{\"exclude\":true}]}");
}

std::vector<Json> Chromium::events() {
    return std::exchange(events_, {});
}

bool Chromium::waitForEvent(std::string_view method, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t seen = 0;
    for (;;) {
        for (; seen < events_.size(); ++seen)
            if (events_[seen]["method"].string == method) return true;
        if (!receive(deadline)) return false;
    }
}

void Chromium::dispatchEvents() {
    if (dispatching_) return;  // the handler's own commands come back here: the outer loop goes on
    dispatching_ = true;
    try {
        while (!handed_.empty() && onEvent_) {
            const Json event = std::move(handed_.front());
            handed_.erase(handed_.begin());
            onEvent_(event["method"].string, event["params"]);
        }
    } catch (...) {
        dispatching_ = false;
        throw;
    }
    dispatching_ = false;
}

bool Chromium::waitForEvents(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        dispatchEvents();
        if (done()) return true;
        if (!receive(deadline)) {
            dispatchEvents();
            return done();
        }
    }
}

int Chromium::post(std::string_view method, std::string_view params, const std::string& session) {
    const int id = nextId_++;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + jsonString(method) + ",\"params\":" +
                          std::string(params);
    if (!session.empty()) message += ",\"sessionId\":" + jsonString(session);
    message += "}";
    message += '\0';
    writeAll(toBrowser_, message);
    return id;
}

Json Chromium::send(std::string_view method, std::string_view params, bool onPage) {
    const int id = post(method, params, onPage ? session_ : std::string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        dispatchEvents();
        if (const auto answer = answers_.find(id); answer != answers_.end()) {
            const Json result = std::move(answer->second);
            answers_.erase(answer);
            if (result.has("error")) fail(std::string(method) + ": " + result["error"]["message"].string);
            return result["result"];
        }
        if (!receive(deadline)) fail(std::string(method) + ": no answer from the browser");
    }
}

bool Chromium::receive(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (const std::size_t end = pending_.find('\0'); end != std::string::npos) {
            const std::string text = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            const bool event = text.find("\"method\":") != std::string::npos && text.find("\"id\":") == std::string::npos;
            // Events are only parsed while recording: waits otherwise poll the page itself.
            if (event && !recording_ && !workers_ && !onEvent_) return true;
            Json message = Json::parse(text);
            if (message.has("id")) {
                answers_[message["id"].asInt()] = std::move(message);
                return true;
            }
            if (workers_ && message["method"].string == "Target.attachedToTarget") {
                const std::string worker = message["params"]["sessionId"].string;
                post("Network.enable", "{}", worker);
                post("Runtime.runIfWaitingForDebugger", "{}", worker);
            }
            if (onEvent_) handed_.push_back(message);
            if (recording_) events_.push_back(std::move(message));
            return true;
        }
        pollfd wait{fromBrowser_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[65536];
        const ssize_t got = ::read(fromBrowser_, buffer, sizeof buffer);
        if (got <= 0) fail("the browser has gone");
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace zoddle::testing
