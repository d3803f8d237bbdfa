// The browser build as a site: what `make run-web` serves and how (compressed, typed, one line on a busy
// port), what a first visit costs in bytes, the page as one file, the page offline after one visit and
// installable, and styled whatever types a careless host sends. Real headless Chromium throughout;
// servers on 127.0.0.1 only.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/driver/web/cdp.h"

namespace zoddle::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string site() {
    const char* folder = std::getenv("ZODDLE_WEB_SITE");
    return folder != nullptr && *folder != '\0' ? folder : ZODDLE_WEB_SITE_DEFAULT;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The site's own server, as `make run-web` starts it, on a port the system picks.
std::vector<std::string> siteServer(const std::string& folder) {
    return {"python3", ZODDLE_SITE_SCRIPTS "/serve.py", "--quiet", "--port", "0", folder};
}

// --- Talking HTTP by hand, for what a browser would hide. ---

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? "" : found->second;
    }
};

int portOf(const std::string& address) {
    return std::atoi(address.c_str() + address.rfind(':') + 1);
}

Reply request(int port, const std::string& method, const std::string& path, const std::vector<std::string>& headers) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(s);
        throw std::runtime_error("no server on port " + std::to_string(port));
    }
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const std::string& header : headers) text += header + "\r\n";
    text += "\r\n";
    if (::write(s, text.data(), text.size()) != static_cast<ssize_t>(text.size())) throw std::runtime_error("write");
    std::string answer;
    char buffer[65536];
    for (ssize_t got; (got = ::read(s, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(got));
    ::close(s);
    Reply reply;
    const std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos) throw std::runtime_error("no HTTP answer: " + answer.substr(0, 200));
    std::istringstream head(answer.substr(0, end));
    std::string line;
    std::getline(head, line);
    reply.status = std::atoi(line.c_str() + line.find(' ') + 1);
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    reply.body = answer.substr(end + 4);
    return reply;
}

std::string gunzip(const std::string& data) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("zlib");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("not a whole gzip stream");
    return out;
}

// --- The page in the browser. ---

// Waits in the page until condition holds (true) or limit has passed (false); a page being replaced
// on the way is waited out.
bool until(Chromium& browser, const std::string& condition, int limitMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        try {
            if (browser.evaluate("new Promise(function (resolve) { var end = performance.now() + " +
                                 std::to_string(std::min<long long>(left.count(), 20000)) +
                                 "; (function check() { var ok = false; try { ok = !!(" + condition +
                                 "); } catch (e) {} if (ok || performance.now() > end) resolve(ok); "
                                 "else setTimeout(check, 5); })(); })")
                    .boolean)
                return true;
        } catch (const std::exception&) {
            // The page went while we asked (a navigation): ask the next one.
        }
    }
}

std::string shown(const std::string& window) {
    return "(function (w) { return w && !w.hidden && w.getBoundingClientRect().width > 0; })(document.getElementById(" +
           jsonString(window) + "))";
}

// Opens url (or reloads the page) and waits for the main window.
void open(Chromium& browser, const std::string& url) {
    browser.events();
    if (url.empty())
        browser.call("Page.reload", R"({"ignoreCache":false})");
    else
        browser.call("Page.navigate", "{\"url\":" + jsonString(url) + "}");
    ASSERT_TRUE(browser.waitForEvent("Page.domContentEventFired", 20s)) << "the page did not load: " << url;
    ASSERT_TRUE(until(browser, shown("Form1"))) << "no main window on " << (url.empty() ? "reload" : url);
}

std::string byId(const std::string& id) {
    return "document.getElementById(" + jsonString(id) + ")";
}

// A press and release at the middle of the element (an id, or a script expression for it after "="),
// which must be what the user sees there.
void press(Chromium& browser, const std::string& id, int clicks = 1) {
    const std::string element = id[0] == '=' ? id.substr(1) : byId(id);
    const Json at = browser.evaluate(
        "(function (e) { if (!e) return null; var r = e.getBoundingClientRect(), x = r.left + r.width / 2, "
        "y = r.top + r.height / 2, top = document.elementFromPoint(x, y); "
        "return {x: x, y: y, seen: !!top && (top === e || e.contains(top) || top.contains(e) && top.htmlFor === e.id)}; })"
        "(" + element + ")");
    ASSERT_EQ(at.type, Json::Type::Object) << id << " is not on the page";
    ASSERT_TRUE(at["seen"].boolean) << id << " is covered";
    const std::string where = "\"x\":" + std::to_string(at["x"].number) + ",\"y\":" + std::to_string(at["y"].number);
    for (int count = 1; count <= clicks; ++count) {
        const std::string c = ",\"button\":\"left\",\"clickCount\":" + std::to_string(count) + "}";
        browser.call("Input.dispatchMouseEvent", "{\"type\":\"mousePressed\"," + where + c);
        browser.call("Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\"," + where + c);
    }
}

void click(Chromium& browser, const std::string& id, const std::string& then) {
    ASSERT_NO_FATAL_FAILURE(press(browser, id));
    ASSERT_TRUE(until(browser, then)) << "after a click on " << id << ": not " << then;
}

const std::string kEveryPicture =
    "Array.from(document.images).every(function (i) { return i.complete && i.naturalWidth > 0; }) && "
    "document.querySelectorAll('#desktop canvas').length > 0";

// Every window, each opened the way a user opens it: About, Readme, Options (with the box that lets
// the prize out), Help, and the Prize window from Help's corner picture.
void openEveryWindow(Chromium& browser) {
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command4", shown("Form2")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form2-Command3", shown("Form5")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form5-Command1", "!" + shown("Form5")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form2-Command1", "!" + shown("Form2")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command6", shown("Form4")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form4-Check1", "document.querySelector('#Form4-Check1 input').checked"));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form4-Command1", "!" + shown("Form4")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command3", shown("Form3")));
    ASSERT_NO_FATAL_FAILURE(press(browser, "Form3-Picture1", 2));
    ASSERT_TRUE(until(browser, shown("Form6"))) << "the prize did not come";
    ASSERT_TRUE(until(browser, kEveryPicture))
        << "a picture did not load: "
        << browser.evaluate("Array.from(document.images).filter(function (i) { return !i.complete || !i.naturalWidth; })"
                            ".map(function (i) { return i.getAttribute('src').slice(0, 40); }).join(', ') + "
                            "' (canvases: ' + document.querySelectorAll('#desktop canvas').length + ')'")
               .string;
}

std::string screenshotFolder() {
    const char* folder = std::getenv("ZODDLE_SCREENSHOTS");
    return folder == nullptr ? "" : folder;
}


// The page as drawn (PNG, base64), kept as NAME.png for a person to look at when the run keeps pictures.
std::string screenshot(Chromium& browser, const std::string& name) {
    // Two frames, so that what was just changed is drawn.
    browser.evaluate("new Promise(function (r) { requestAnimationFrame(function () { requestAnimationFrame(r); }); })");
    const std::string png = browser.call("Page.captureScreenshot", R"({"format":"png"})")["data"].string;
    if (const std::string folder = screenshotFolder(); !folder.empty()) {
        fs::create_directories(folder);
        std::ofstream(folder + "/" + name + ".png", std::ios::binary) << unbase64(png);
    }
    return png;
}

constexpr int kWidth = 1024, kHeight = 768;

// The main window as it first appears on the page as `make run-web` serves it.
const std::string& servedMainWindow() {
    static const std::string shot = [] {
        Chromium browser(siteServer(site()), kWidth, kHeight);
        browser.record(true);
        open(browser, browser.address());
        until(browser, kEveryPicture + " || document.images.length > 0 && Array.from(document.images).every("
                                       "function (i) { return i.complete; })");
        return screenshot(browser, "site_served");
    }();
    return shot;
}

// --- Serving. ---

struct Served {
    const char* path;
    const char* file;         // in the site
    const char* type;         // Content-Type
    bool compresses;          // a text or binary format that is not compressed already
};

const Served kServed[] = {
    {"/", "index.html", "text/html; charset=utf-8", true},
    {"/index.html", "index.html", "text/html; charset=utf-8", true},
    {"/zoddle.js", "zoddle.js", "text/javascript; charset=utf-8", true},
    {"/zoddle.wasm", "zoddle.wasm", "application/wasm", true},
    {"/zoddle-sans.woff2", "zoddle-sans.woff2", "font/woff2", false},
    {"/assets/corner_icon.ico", "assets/corner_icon.ico", "image/x-icon", true},
    {"/assets/zoddle-192.png", "assets/zoddle-192.png", "image/png", false},
    {"/zoddle.webmanifest", "zoddle.webmanifest", "application/manifest+json", true},
    {"/sw.js", "sw.js", "text/javascript; charset=utf-8", true},
    {"/zoddle.html", "zoddle.html", "text/html; charset=utf-8", true},
};

struct Asked {
    const char* acceptEncoding;  // nullptr: no header
    const char* encoding;        // what a compressible file comes as
};

const Asked kAsked[] = {
    {"gzip, deflate, br, zstd", "br"},  // what Chromium asks for
    {"gzip, deflate", "gzip"},
    {"br;q=0, gzip", "gzip"},
    {"*", "br"},
    {"identity", ""},
    {nullptr, ""},
};

class Serving : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The browser is only the server's keeper here.
        browser_ = new Chromium(siteServer(site()), 200, 200);
    }
    static void TearDownTestSuite() {
        delete browser_;
        browser_ = nullptr;
    }
    static int port() { return portOf(browser_->address()); }
    static Chromium* browser_;
};
Chromium* Serving::browser_ = nullptr;

TEST_F(Serving, SendsEachFileAsTheCopyTheBrowserAcceptsWithItsTypeAndVary) {
    for (const Served& file : kServed) {
        const std::string original = readFile(fs::path(site()) / file.file);
        for (const Asked& asked : kAsked) {
            SCOPED_TRACE(std::string(file.path) + " asked with " + (asked.acceptEncoding ? asked.acceptEncoding : "nothing"));
            std::vector<std::string> headers;
            if (asked.acceptEncoding != nullptr) headers.push_back(std::string("Accept-Encoding: ") + asked.acceptEncoding);
            const Reply reply = request(port(), "GET", file.path, headers);
            ASSERT_EQ(reply.status, 200);
            EXPECT_EQ(reply.header("content-type"), file.type);
            EXPECT_EQ(reply.header("content-length"), std::to_string(reply.body.size()));
            const std::string encoding = file.compresses ? asked.encoding : "";
            EXPECT_EQ(reply.header("content-encoding"), encoding);
            // A cache between must keep the copies apart.
            EXPECT_EQ(reply.header("vary"), file.compresses ? "Accept-Encoding" : "");
            if (encoding == "gzip") {
                EXPECT_EQ(gunzip(reply.body), original);
            } else if (encoding == "br") {
                // The copy make web wrote beside the file (Chromium decodes it in the visits below).
                EXPECT_EQ(reply.body, readFile(fs::path(site()) / (std::string(file.file) + ".br")));
            } else {
                EXPECT_EQ(reply.body, original);
            }
            if (!encoding.empty()) {
                EXPECT_LT(reply.body.size(), original.size() * 3 / 4);
            }
        }
    }
}

TEST_F(Serving, StaticHostsFindACompressedCopyBesideEachFileThatCompresses) {
    for (const Served& file : kServed) {
        SCOPED_TRACE(file.file);
        const fs::path path = fs::path(site()) / file.file;
        for (const char* suffix : {".gz", ".br"}) {
            const fs::path copy = path.string() + suffix;
            EXPECT_EQ(fs::exists(copy), file.compresses) << copy;
            if (file.compresses && std::string(suffix) == ".gz" && fs::exists(copy)) {
                EXPECT_EQ(gunzip(readFile(copy)), readFile(path));
            }
        }
    }
}

TEST_F(Serving, AnswersAKnownCopyWithNotModifiedAndTheHeadAlone) {
    const std::vector<std::string> gzip = {"Accept-Encoding: gzip"};
    const Reply first = request(port(), "GET", "/zoddle.wasm", gzip);
    ASSERT_FALSE(first.header("etag").empty());
    std::vector<std::string> again = gzip;
    again.push_back("If-None-Match: " + first.header("etag"));
    const Reply known = request(port(), "GET", "/zoddle.wasm", again);
    EXPECT_EQ(known.status, 304);
    EXPECT_EQ(known.body, "");
    // The same tag never stands for another encoding's bytes.
    const Reply plain = request(port(), "GET", "/zoddle.wasm", {"If-None-Match: " + first.header("etag")});
    EXPECT_EQ(plain.status, 200);
    EXPECT_NE(plain.header("etag"), first.header("etag"));
    const Reply head = request(port(), "HEAD", "/zoddle.js", gzip);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-encoding"), "gzip");
    EXPECT_EQ(head.body, "");
}

TEST_F(Serving, ServesNothingButTheSiteFolder) {
    for (const char* path : {"/missing.js", "/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt", "/assets/"}) {
        SCOPED_TRACE(path);
        const Reply reply = request(port(), "GET", path, {});
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body.find("cmake_minimum_required"), std::string::npos);
    }
}

// The server started on a port another program holds: what it prints and how it ends.
struct Ended {
    int status = -1;
    std::string out, err;
};

Ended runServerOn(int port) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        const std::string script = ZODDLE_SITE_SCRIPTS "/serve.py", number = std::to_string(port), folder = site();
        ::execlp("python3", "python3", script.c_str(), "--port", number.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Ended ended;
    // Both outputs to their end: the server has gone (or the limit has passed, and it is stopped).
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&ended.out, &ended.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

TEST(ServingOnABusyPort, SaysSoInOneLineAndFails) {
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof at;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&at), &length);
    const int port = ntohs(at.sin_port);
    const Ended ended = runServerOn(port);
    ::close(holder);
    EXPECT_NE(ended.status, 0);
    EXPECT_EQ(ended.out, "");
    ASSERT_FALSE(ended.err.empty());
    EXPECT_EQ(ended.err.find('\n'), ended.err.size() - 1) << ended.err;
    EXPECT_NE(ended.err.find(std::to_string(port)), std::string::npos) << ended.err;
    EXPECT_NE(ended.err.find("in use"), std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find("Traceback"), std::string::npos) << ended.err;
}

// --- What a first visit costs. ---

struct Fetch {
    std::string url, session;
    int status = 0, networkStatus = 0;  // as the page sees it; as the server sent it (304 for a known copy)
    bool fromWorker = false, fromCache = false, finished = false;
    std::string encoding;
    double transferred = 0, decoded = 0;
};

// Every request of the page and its service worker in the events, by session and request id.
std::map<std::string, Fetch> fetches(const std::vector<Json>& events) {
    std::map<std::string, Fetch> out;
    for (const Json& event : events) {
        const std::string& method = event["method"].string;
        if (method.rfind("Network.", 0) != 0) continue;
        const Json& p = event["params"];
        Fetch& f = out[event["sessionId"].string + "/" + p["requestId"].string];
        f.session = event["sessionId"].string;
        if (method == "Network.requestWillBeSent") f.url = p["request"]["url"].string;
        if (method == "Network.requestServedFromCache") f.fromCache = true;
        if (method == "Network.responseReceivedExtraInfo") f.networkStatus = p["statusCode"].asInt();
        if (method == "Network.responseReceived") {
            const Json& r = p["response"];
            if (f.url.empty()) f.url = r["url"].string;
            f.status = r["status"].asInt();
            f.fromWorker = r["fromServiceWorker"].boolean;
            f.fromCache = f.fromCache || r["fromDiskCache"].boolean || r["fromPrefetchCache"].boolean;
            for (const auto& [name, value] : r["headers"].members)
                if (name == "content-encoding" || name == "Content-Encoding") f.encoding = value.string;
        }
        if (method == "Network.dataReceived") f.decoded += p["dataLength"].number;
        if (method == "Network.loadingFinished") {
            f.finished = true;
            f.transferred = p["encodedDataLength"].number;
        }
        if (method == "Network.loadingFailed") f.finished = true;
    }
    return out;
}

TEST(FirstVisit, ShowingTheMainWindowAndOpeningEveryWindowFetchesAtMost60kBCompressedAnd160kBInAll) {
    Chromium browser(siteServer(site()), kWidth, kHeight);
    browser.record(true, true);
    browser.call("Network.enable");
    std::vector<Json> events;
    ASSERT_NO_FATAL_FAILURE(open(browser, browser.address()));
    ASSERT_NO_FATAL_FAILURE(openEveryWindow(browser));
    // The service worker keeps the page's files for the next visit: its fetches are the first visit's too.
    ASSERT_TRUE(browser.evaluate("navigator.serviceWorker.ready.then(function () { return true; })").boolean);
    for (;;) {
        for (Json& event : browser.events()) events.push_back(std::move(event));
        std::size_t open = 0;
        for (const auto& [id, f] : fetches(events)) open += !f.finished && f.url.rfind("http", 0) == 0;
        if (open == 0) break;
        ASSERT_TRUE(browser.waitForEvent("Network.loadingFinished", 20s)) << open << " fetches never finished";
    }
    double transferred = 0, decoded = 0;
    std::map<std::string, int> bodies;
    std::printf("%-30s %-7s %6s %-8s %11s %8s\n", "file", "by", "status", "encoding", "transferred", "body");
    for (const auto& [id, f] : fetches(events)) {
        if (f.url.rfind("http", 0) != 0) continue;
        // What the worker answered from its cache, or the browser from its own, crossed no network.
        // (A worker's fetch that the browser's cache answered is not always marked so: it carried no bytes.)
        if (f.fromWorker || f.fromCache || (f.session != browser.pageSession() && f.transferred == 0)) continue;
        const std::string name = f.url.substr(browser.address().size());
        const int status = f.networkStatus != 0 ? f.networkStatus : f.status;
        // A body that came (not a 304 for a copy the browser holds): its bytes as the page uses them.
        double body = 0;
        if (status == 200) {
            body = f.decoded > 0 ? f.decoded : static_cast<double>(fs::file_size(fs::path(site()) / (name.empty() ? "index.html" : name)));
            ++bodies[name];
        }
        std::printf("%-30s %-7s %6d %-8s %11.0f %8.0f\n", (name.empty() ? "/" : name).c_str(),
                    f.session == browser.pageSession() ? "page" : "worker", status,
                    f.encoding.empty() ? "-" : f.encoding.c_str(), f.transferred, body);
        transferred += f.transferred;
        decoded += body;
    }
    std::printf("first visit: %.0f bytes transferred, %.0f bytes uncompressed\n", transferred, decoded);
    ::testing::Test::RecordProperty("transferred", std::to_string(static_cast<long long>(transferred)));
    ::testing::Test::RecordProperty("uncompressed", std::to_string(static_cast<long long>(decoded)));
    // Preloads that miss and a worker that fetches again what the page has show as a second body.
    for (const auto& [name, count] : bodies) EXPECT_EQ(count, 1) << name << " came " << count << " times";
    EXPECT_GT(decoded, 0);
    EXPECT_LE(transferred, 60000);
    EXPECT_LE(decoded, 160000);
}

// --- After one visit. ---

TEST(AfterOneVisit, ThePageOpensWithoutANetworkAndShowsEveryWindow) {
    Chromium browser(siteServer(site()), kWidth, kHeight);
    browser.record(true);
    ASSERT_NO_FATAL_FAILURE(open(browser, browser.address()));
    ASSERT_TRUE(until(browser, "navigator.serviceWorker.controller !== null")) << "no service worker took the page";
    browser.stopServer();
    browser.call("Network.emulateNetworkConditions",
                 R"({"offline":true,"latency":0,"downloadThroughput":-1,"uploadThroughput":-1})");
    ASSERT_NO_FATAL_FAILURE(open(browser, ""));
    ASSERT_NO_FATAL_FAILURE(openEveryWindow(browser));
    EXPECT_EQ(browser.evaluate("getComputedStyle(document.body).backgroundColor").string, "rgb(0, 128, 128)");
    EXPECT_TRUE(browser.evaluate("document.fonts.check('11px \"Zoddle Sans Serif\"') && Array.from(document.fonts).some("
                                 "function (f) { return f.family.replace(/\"/g, '') === 'Zoddle Sans Serif' && f.status === 'loaded'; })")
                    .boolean);
    screenshot(browser, "site_offline");
}

TEST(AfterOneVisit, ChromiumOffersToInstallThePage) {
    Chromium browser(siteServer(site()), kWidth, kHeight);
    browser.record(true);
    ASSERT_NO_FATAL_FAILURE(open(browser, browser.address()));
    ASSERT_TRUE(until(browser, "navigator.serviceWorker.controller !== null")) << "no service worker took the page";
    const Json manifest = browser.call("Page.getAppManifest");
    EXPECT_EQ(manifest["errors"].items.size(), 0u) << manifest["errors"].items[0]["message"].string;
    EXPECT_NE(manifest["url"].string.find("zoddle.webmanifest"), std::string::npos);
    const Json answer = browser.call("Page.getInstallabilityErrors");
    std::string errors;
    for (const Json& error : answer["installabilityErrors"].items) errors += error["errorId"].string + " ";
    EXPECT_EQ(errors, "");
}

// A host that sends a file cut short while the worker fetches it (a picture the main window does not
// show, which only the worker asks for on a first visit): the worker keeps nothing, and once the host
// sends the file whole the next visit's worker keeps the whole file. A page whose program file comes cut
// short does not start, and no worker is set up for it.
TEST(AfterOneVisit, AFileCutShortIsNotKeptAndTheNextVisitGetsItWhole) {
    const fs::path copy = fs::temp_directory_path() / ("zoddle-cut-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(site(), copy, fs::copy_options::recursive);
    struct Gone {
        fs::path path;
        ~Gone() { fs::remove_all(path); }
    } gone{copy};
    const std::string cutName = "assets/prize_icon_green.ico";
    const std::string whole = readFile(copy / cutName);
    const auto sendCut = [&](const std::string& name, const std::string& bytes) {
        for (const char* suffix : {".gz", ".br"}) fs::remove(copy / (name + suffix));
        std::ofstream(copy / name, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    };
    sendCut(cutName, whole);

    Chromium browser(siteServer(copy.string()), kWidth, kHeight);
    browser.record(true);
    browser.call("ServiceWorker.enable");
    browser.call("Page.navigate", "{\"url\":" + jsonString(browser.address()) + "}");
    // How the worker's installation ends, as the browser reports it.
    std::string outcome;
    while (outcome.empty()) {
        for (const Json& event : browser.events())
            if (event["method"].string == "ServiceWorker.workerVersionUpdated")
                for (const Json& version : event["params"]["versions"].items)
                    if (version["status"].string == "activated" || version["status"].string == "redundant")
                        outcome = version["status"].string;
        if (outcome.empty())
            ASSERT_TRUE(browser.waitForEvent("ServiceWorker.workerVersionUpdated", 20s)) << "no service worker came";
    }
    EXPECT_EQ(outcome, "redundant");
    EXPECT_FALSE(browser.evaluate("caches.keys().then(function (k) { return Promise.all(k.map(function (n) {"
                                  " return caches.open(n).then(function (c) { return c.keys(); }); })); })"
                                  ".then(function (l) { return l.some(function (x) { return x.length > 0; }); })")
                     .boolean)
        << "the worker kept some files of a version it could not fetch whole";

    std::ofstream(copy / cutName, std::ios::binary | std::ios::trunc) << whole;
    ASSERT_NO_FATAL_FAILURE(open(browser, ""));
    ASSERT_TRUE(until(browser, "navigator.serviceWorker.controller !== null")) << "no service worker took the page";
    EXPECT_EQ(browser.evaluate("caches.match('" + cutName + "').then(function (r) { return r ? r.arrayBuffer() : null; })"
                               ".then(function (b) { return b ? b.byteLength : -1; })")
                  .number,
              static_cast<double>(whole.size()));

    // The program file cut short: the page says so, and sets up no worker.
    const std::string wasm = readFile(copy / "zoddle.wasm");
    sendCut("zoddle.wasm", wasm);
    Chromium fresh(siteServer(copy.string()), kWidth, kHeight);
    fresh.record(true);
    ASSERT_NO_FATAL_FAILURE(open(fresh, fresh.address()));
    ASSERT_TRUE(until(fresh, "!document.getElementById('fault').hidden")) << "no notice for a program file cut short";
    ASSERT_TRUE(until(fresh, "document.readyState === 'complete'"));
    EXPECT_FALSE(fresh.evaluate("navigator.serviceWorker.getRegistration().then(function (r) { return !!r; })").boolean)
        << "a worker was set up for a page whose program could not start";
}

// --- Whatever a host sends. ---

struct HostTypes {
    const char* name;
    const char* type;  // of every file but the page; "" none at all
};

TEST(CarelessHost, ThePageLooksTheSameWhateverTypesTheFilesComeWith) {
    const HostTypes cases[] = {{"text_plain", "text/plain"}, {"octet_stream", "application/octet-stream"}, {"no_type", ""}};
    const std::string& served = servedMainWindow();
    for (const HostTypes& c : cases) {
        SCOPED_TRACE(c.name);
        Chromium browser({"python3", ZODDLE_TEST_SCRIPTS "/typeless_server.py", c.type, site()}, kWidth, kHeight);
        browser.record(true);
        ASSERT_NO_FATAL_FAILURE(open(browser, browser.address()));
        ASSERT_TRUE(until(browser, "Array.from(document.images).every(function (i) { return i.complete; })"));
        EXPECT_EQ(browser.evaluate("getComputedStyle(document.body).backgroundColor").string, "rgb(0, 128, 128)");
        EXPECT_EQ(browser.evaluate("getComputedStyle(document.getElementById('Form1-Command1')).fontFamily").string,
                  "\"Zoddle Sans Serif\", sans-serif");
        EXPECT_TRUE(screenshot(browser, std::string("site_careless_host_") + c.name) == served)
            << "drawn otherwise than served with the right types: see the screenshots site_served and site_careless_host_"
            << c.name;
    }
}

// --- The page as one file. ---

TEST(SingleFile, WorksFromAFileAndFromAStaticHostWithNothingBesideIt) {
    const fs::path alone = fs::temp_directory_path() / ("zoddle-single-" + std::to_string(::getpid()));
    fs::create_directories(alone);
    struct Gone {
        fs::path path;
        ~Gone() { fs::remove_all(path); }
    } gone{alone};
    fs::copy_file(fs::path(site()) / "zoddle.html", alone / "zoddle.html", fs::copy_options::overwrite_existing);
    struct Where {
        const char* name;
        std::vector<std::string> server;
    };
    const Where cases[] = {
        {"file", {}},
        {"static_host", {"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", alone.string()}},
    };
    const std::string& served = servedMainWindow();
    for (const Where& where : cases) {
        SCOPED_TRACE(where.name);
        Chromium browser(where.server, kWidth, kHeight);
        browser.record(true);
        browser.call("Network.enable");
        const std::string url = where.server.empty() ? "file://" + (alone / "zoddle.html").string()
                                                     : browser.address() + "zoddle.html";
        ASSERT_NO_FATAL_FAILURE(open(browser, url));
        until(browser, "Array.from(document.images).every(function (i) { return i.complete; })");
        EXPECT_TRUE(screenshot(browser, std::string("site_single_file_") + where.name) == served)
            << "drawn otherwise than the served page: see the screenshots site_served and site_single_file_" << where.name;
        ASSERT_NO_FATAL_FAILURE(openEveryWindow(browser));
        EXPECT_TRUE(browser.evaluate("Array.from(document.fonts).some(function (f) { return "
                                     "f.family.replace(/\"/g, '') === 'Zoddle Sans Serif' && f.status === 'loaded'; })")
                        .boolean);
        screenshot(browser, std::string("site_single_file_") + where.name + "_every_window");
        // Nothing was fetched but the file itself.
        std::set<std::string> others;
        for (const Json& event : browser.events())
            if (event["method"].string == "Network.requestWillBeSent") {
                const std::string& asked = event["params"]["request"]["url"].string;
                if (asked != url && asked.rfind("data:", 0) != 0 && asked.rfind("blob:", 0) != 0) others.insert(asked);
            }
        std::string list;
        for (const std::string& other : others) list += other + " ";
        EXPECT_EQ(list, "");
    }
}

// --- The font. ---

// The characters of text that the page's font does not draw: each is drawn with the font first and two
// different fonts after it, and a character the font lacks comes out of those two differently.
std::string notInThePageFont(Chromium& browser, const std::string& text) {
    return browser
        .evaluate("document.fonts.load('44px \"Zoddle Sans Serif\"').then(function () { "
                  "var canvas = document.createElement('canvas'); canvas.width = 64; canvas.height = 64; "
                  "var g = canvas.getContext('2d', {willReadFrequently: true}); "
                  "function drawn(c, after) { g.clearRect(0, 0, 64, 64); g.font = '44px \"Zoddle Sans Serif\", ' + after; "
                  "g.fillText(c, 8, 48); return Array.prototype.join.call(g.getImageData(0, 0, 64, 64).data); } "
                  "return Array.from(new Set(" + jsonString(text) + ")).filter(function (c) { "
                  "return !/\\s/.test(c) && drawn(c, 'monospace') !== drawn(c, 'serif'); }).join(''); })")
        .string;
}

// The centred text of a window whose letters stand off the device's pixel grid: each button caption and
// each line of a centred label, with where it stands ("" when every one is on whole pixels).
std::string centredTextOffTheGrid(Chromium& browser, const std::string& window) {
    return browser
        .evaluate("(function () { var out = [], range = document.createRange(), ratio = window.devicePixelRatio; "
                  "var off = function (at) { return Math.abs(at * ratio - Math.round(at * ratio)) > 0.01; }; "
                  "document.getElementById(" + jsonString(window) + ").querySelectorAll('.push > .caption, .label').forEach("
                  "function (element) { "
                  "  var parts = element.classList.contains('label') && element.children.length ? Array.from(element.children) : [element]; "
                  "  if (element.classList.contains('label') && element.style.textAlign === 'left') return; "
                  "  parts.forEach(function (part) { range.selectNodeContents(part); "
                  "    Array.from(range.getClientRects()).forEach(function (r) { "
                  "      if (r.width && (off(r.left) || off(r.top))) "
                  "        out.push(element.closest('[data-index]').id + ' \\'' + part.textContent.slice(0, 20) + '\\' at ' + r.left + ',' + r.top); "
                  "    }); }); }); return out.join('; '); })()")
        .string;
}

// Centred captions and labels are drawn on whole pixels, as on Windows: on the page as first drawn, in each
// window as it opens, and on the main window after a caption set has changed its buttons.
TEST(PageFont, CentredTextStandsOnWholePixels) {
    Chromium browser(siteServer(site()), kWidth, kHeight);
    browser.record(true);
    ASSERT_NO_FATAL_FAILURE(open(browser, browser.address()));
    // Once the face is in (the page moves its captions when it is) and the program has taken the page over,
    // and two frames since.
    ASSERT_TRUE(until(browser, "document.fonts.status === 'loaded' && typeof ZoddleDesktop !== 'undefined' && "
                               "ZoddleDesktop.ready"));
    browser.evaluate("new Promise(function (r) { requestAnimationFrame(function () { requestAnimationFrame(r); }); })");
    EXPECT_EQ(centredTextOffTheGrid(browser, "Form1"), "");
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command4", shown("Form2")));
    EXPECT_EQ(centredTextOffTheGrid(browser, "Form2"), "");
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form2-Command3", shown("Form5")));
    EXPECT_EQ(centredTextOffTheGrid(browser, "Form5"), "");
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form5-Command1", "!" + shown("Form5")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form2-Command1", "!" + shown("Form2")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command3", shown("Form3")));
    EXPECT_EQ(centredTextOffTheGrid(browser, "Form3"), "");
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form3-Command1", "!" + shown("Form3")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command6", shown("Form4")));
    EXPECT_EQ(centredTextOffTheGrid(browser, "Form4"), "");
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form4-Option3", byId("Form4-Option3") + ".querySelector('input').checked"));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form4-Command1", "!" + shown("Form4")));
    ASSERT_NE(browser.evaluate("document.getElementById('Form1').textContent").string.find("Zoddelmann"), std::string::npos);
    EXPECT_EQ(centredTextOffTheGrid(browser, "Form1"), "");
}

TEST(PageFont, DrawsEveryCharacterTheWindowsTheCaptionSetsAndTheMessageBoxesShow) {
    Chromium browser(siteServer(site()), kWidth, kHeight);
    browser.record(true);
    ASSERT_NO_FATAL_FAILURE(open(browser, browser.address()));
    ASSERT_NO_FATAL_FAILURE(openEveryWindow(browser));
    // Every text of the page, the notices it keeps hidden included, and what the text boxes hold.
    const std::string everyText =
        "(function () { var out = [], walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT); "
        "for (var n; (n = walk.nextNode());) if (!n.parentElement.closest('script, style, noscript')) out.push(n.data); "
        // What a page without JavaScript shows: the notice inside <noscript>, as text.
        "document.querySelectorAll('noscript').forEach(function (n) { "
        "out.push(new DOMParser().parseFromString(n.textContent, 'text/html').body.textContent); }); "
        "document.querySelectorAll('textarea').forEach(function (t) { out.push(t.value); }); return out.join(''); })()";
    std::string seen = browser.evaluate(everyText).string;
    const std::string box = "document.querySelector('.modal-veil')";
    const std::string ok = "=Array.from(document.querySelectorAll('.modal-veil button')).filter(function (b) { "
                           "return b.textContent === 'OK'; })[0]";
    // Each of the Prize window's message boxes while it is up, then the Options window's.
    for (const char* button : {"Form6-Command1", "Form6-Command2", "Form6-Command3", "Form6-Command4"}) {
        ASSERT_NO_FATAL_FAILURE(click(browser, button, box));
        seen += browser.evaluate(box + ".textContent").string;
        ASSERT_NO_FATAL_FAILURE(press(browser, ok));
        ASSERT_TRUE(until(browser, "!" + box));
    }
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form6-close", "!" + shown("Form6")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form3-Command1", "!" + shown("Form3")));
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command6", shown("Form4")));
    for (const char* button : {"Form4-Command3", "Form4-Command4"}) {
        ASSERT_NO_FATAL_FAILURE(click(browser, button, box));
        seen += browser.evaluate(box + ".textContent").string;
        ASSERT_NO_FATAL_FAILURE(press(browser, ok));
        ASSERT_TRUE(until(browser, "!" + box));
    }
    ASSERT_NO_FATAL_FAILURE(click(browser, "Form4-Command1", "!" + shown("Form4")));
    // Every caption set on the main window.
    for (int option = 1; option <= 6; ++option) {
        const std::string choice = "Form4-Option" + std::to_string(option);
        ASSERT_NO_FATAL_FAILURE(click(browser, "Form1-Command6", shown("Form4")));
        ASSERT_NO_FATAL_FAILURE(click(browser, choice, byId(choice) + ".querySelector('input').checked"));
        ASSERT_NO_FATAL_FAILURE(click(browser, "Form4-Command1", "!" + shown("Form4")));
        seen += browser.evaluate("document.getElementById('Form1').textContent + document.getElementById('taskbar').textContent")
                    .string;
    }
    EXPECT_NE(seen.find("Zoddelmann"), std::string::npos);  // the German caption set came
    EXPECT_EQ(notInThePageFont(browser, seen), "") << "in the page's text but not in its font";
    // A character the program never shows falls back to the browser's fonts, and that is seen.
    EXPECT_EQ(notInThePageFont(browser, "\u0416\u20ac"), "\u0416\u20ac");

    // All of it, plain and bold as the title bars are, drawn by the page's font and by the uncut face
    // the Linux build carries: the same pixels.
    const std::string uncut = readFile(fs::path(ZODDLE_SOURCE_DIR) / "assets/fonts/ZoddleSansSerif-Regular.ttf");
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t i = 0; i < uncut.size(); i += 3) {
        const auto byte = [&](std::size_t at) { return at < uncut.size() ? static_cast<unsigned char>(uncut[at]) : 0u; };
        const unsigned bits = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        encoded += digits[bits >> 18];
        encoded += digits[(bits >> 12) & 63];
        encoded += i + 1 < uncut.size() ? digits[(bits >> 6) & 63] : '=';
        encoded += i + 2 < uncut.size() ? digits[bits & 63] : '=';
    }
    ASSERT_TRUE(browser.evaluate(
        "(function () { var bytes = Uint8Array.from(atob(" + jsonString(encoded) + "), function (c) { return c.charCodeAt(0); }); "
        "var face = new FontFace('Uncut', bytes); document.fonts.add(face); return face.load().then(function () { "
        "var sheet = document.createElement('div'); sheet.id = 'font-sheet'; "
        "sheet.style.cssText = 'position:fixed;left:0;top:0;width:1000px;z-index:100000;background:#fff;color:#000;"
        "font-size:11px;white-space:pre-wrap;line-height:13px'; "
        "var plain = document.createElement('div'), bold = document.createElement('div'); "
        "plain.textContent = bold.textContent = " + jsonString(seen.substr(0, 6000)) + "; bold.style.fontWeight = 'bold'; "
        "sheet.append(plain, bold); document.body.append(sheet); return true; }); })()").boolean);
    const auto drawnIn = [&](const std::string& family) {
        browser.evaluate("document.getElementById('font-sheet').style.fontFamily = " + jsonString(family) + "; true");
        const Json box = browser.evaluate("(function (r) { return {w: r.width, h: r.height}; })"
                                          "(document.getElementById('font-sheet').getBoundingClientRect())");
        browser.evaluate("new Promise(function (r) { requestAnimationFrame(function () { requestAnimationFrame(r); }); })");
        return browser.call("Page.captureScreenshot",
                            "{\"format\":\"png\",\"captureBeyondViewport\":true,\"clip\":{\"x\":0,\"y\":0,\"width\":" +
                                std::to_string(box["w"].number) + ",\"height\":" + std::to_string(box["h"].number) +
                                ",\"scale\":1}}")["data"].string;
    };
    const std::string cut = drawnIn("\"Zoddle Sans Serif\""), whole = drawnIn("Uncut");
    EXPECT_TRUE(cut == whole) << "the cut font draws otherwise than the uncut one: see site_font_cut and site_font_uncut";
    if (const std::string folder = screenshotFolder(); !folder.empty() && cut != whole) {
        std::ofstream(folder + "/site_font_cut.png", std::ios::binary) << unbase64(cut);
        std::ofstream(folder + "/site_font_uncut.png", std::ios::binary) << unbase64(whole);
    }
    EXPECT_FALSE(cut == drawnIn("monospace")) << "the comparison sees no difference at all";
}

}  // namespace
}  // namespace zoddle::testing
