// How the page starts, and how it fails: the main window is on the page before the program has
// loaded, and a click made then is handled once it has; a program file that cannot be fetched or
// compiled, a missing loader, an exception or an abort on the way of a click, a page opened as a file
// or without JavaScript each end in a notice that says what failed, from where a fresh start works.
// Requests are held or answered on their way through DevTools, and every input is real browser input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/steps.h"
#include "tests/driver/web/page_input.h"
#include "tests/driver/web/web_driver.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing {
namespace {

std::string site() {
    const char* folder = std::getenv("ZODDLE_WEB_SITE");
    return folder != nullptr && *folder != '\0' ? folder : ZODDLE_WEB_SITE_DEFAULT;
}

std::string shot(Chromium& browser, const std::string& selector) {
    const Json r = browser.evaluate("(function (e) { var r = e.getBoundingClientRect(); "
                                    "return {x: r.left, y: r.top, width: r.width, height: r.height}; })"
                                    "(document.querySelector(" + jsonString(selector) + "))");
    const std::string clip = "{\"format\":\"png\",\"clip\":{\"x\":" + std::to_string(r["x"].number) +
                             ",\"y\":" + std::to_string(r["y"].number) + ",\"width\":" + std::to_string(r["width"].number) +
                             ",\"height\":" + std::to_string(r["height"].number) + ",\"scale\":1}}";
    return browser.call("Page.captureScreenshot", clip)["data"].string;
}

const char* kFaultShown = "(function (e) { return !!e && !e.hidden; })(document.getElementById('fault'))";

bool shownOnPage(Chromium& browser, const std::string& id) {
    return browser.evaluate("(function (e) { return !!e && e.getClientRects().length > 0; })(document.getElementById(" +
                            jsonString(id) + "))")
        .boolean;
}

// A fresh run from where the page is: the program started, the main window up; the Options button
// then opens the Options window over the disabled main window.
void expectAWorkingRun(Chromium& browser) {
    ASSERT_TRUE(waitFor(browser, std::string(kProgramReady) + " && !!document.getElementById('Form1') && "
                                 "!document.getElementById('Form1').hidden"));
    settle(browser);
    EXPECT_FALSE(shownOnPage(browser, "fault"));
    ASSERT_TRUE(clickOn(browser, "#Form1-Command6"));
    EXPECT_TRUE(waitFor(browser, "(function (w) { return !!w && !w.hidden; })(document.getElementById('Form4'))"));
    EXPECT_TRUE(browser.evaluate("document.getElementById('Form1').inert").boolean);
}

TEST(FirstPaint, TheMainWindowIsOnThePageBeforeTheProgramAndLooksAsItDoesOnceItRuns) {
    Chromium& browser = webBrowser();
    std::string before;
    {
        HeldRequests requests(browser, {"*zoddle.wasm"}, "Request", nullptr);
        navigate(browser, browser.address());
        ASSERT_TRUE(requests.waitForHeld("zoddle.wasm"));
        ASSERT_TRUE(waitFor(browser, "document.readyState === 'complete' && document.fonts.status === 'loaded'"));
        settle(browser);
        ASSERT_FALSE(browser.evaluate("typeof ZoddleDesktop !== 'undefined' && ZoddleDesktop.ready").boolean);
        EXPECT_TRUE(shownOnPage(browser, "Form1"));
        EXPECT_TRUE(shownOnPage(browser, "Form1-task"));
        EXPECT_EQ(focusedId(browser), "Form1-Command1");
        savePage(browser, "first_paint_before_the_program");
        before = shot(browser, "#Form1");
        requests.goOn(requests.held().front());
        ASSERT_TRUE(waitFor(browser, kProgramReady));
    }
    settle(browser);
    // The program took that window over as it stood: not a pixel changes.
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('#Form1').length").asInt(), 1);
    EXPECT_TRUE(before == shot(browser, "#Form1")) << "the main window changed when the program took it over";
    EXPECT_EQ(focusedId(browser), "Form1-Command1");
}

TEST(FirstPaint, ClicksMadeBeforeTheProgramHasLoadedAreHandledOnceItHasAsTheyWouldHaveBeen) {
    Chromium& browser = webBrowser();
    HeldRequests requests(browser, {"*zoddle.wasm"}, "Request", nullptr);
    navigate(browser, browser.address());
    ASSERT_TRUE(requests.waitForHeld("zoddle.wasm"));
    ASSERT_TRUE(waitFor(browser, "document.readyState === 'complete' && document.fonts.status === 'loaded'"));
    settle(browser);
    // Options, then Help: once Options is open the main window takes no click, so Help never opens.
    ASSERT_TRUE(clickOn(browser, "#Form1-Command6"));
    ASSERT_TRUE(clickOn(browser, "#Form1-Command3"));
    settle(browser);
    EXPECT_FALSE(browser.evaluate("!!document.getElementById('Form4')").boolean);
    requests.goOn(requests.held().front());
    ASSERT_TRUE(waitFor(browser, std::string(kProgramReady) +
                                     " && (function (w) { return !!w && !w.hidden; })(document.getElementById('Form4'))"));
    settle(browser);
    EXPECT_TRUE(browser.evaluate("document.getElementById('Form1').inert").boolean);
    EXPECT_FALSE(browser.evaluate("!!document.getElementById('Form3')").boolean);
    EXPECT_EQ(focusedId(browser), "Form4-Command1");
    savePage(browser, "first_paint_early_click_handled");
}

// A page kept from another build (a cache, a copy) holds a main window of other markup: the program
// puts its own in its place, and there is one main window, as the tables say.
TEST(FirstPaint, AMainWindowOfAnotherBuildIsReplacedByTheProgramsOwn) {
    Chromium& browser = webBrowser();
    {
        HeldRequests requests(browser, {"*/", "*index.html"}, "Response", [](HeldRequests& held, const HeldRequests::Paused& paused) {
            std::string page = held.body(paused);
            for (const auto& [from, to] : {std::pair<std::string, std::string>{"data-stamp=\"", "data-stamp=\"9"},
                                           {"<span class=\"caption\">Options</span>", "<span class=\"caption\">Settings</span>"}}) {
                const std::size_t at = page.find(from);
                if (at != std::string::npos) page.replace(at, from.size(), to);
            }
            held.answer(paused, 200, "text/html", page);
        });
        navigate(browser, browser.address());
        ASSERT_TRUE(waitFor(browser, kProgramReady));
        EXPECT_FALSE(requests.held().empty());
    }
    settle(browser);
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('#Form1, #Form1-task').length").asInt(), 2);
    EXPECT_EQ(browser.evaluate("document.getElementById('Form1-Command6').textContent").string,
              *model::expectedControl("Form1", "Command6")->caption);
    EXPECT_EQ(focusedId(browser), "Form1-Command1");
    expectAWorkingRun(browser);
}

// ---- Failures

struct Fault {
    const char* name;
    std::vector<std::string> held;  // the requests the case answers itself
    const char* stage;
    HeldRequests::Handler answer;
    std::function<void(Chromium&)> user;  // what the user does once the program runs (nothing: it never does)
    std::string says;                     // in the notice
};

std::string wasmHeader() {
    return std::string("\0asm\x01\0\0\0", 8);
}

const Fault kFaults[] = {
    {"MissingProgramFile", {"*zoddle.wasm"}, "Request",
     [](HeldRequests& requests, const HeldRequests::Paused& paused) { requests.answer(paused, 404, "text/html", "gone"); },
     nullptr, "zoddle.wasm could not be fetched"},
    // Half of the file, as a download that broke off leaves it.
    {"TruncatedProgramFile", {"*zoddle.wasm"}, "Response",
     [](HeldRequests& requests, const HeldRequests::Paused& paused) {
         const std::string body = requests.body(paused);
         requests.answer(paused, 200, "application/wasm", body.substr(0, body.size() / 2));
     },
     nullptr, "zoddle.wasm is damaged"},
    {"CorruptedProgramFile", {"*zoddle.wasm"}, "Response",
     [](HeldRequests& requests, const HeldRequests::Paused& paused) {
         std::string body = requests.body(paused);
         for (std::size_t i = body.size() / 3; i < body.size() / 3 + 64 && i < body.size(); ++i) body[i] = '\xff';
         requests.answer(paused, 200, "application/wasm", body);
     },
     nullptr, "zoddle.wasm is damaged"},
    {"NotAProgramFile", {"*zoddle.wasm"}, "Request",
     [](HeldRequests& requests, const HeldRequests::Paused& paused) {
         requests.answer(paused, 200, "application/wasm", wasmHeader() + "this is no program");
     },
     nullptr, "zoddle.wasm is damaged"},
    {"MissingLoader", {"*zoddle.js"}, "Request",
     [](HeldRequests& requests, const HeldRequests::Paused& paused) { requests.answer(paused, 404, "text/html", "gone"); },
     nullptr, "zoddle.js could not be fetched"},
    // A call the program makes into the page while it handles a click throws (making the Options window).
    {"AnExceptionInsideAHandler", {}, "Request", nullptr,
     [](Chromium& browser) {
         browser.evaluate("Element.prototype.insertAdjacentHTML = function () { throw new Error('no room'); }; true");
         clickOn(browser, "#Form1-Command6");
     },
     "the page failed"},
    // Showing a window moves the focus, and focus() throws: inside the program's handler (Help) ...
    {"FocusThrowsInsideAHandler", {}, "Request", nullptr,
     [](Chromium& browser) {
         browser.evaluate("HTMLElement.prototype.focus = function () { throw new Error('focus refused'); }; true");
         clickOn(browser, "#Form1-Command3");
     },
     "focus refused"},
    // ... and on the page's own way, the taskbar button that brings a minimized window back.
    {"FocusThrowsOnTheTaskbar", {}, "Request", nullptr,
     [](Chromium& browser) {
         clickOn(browser, "#Form1-Command5");
         waitFor(browser, "!ZoddleDesktop.busy && document.getElementById('Form1').hidden");
         browser.evaluate("HTMLElement.prototype.focus = function () { throw new Error('focus refused'); }; true");
         clickOn(browser, "#Form1-task");
     },
     "focus refused"},
    // The program aborts while it handles a click, as std::abort or a failed allocation would.
    {"AnAbortInsideAHandler", {}, "Request", nullptr,
     [](Chromium& browser) {
         browser.evaluate("HTMLElement.prototype.focus = function () { ZoddleDesktop.abortProgram('out of luck'); }; true");
         clickOn(browser, "#Form1-Command6");
     },
     "the program aborted"},
};

class Faults : public ::testing::TestWithParam<Fault> {};

TEST_P(Faults, EndInANoticeThatSaysWhatFailedFromWhereAFreshStartWorks) {
    const Fault& fault = GetParam();
    Chromium& browser = webBrowser();
    {
        std::unique_ptr<HeldRequests> requests;
        if (!fault.held.empty()) requests = std::make_unique<HeldRequests>(browser, fault.held, fault.stage, fault.answer);
        navigate(browser, browser.address());
        if (fault.user) {
            ASSERT_TRUE(waitFor(browser, kProgramReady));
            settle(browser);
            fault.user(browser);
        }
        ASSERT_TRUE(waitFor(browser, kFaultShown));
    }
    settle(browser);
    const std::string notice = browser.evaluate("document.getElementById('fault').innerText").string;
    EXPECT_NE(notice.find(fault.says), std::string::npos) << notice;
    savePage(browser, std::string("fault_") + fault.name);
    // Nothing waits for a handler that will never end, and nothing the user does vanishes: the notice
    // lies over the whole page with the keyboard on its button.
    EXPECT_FALSE(browser.evaluate("typeof ZoddleDesktop !== 'undefined' && ZoddleDesktop.busy").boolean);
    EXPECT_EQ(focusedId(browser), "fault-again");
    EXPECT_TRUE(browser.evaluate("(function (e) { return document.getElementById('fault').contains(e); })"
                                 "(document.elementFromPoint(innerWidth / 3, innerHeight / 3))")
                    .boolean);
    clickAt(browser, 10, 10);
    EXPECT_EQ(focusedId(browser), "fault-again");
    ASSERT_TRUE(clickOn(browser, "#fault-again"));
    expectAWorkingRun(browser);
}

INSTANTIATE_TEST_SUITE_P(Page, Faults, ::testing::ValuesIn(kFaults), byCaseName);

TEST(Faults, APageWithoutJavaScriptSaysItNeedsIt) {
    Chromium& browser = webBrowser();
    browser.call("Emulation.setScriptExecutionDisabled", R"({"value":true})");
    navigate(browser, browser.address());
    const bool loaded = waitFor(browser, "document.readyState === 'complete'");
    const bool notice = loaded && shownOnPage(browser, "no-script");
    const std::string text = browser.evaluate("document.body.innerText").string;
    const bool mainWindow = shownOnPage(browser, "Form1");
    savePage(browser, "fault_no_javascript");
    browser.call("Emulation.setScriptExecutionDisabled", R"({"value":false})");
    EXPECT_TRUE(notice);
    EXPECT_NE(text.find("Zoddle needs JavaScript."), std::string::npos) << text;
    // No window is offered that cannot be worked.
    EXPECT_FALSE(mainWindow);
    navigate(browser, browser.address());
    expectAWorkingRun(browser);
}

TEST(Faults, APageOpenedAsAFileSaysHowToOpenIt) {
    Chromium& browser = webBrowser();
    navigate(browser, "file://" + site() + "/index.html");
    ASSERT_TRUE(waitFor(browser, kFaultShown));
    const std::string notice = browser.evaluate("document.getElementById('fault').innerText").string;
    EXPECT_NE(notice.find("opened as a file"), std::string::npos) << notice;
    EXPECT_NE(notice.find("zoddle.html"), std::string::npos) << notice;
    EXPECT_EQ(focusedId(browser), "fault-again");
    savePage(browser, "fault_file_url");
    // Starting again from there meets the same wall and says so again, rather than a blank page.
    browser.evaluate("window.beforeTheStart = true");
    ASSERT_TRUE(clickOn(browser, "#fault-again"));
    EXPECT_TRUE(waitFor(browser, "!window.beforeTheStart && document.readyState === 'complete' && " +
                                     std::string(kFaultShown)));
    navigate(browser, browser.address());
    expectAWorkingRun(browser);
}

// Every file of the site but the page itself served as text/plain, as a server that knows no other
// type does: the page is styled all the same (its stylesheet is inside it) and the program runs.
TEST(Served, WithEveryFileButThePageAsPlainTextThePageIsStyledAndRuns) {
    Chromium& browser = webBrowser();
    HeldRequests requests(browser, {"*"}, "Response", [](HeldRequests& held, const HeldRequests::Paused& paused) {
        const int status = paused.params["responseStatusCode"].asInt();
        const bool page = paused.params["resourceType"].string == "Document";
        held.answer(paused, status, page ? "text/html" : "text/plain", held.body(paused));
    });
    navigate(browser, browser.address());
    ASSERT_TRUE(waitFor(browser, kProgramReady));
    settle(browser);
    EXPECT_GT(requests.held().size(), 3u);
    EXPECT_EQ(browser.evaluate("getComputedStyle(document.getElementById('Form1')).backgroundColor").string,
              "rgb(192, 192, 192)");
    EXPECT_EQ(browser.evaluate("getComputedStyle(document.getElementById('taskbar')).position").string, "absolute");
    // The client area where the table puts it: 1440, 1785 twips.
    EXPECT_EQ(browser.evaluate("(function (r) { return r.left + ',' + r.top; })"
                               "(document.querySelector('#Form1 .client').getBoundingClientRect())")
                  .string,
              "96,119");
    savePage(browser, "served_as_text_plain");
    expectAWorkingRun(browser);
}

}  // namespace
}  // namespace zoddle::testing
