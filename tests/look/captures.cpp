// Each window's client area as the screen shows it, kept for the side-by-side comparison of the builds
// (tests/look/likeness_test.cpp, run by scripts/run_suites.sh look). Every window is opened the way a user
// opens it from a fresh start and captured once it is the active window, as first shown, through the
// driver's reading of the screen (the X server's root window, the screen's device context under Wine,
// Chromium's screenshot), the blinking caret of a focused text box left out.
//
// The cases exist only in a run that names a folder for them in ZODDLE_LOOK_CAPTURES: there each window
// leaves <window>.png and <window>.txt (where its client area stands on the screen, its size, and the
// control that has the focus). A run without the folder has no such cases.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/tools/png_file.h"
#include "tests/behaviour/roads.h"
#include "tests/driver/driver.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing {
namespace {

// How long a window may take to become the active one before it counts as never becoming it; only the
// failure waits that long.
constexpr auto kActivationLimit = std::chrono::seconds(120);

class WindowCapture : public ::testing::Test {
public:
    WindowCapture(std::string folder, std::string_view window) : folder_(std::move(folder)), window_(window) {}

    void TestBody() override {
        Driver& d = driver();
        openByClicking(d, window_);
        ASSERT_TRUE(d.visible(window_)) << window_ << " was not shown";
        // Reading the screen lets the backend handle what has come in meanwhile (the window manager's
        // activation among it), so the window is read until it is active, and then once more: the
        // picture kept is one taken with the window active.
        const auto deadline = std::chrono::steady_clock::now() + kActivationLimit;
        ScreenPixels shot = d.clientOnScreen(window_);
        ASSERT_FALSE(shot.rgb.empty()) << "no screen to read: run on a display";
        while (!d.active(window_)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << window_ << " never became the active window";
            shot = d.clientOnScreen(window_);
        }
        // The caret of a focused text box blinks on its own time on every build: left out, so that the
        // picture does not depend on the moment it is taken.
        d.hideCaret(window_);
        shot = d.clientOnScreen(window_);
        const Rect client = d.clientArea(window_);
        ASSERT_EQ(shot.width, client.width) << "the picture is not the client area";
        ASSERT_EQ(shot.height, client.height) << "the picture is not the client area";
        // Compared at 96 dpi, where every build's client area has the size the window is drawn for.
        const model::ExpectedWindow& expected = model::expectedWindow(window_);
        ASSERT_EQ(shot.width, model::pixels(expected.width)) << "not at 96 dpi";
        ASSERT_EQ(shot.height, model::pixels(expected.height)) << "not at 96 dpi";

        std::vector<std::uint8_t> rgb;
        rgb.reserve(shot.rgb.size() * 3);
        for (unsigned pixel : shot.rgb) {
            rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
            rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
            rgb.push_back(static_cast<std::uint8_t>(pixel));
        }
        std::filesystem::create_directories(folder_);
        const std::string base = folder_ + "/" + std::string(window_);
        ASSERT_TRUE(png::write(base + ".png", shot.width, shot.height, 3, rgb.data())) << "cannot write " << base;
        std::ofstream about(base + ".txt", std::ios::binary);  // the same lines on every build
        about << "origin " << client.x << " " << client.y << "\n"
              << "size " << client.width << " " << client.height << "\n"
              << "focused " << d.focused(window_) << "\n";
        ASSERT_TRUE(about.good()) << "cannot write " << base << ".txt";
    }

private:
    std::string folder_;
    std::string_view window_;
};

const bool registered = [] {
    const char* folder = std::getenv("ZODDLE_LOOK_CAPTURES");
    if (folder == nullptr || *folder == '\0') return false;
    for (std::string_view window : kAllWindows) {
        const std::string name(window);
        ::testing::RegisterTest("LookCaptures", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [folder = std::string(folder), window]() -> ::testing::Test* {
                                    return new WindowCapture(folder, window);
                                });
    }
    return true;
}();

}  // namespace
}  // namespace zoddle::testing
