// What only the page has: the notice once the program has ended, with its way to start again, the
// taskbar strip, and the message box as drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/driver/web/web_driver.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing {
namespace {

void clickAt(Chromium& browser, const Json& at) {
    const std::string where = "\"x\":" + std::to_string(at["x"].number) + ",\"y\":" + std::to_string(at["y"].number);
    browser.call("Input.dispatchMouseEvent", "{\"type\":\"mousePressed\"," + where + ",\"button\":\"left\",\"clickCount\":1}");
    browser.call("Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\"," + where + ",\"button\":\"left\",\"clickCount\":1}");
}

Json centreOf(Chromium& browser, const std::string& selector) {
    return browser.evaluate("(function (e) { if (!e || !e.getClientRects().length) return null; "
                            "var r = e.getBoundingClientRect(); return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })"
                            "(document.querySelector(" + jsonString(selector) + "))");
}

void waitFor(Chromium& browser, const std::string& condition) {
    for (int i = 0; i < 2000 && !browser.evaluate("!!(" + condition + ")").boolean; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void save(Chromium& browser, const char* name) {
    const std::string file = screenshotFile(name);
    if (file.empty()) return;
    const Json shot = browser.call("Page.captureScreenshot", R"({"format":"png"})");
    // The protocol gives base64; the file viewer wants the bytes.
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : shot["data"].string) {
        const auto at = digits.find(c);
        if (at == std::string::npos) continue;
        bits = (bits << 6) | static_cast<unsigned>(at);
        count += 6;
        if (count >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFFu);
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(Page, SaysTheProgramHasEndedAndStartsItAgainFresh) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    d.start();
    chooseLanguage(d, "Option3");
    ASSERT_EQ(d.caption("Form1"), "Zoddelmann");
    // The browser's tab and the taskbar strip follow the main window's title.
    EXPECT_EQ(browser.evaluate("document.title").string, "Zoddelmann");
    EXPECT_EQ(browser.evaluate("document.getElementById('Form1-task').textContent").string, "Zoddelmann");
    d.click("Form1", "Command2");
    ASSERT_TRUE(d.ended());
    EXPECT_EQ(browser.evaluate("document.getElementById('ended').innerText").string.find("Zoddle has ended."), 0u);
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('#desktop .window, #taskbar .task').length").asInt(), 0);
    save(browser, "ended");
    const Json again = centreOf(browser, "#start-again");
    ASSERT_NE(again.type, Json::Type::Null);
    clickAt(browser, again);
    waitFor(browser, "document.readyState === 'complete' && typeof ZoddleDesktop !== 'undefined' && "
                     "ZoddleDesktop.ready && !!document.getElementById('Form1') && !document.getElementById('Form1').hidden");
    browser.evaluate("1");
    // A fresh run: the design captions, and no window but the main one made.
    const std::string title(model::expectedWindow("Form1").title);
    EXPECT_EQ(browser.evaluate("document.getElementById('Form1-title').textContent").string, title);
    EXPECT_EQ(browser.evaluate("document.title").string, title);
    EXPECT_EQ(browser.evaluate("document.getElementById('Form1-Command1').textContent").string,
              *model::expectedControl("Form1", "Command1")->caption);
    EXPECT_FALSE(browser.evaluate("!!document.getElementById('Form4')").boolean);
}

TEST(Page, TheTaskbarStripShowsTheWindowsThatHaveAButtonAndRestoresTheMinimizedOne) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, "Form6");
    // The main window and the Prize window have taskbar buttons; Options and Help do not.
    EXPECT_EQ(browser.evaluate("Array.from(document.querySelectorAll('#taskbar .task')).filter(function (t) { "
                               "return !t.hidden; }).map(function (t) { return t.textContent; }).join('|')").string,
              "Zoddle|You win a prize!!!!");
    d.start();
    d.click("Form1", "Command5");
    ASSERT_TRUE(d.minimized("Form1"));
    const Json task = centreOf(browser, "#Form1-task");
    ASSERT_NE(task.type, Json::Type::Null);
    // The strip lies at the page's foot, under every window.
    EXPECT_GT(task["y"].number, browser.evaluate("innerHeight").number - 30);
    save(browser, "taskbar");
    d.restore("Form1");
    EXPECT_FALSE(d.minimized("Form1"));
    EXPECT_TRUE(d.visible("Form1"));
}

TEST(Page, AMessageBoxLiesOverTheWholePageWithItsOkButtonFocused) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, "Form6");
    std::string focused;
    d.whileNextMessageBoxIsUp([&] {
        focused = browser.evaluate("document.activeElement.textContent").string;
        save(browser, "message_box");
    });
    d.click("Form6", "Command2");
    const model::ExpectedBox box = modelBoxAfter("Form6", "Form6", "Command2");
    expectOneOkBox(d, box.title, box.text);
    EXPECT_EQ(focused, "OK");
}

// The rows a text box takes are counted as the box lays its text out in the page's font: a line typed
// at the end takes one row when short, several when it is wider than the box.
struct TypedLine {
    const char* name;
    std::string text;
    int fewestRows, mostRows;  // that the typed line adds
};

TEST(Page, ATypedLineTakesAsManyRowsAsItWrapsTo) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    const TypedLine cases[] = {{"short", "\nshort", 1, 1}, {"empty", "\n", 1, 1}, {"sixty words", "\n" + words, 3, 60}};
    for (const TypedLine& c : cases) {
        SCOPED_TRACE(c.name);
        openByClicking(d, "Form3");
        d.click("Form3", "Text1");
        // The caret at the end of the text, where the new line goes.
        browser.evaluate("(function (e) { e.setSelectionRange(e.value.length, e.value.length); return true; })"
                         "(document.getElementById('Form3-Text1'))");
        const int before = d.textRows("Form3", "Text1");
        EXPECT_GT(before, 2);  // the help text is one long paragraph and a short one
        d.type("Form3", c.text);
        const int added = d.textRows("Form3", "Text1") - before;
        EXPECT_GE(added, c.fewestRows);
        EXPECT_LE(added, c.mostRows);
    }
}

}  // namespace
}  // namespace zoddle::testing
