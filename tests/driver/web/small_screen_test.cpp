// The page on a small or dense screen: a browser window of 640x480 or 800x600, or 1280x1024 at 300 %
// (427x341 page pixels). The main window lies on the desktop (the page above the taskbar strip) with its
// title bar, as much of it in view as fits, and each of its buttons is clicked where it is seen, with real
// input, its effect read from the page.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/driver/web/cdp.h"

namespace zoddle::testing {
namespace {

struct Screen {
    const char* name;
    int width, height;  // the browser window
    int scale;          // device pixels per page pixel
};

class WebSmallScreen : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        const Screen& screen = GetParam();
        const char* site = std::getenv("ZODDLE_WEB_SITE");
        browser_ = std::make_unique<Chromium>(site != nullptr && *site != '\0' ? site : ZODDLE_WEB_SITE_DEFAULT,
                                              screen.width, screen.height);
        // The page's size as the screen's, whatever room the headless browser's own frame would take.
        browser_->call("Emulation.setDeviceMetricsOverride",
                           "{\"width\":" + std::to_string((screen.width + screen.scale - 1) / screen.scale) +
                               ",\"height\":" + std::to_string(screen.height / screen.scale) +
                               ",\"deviceScaleFactor\":" + std::to_string(screen.scale) + ",\"mobile\":false}");
        browser_->navigate(browser_->address());
        ASSERT_TRUE(until("document.readyState === 'complete' && typeof ZoddleDesktop !== 'undefined' && "
                          "ZoddleDesktop.ready && !!document.getElementById('Form1') && "
                          "!document.getElementById('Form1').hidden && document.fonts.status === 'loaded'"))
            << "the program did not start";
    }

    // Polls the page for a condition, each answer an event of the page's; the limit is the failure's.
    bool until(const std::string& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!browser_->holds(condition))
            if (std::chrono::steady_clock::now() > limit) return false;
        return true;
    }

    // The centre of an element as the page shows it, if it is there to be clicked: inside the page's
    // window and the element itself under that point (nothing over it).
    Json clickable(const std::string& id) {
        return browser_->evaluate(
            "(function (e) { if (!e || !e.getClientRects().length) return null;"
            " var r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;"
            " if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return null;"
            " var under = document.elementFromPoint(x, y); if (!under || !e.contains(under)) return null;"
            " return {x: x, y: y}; })(document.getElementById(" + jsonString(id) + "))");
    }

    void click(const std::string& id) {
        const Json at = clickable(id);
        ASSERT_NE(at.type, Json::Type::Null) << id << " is not where the page shows it to be clicked";
        const std::string where = "\"x\":" + std::to_string(at["x"].number) + ",\"y\":" + std::to_string(at["y"].number);
        browser_->call("Input.dispatchMouseEvent", "{\"type\":\"mouseMoved\"," + where + "}");
        browser_->call("Input.dispatchMouseEvent",
                       "{\"type\":\"mousePressed\"," + where + ",\"button\":\"left\",\"clickCount\":1}");
        browser_->call("Input.dispatchMouseEvent",
                       "{\"type\":\"mouseReleased\"," + where + ",\"button\":\"left\",\"clickCount\":1}");
    }

    static std::string shown(const std::string& window) {
        return "(function (e) { return !!e && !e.hidden; })(document.getElementById(" + jsonString(window) + "))";
    }

    // A window a button opened: shown, then closed by its own close box.
    void opens(const std::string& button, const std::string& window) {
        click("Form1-" + button);
        ASSERT_TRUE(until(shown(window))) << button << " showed no " << window;
        const std::string closeBox = browser_->evaluate("document.getElementById(" + jsonString(window) +
                                                        ").querySelector('.close-box').id").string;
        click(closeBox);
        ASSERT_TRUE(until("!" + shown(window))) << window << " did not close by its close box";
    }

    std::unique_ptr<Chromium> browser_;
};

TEST_P(WebSmallScreen, TheMainWindowIsOnTheDesktopAndEveryButtonItShowsWorks) {
    // The frame and the desktop, in page pixels.
    const Json box = browser_->evaluate(
        "(function () { var f = document.getElementById('Form1').getBoundingClientRect(),"
        " d = document.getElementById('desktop').getBoundingClientRect();"
        " return {left: f.left - d.left, top: f.top - d.top, width: f.width, height: f.height,"
        " desktopWidth: d.width, desktopHeight: d.height}; })()");
    const double left = box["left"].number, top = box["top"].number, width = box["width"].number,
                 height = box["height"].number, desktopWidth = box["desktopWidth"].number,
                 desktopHeight = box["desktopHeight"].number;
    SCOPED_TRACE(::testing::Message() << "the main window " << width << " x " << height << " at (" << left << ", "
                                      << top << ") on a desktop of " << desktopWidth << " x " << desktopHeight);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_GE(std::min(left + width, desktopWidth) - left, std::min(width, desktopWidth) - 1);
    EXPECT_GE(std::min(top + height, desktopHeight) - top, std::min(height, desktopHeight) - 1);

    if (const char* folder = std::getenv("ZODDLE_SCREENSHOTS")) {
        std::filesystem::create_directories(folder);
        const Json shot = browser_->call("Page.captureScreenshot", R"({"format":"png"})");
        std::ofstream(std::string(folder) + "/small-screen-" + GetParam().name + ".png", std::ios::binary)
            << unbase64(shot["data"].string);
    }
    click("Form1-Command1");
    EXPECT_TRUE(until(shown("Form1") + " && document.activeElement === document.getElementById('Form1-Command1')"));
    // Where the user sees it, with its large button focused: the page has not scrolled its title bar away.
    EXPECT_GE(browser_->evaluate("document.getElementById('Form1').getBoundingClientRect().top").number, 0);
    EXPECT_EQ(browser_->evaluate("document.scrollingElement.scrollTop").number, 0);
    // The row of buttons, where the desktop has room for the window with its title bar.
    if (height > desktopHeight) {
        EXPECT_EQ(clickable("Form1-Command2").type, Json::Type::Null);
        std::printf("The main window is %g page pixels high on a desktop of %g: its row of buttons is below the "
                    "edge with its title bar in view.\n", height, desktopHeight);
        return;
    }
    opens("Command3", "Form3");
    opens("Command4", "Form2");
    opens("Command6", "Form4");
    click("Form1-Command5");
    ASSERT_TRUE(until("!" + shown("Form1"))) << "Minimize left the main window up";
    click("Form1-task");
    ASSERT_TRUE(until(shown("Form1"))) << "the taskbar button did not bring the main window back";
    click("Form1-Command2");
    EXPECT_TRUE(until("(function (e) { return !!e && !e.hidden; })(document.getElementById('ended'))"))
        << "Quit did not end the program";
}

INSTANTIATE_TEST_SUITE_P(Screens, WebSmallScreen,
                         ::testing::Values(Screen{"w640x480", 640, 480, 1}, Screen{"w800x600", 800, 600, 1},
                                           Screen{"w1280x1024at3x", 1280, 1024, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zoddle::testing
