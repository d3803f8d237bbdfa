// The windows on a denser screen (Wine's LogPixels 144 or 192, set by tests/driver/win32/at_dpi.sh):
// every picture grows with the text, each of its pixels blown up to a hard-edged block, as the Qt build
// does. At 96 dpi these tests have nothing to say and skip.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "tests/behaviour/roads.h"
#include "tests/driver/win32/screen_capture.h"
#include "tests/model/expected_view.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/controls.h"
#include "toolkit/win32/pictures.h"

namespace zoddle::testing {
namespace {

// The program's stored picture that shows what the model names.
Picture programPicture(model::Shown shown) {
    using S = model::Shown;
    switch (shown) {
        case S::AppIcon: return Picture::AppIcon;
        case S::CornerIcon: return Picture::CornerIcon;
        case S::PrizeIconYellow: return Picture::PrizeIconYellow;
        case S::PrizeIconGreen: return Picture::PrizeIconGreen;
        case S::PrizeIconOrange: return Picture::PrizeIconOrange;
        case S::Portrait: return Picture::PortraitPicture;
        case S::Blank: break;
    }
    return Picture::None;
}

UINT screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK lookAt(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (IsWindowVisible(window) && search->title == text) search->found = window;
    return search->found == nullptr;
}

// The program's window of that name: a shown top-level window of this thread with its title.
HWND topLevel(const std::string& title) {
    Search search{win32::widen(title)};
    EnumThreadWindows(GetCurrentThreadId(), lookAt, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class Win32HighDpi : public ::testing::TestWithParam<std::string_view> {
protected:
    void SetUp() override {
        dpi_ = screenDpi();
        if (dpi_ <= 96) GTEST_SKIP() << "run at more than 96 dpi (tests/driver/win32/at_dpi.sh)";
        scale_ = dpi_ / 96.0;
    }
    UINT dpi_ = 96;
    double scale_ = 1.0;
};

TEST_P(Win32HighDpi, PicturesGrowWithTheScreenWithHardEdges) {
    Driver& d = driver();
    const std::string_view window = GetParam();
    openByClicking(d, window);
    HWND top = topLevel(d.caption(window));
    ASSERT_NE(top, nullptr);
    const WindowDescription& description = programWindows().description(programWindows().slotOf(window));
    const bool wholeScale = std::floor(scale_) == scale_;
    int checked = 0;
    // Each picture box the model says shows a picture, against that picture drawn at its own size.
    for (const model::ExpectedControl& expected : model::expectedWindow(window).controls) {
        if (expected.kind != model::Kind::PictureBox || expected.picture == model::Shown::Blank) continue;
        if (!d.visible(window, expected.name)) continue;
        SCOPED_TRACE(std::string(window) + "." + std::string(expected.name));
        std::size_t i = 0;
        while (i < description.controls.size() && description.controls[i].name != expected.name) ++i;
        ASSERT_LT(i, description.controls.size()) << "no such control";
        const Picture picture = programPicture(expected.picture);
        HWND box = GetDlgItem(top, win32::kFirstControlId + static_cast<int>(i));
        ASSERT_NE(box, nullptr);
        RECT inside;
        GetClientRect(box, &inside);
        const Capture shown = capture(inside.right, inside.bottom, [&](HDC dc) { PrintWindow(box, dc, PW_CLIENTONLY); });
        const std::uint32_t background = shown.at(0, 0);
        // The picture at its own size, on the box's background.
        const int ownWidth = picture == Picture::PortraitPicture ? 86 : 32;
        const int ownHeight = picture == Picture::PortraitPicture ? 61 : 32;
        const Capture own = capture(ownWidth, ownHeight, [&](HDC dc) {
            HBRUSH brush = CreateSolidBrush(RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
            RECT all{0, 0, ownWidth, ownHeight};
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            win32::drawPicture(dc, picture, 0, 0, 96);
        });
        // Each device pixel the blown-up picture covers is the picture's own pixel under it (at a
        // fractional scale, or a neighbour nearest-pixel scaling may round to).
        const int coverWidth = std::min<int>(inside.right, static_cast<int>(std::floor(ownWidth * scale_)));
        const int coverHeight = std::min<int>(inside.bottom, static_cast<int>(std::floor(ownHeight * scale_)));
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < coverHeight; ++y)
            for (int x = 0; x < coverWidth; ++x) {
                const int sx = static_cast<int>(std::floor((x + 0.5) / scale_));
                const int sy = static_cast<int>(std::floor((y + 0.5) / scale_));
                const int reach = wholeScale ? 0 : 1;
                bool matches = false;
                for (int dy = -reach; dy <= reach && !matches; ++dy)
                    for (int dx = -reach; dx <= reach && !matches; ++dx) {
                        const int px = sx + dx, py = sy + dy;
                        if (px < 0 || py < 0 || px >= ownWidth || py >= ownHeight) continue;
                        matches = shown.at(x, y) == own.at(px, py);
                    }
                if (!matches && wrong++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(wrong, 0) << "pixels unlike the picture's own, the first at " << firstX << "," << firstY << " of "
                            << coverWidth << " x " << coverHeight;
        ++checked;
    }
    EXPECT_GE(checked, window == "Form2" || window == "Form6" ? 3 : 1);
    if (const char* folder = std::getenv("ZODDLE_SCREENSHOTS")) {
        std::filesystem::create_directories(folder);
        d.screenshot(window, std::string(folder) + "/" + std::string(window) + "@" + (wholeScale ? "2" : "1.5") + "x.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Win32HighDpi, ::testing::ValuesIn(kAllWindows),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace zoddle::testing
