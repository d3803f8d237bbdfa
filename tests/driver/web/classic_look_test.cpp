// The page draws its controls as the classic desktop draws them, read from Chromium's picture of the page:
// the 3-D edges of each kind of control, check boxes and option buttons with the marks their values give
// them, the read-me's revision history in columns, and a message box in the middle of the desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/drawn_look.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/driver/web/web_driver.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing {
namespace {

using model::Kind;

// The classic colours.
constexpr unsigned kWhite = 0xFFFFFF, kLight = 0xDFDFDF, kFace = 0xC0C0C0, kShadow = 0x808080, kBlack = 0x000000;

// One ring of an edge, from the outside in: its colour above and left, and below and right.
struct Ring {
    unsigned topLeft, bottomRight;
};

std::string colour(unsigned rgb) { return drawn::hex(rgb); }

// Each ring of the edge round the box, read at the middle of each side (the top side near its right end,
// clear of a frame's caption); `top` is how far below the box's top the edge begins.
void expectEdge(const ScreenPixels& shot, const model::PixelRect& r, const std::vector<Ring>& rings, int top = 0) {
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const int in = static_cast<int>(i);
        SCOPED_TRACE("ring " + std::to_string(i));
        const int midX = r.x + r.width / 2, midY = r.y + top + (r.height - top) / 2;
        EXPECT_EQ(colour(shot.at(r.x + r.width - 5, r.y + top + in)), colour(rings[i].topLeft)) << "top";
        EXPECT_EQ(colour(shot.at(r.x + in, midY)), colour(rings[i].topLeft)) << "left";
        EXPECT_EQ(colour(shot.at(midX, r.y + r.height - 1 - in)), colour(rings[i].bottomRight)) << "bottom";
        EXPECT_EQ(colour(shot.at(r.x + r.width - 1 - in, midY)), colour(rings[i].bottomRight)) << "right";
        // Where the two meet, below left and above right, the lower and right side is drawn.
        EXPECT_EQ(colour(shot.at(r.x + in, r.y + r.height - 1 - in)), colour(rings[i].bottomRight)) << "bottom left";
        EXPECT_EQ(colour(shot.at(r.x + r.width - 1 - in, r.y + top + in)), colour(rings[i].bottomRight)) << "top right";
    }
}

const std::vector<Ring> kRaised = {{kWhite, kBlack}, {kLight, kShadow}};
const std::vector<Ring> kDefault = {{kBlack, kBlack}, {kWhite, kBlack}, {kLight, kShadow}};
const std::vector<Ring> kSunken = {{kShadow, kWhite}, {kBlack, kLight}};
const std::vector<Ring> kThinSunken = {{kShadow, kWhite}};
const std::vector<Ring> kEtched = {{kShadow, kWhite}, {kWhite, kShadow}};

class ClassicLook : public ::testing::TestWithParam<std::string_view> {};

// Push buttons raised (the one with the default look in its black frame), pictures and text boxes sunk two
// pixels deep, a label's single border the thin sunken edge, frames etched through the caption's middle.
TEST_P(ClassicLook, EveryControlHasTheEdgeOfItsKind) {
    Driver& d = driver();
    const std::string_view window = GetParam();
    openByClicking(d, window);
    const ScreenPixels shot = d.clientOnScreen(window);
    ASSERT_EQ(shot.width, model::pixels(model::expectedWindow(window).width));
    const std::string look = "," + d.defaultLook(window) + ",";
    for (const model::ExpectedControl& control : model::expectedWindow(window).controls) {
        if (!d.visible(window, control.name)) continue;
        SCOPED_TRACE(std::string(window) + "." + std::string(control.name));
        const model::PixelRect r = model::pixelArea(window, control);
        switch (control.kind) {
            case Kind::PushButton:
                expectEdge(shot, r, look.find("," + std::string(control.name) + ",") != std::string::npos ? kDefault : kRaised);
                break;
            case Kind::PictureBox:
            case Kind::TextBox: expectEdge(shot, r, kSunken); break;
            case Kind::Frame: expectEdge(shot, r, kEtched, 5); break;
            case Kind::Label:
                if (model::expectedLook(window, control).border.value_or(false)) expectEdge(shot, r, kThinSunken);
                break;
            default: break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ClassicLook, ::testing::ValuesIn(kAllWindows), byCaseName);

// Where a check box's or option button's 13-pixel box stands: at the control's left, in the middle of its
// caption's line.
struct Box {
    int x, y;
};
Box boxOf(const model::PixelRect& r) { return {r.x, r.y + (r.height - 2 - 13) / 2}; }

// How many of the box's inside pixels (9 x 9, within its two-pixel edge) are of the colour.
int insideOf(const ScreenPixels& shot, Box b, unsigned rgb) {
    int count = 0;
    for (int y = 2; y < 11; ++y)
        for (int x = 2; x < 11; ++x) count += shot.at(b.x + x, b.y + y) == rgb ? 1 : 0;
    return count;
}

void expectMarks(Driver& d, const std::string& when) {
    SCOPED_TRACE(when);
    const ScreenPixels shot = d.clientOnScreen("Form4");
    for (const model::ExpectedControl& control : model::expectedWindow("Form4").controls) {
        if (control.kind != Kind::CheckBox && control.kind != Kind::OptionButton) continue;
        SCOPED_TRACE(std::string(control.name));
        const Box b = boxOf(model::pixelArea("Form4", control));
        const int value = d.value("Form4", control.name);
        if (control.kind == Kind::CheckBox) {
            expectEdge(shot, {b.x, b.y, 13, 13}, kSunken);
            // Checked, a black mark on white (a tick of 21 pixels); unchecked, white all through.
            const int black = insideOf(shot, b, kBlack), white = insideOf(shot, b, kWhite);
            EXPECT_EQ(black, value == 1 ? 21 : 0) << "value " << value;
            EXPECT_EQ(black + white, 81);
        } else {
            // The round hole: at the middle of each side, gray and black above and left, 3-D light and white
            // below and right; white inside, with a black dot of 12 pixels when it is the chosen one.
            const auto at = [&](int x, int y) { return colour(shot.at(b.x + 1 + x, b.y + 1 + y)); };
            EXPECT_EQ(at(5, 0), colour(kShadow));
            EXPECT_EQ(at(5, 1), colour(kBlack));
            EXPECT_EQ(at(0, 5), colour(kShadow));
            EXPECT_EQ(at(1, 5), colour(kBlack));
            EXPECT_EQ(at(5, 10), colour(kLight));
            EXPECT_EQ(at(5, 11), colour(kWhite));
            EXPECT_EQ(at(10, 5), colour(kLight));
            EXPECT_EQ(at(11, 5), colour(kWhite));
            EXPECT_EQ(at(0, 0), colour(kFace));  // outside the circle
            EXPECT_EQ(at(3, 5), colour(kWhite));
            int dot = 0;
            for (int y = 3; y < 9; ++y)
                for (int x = 3; x < 9; ++x) dot += at(x, y) == colour(kBlack) ? 1 : 0;
            EXPECT_EQ(dot, value != 0 ? 12 : 0) << "value " << value;
        }
    }
}

// The marks follow the values as the user changes them, the boxes keep their edges.
TEST(ClassicLook, CheckBoxesAndOptionButtonsShowTheirValues) {
    Driver& d = driver();
    openByClicking(d, "Form4");
    expectMarks(d, "as first shown");
    d.click("Form4", "Check1");
    d.click("Form4", "Check2");
    d.click("Form4", "Option4");
    ASSERT_EQ(d.value("Form4", "Check1"), 1);
    ASSERT_EQ(d.value("Form4", "Check2"), 0);
    ASSERT_NE(d.value("Form4", "Option4"), 0);
    expectMarks(d, "after clicks on two check boxes and an option button");
    keepScreenshot(d, "Form4", "classic-marks");
}

// A message box stands in the middle of the desktop, the page above its taskbar strip.
TEST(ClassicLook, AMessageBoxStandsInTheMiddleOfTheDesktop) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, "Form6");
    Json box, desktop;
    d.whileNextMessageBoxIsUp([&] {
        box = browser.evaluate("__probe.rect(document.querySelector('.message-box'))");
        desktop = browser.evaluate("__probe.rect(document.getElementById('desktop'))");
    });
    d.click("Form6", "Command2");
    ASSERT_EQ(d.messageBoxes().size(), 1u);
    ASSERT_LT(desktop["height"].number, browser.evaluate("innerHeight").number);
    EXPECT_LE(std::abs(box["x"].number + box["width"].number / 2 - (desktop["x"].number + desktop["width"].number / 2)), 1.0);
    EXPECT_LE(std::abs(box["y"].number + box["height"].number / 2 - (desktop["y"].number + desktop["height"].number / 2)), 1.0);
}

// The revision history of the read-me stands in two columns: the text after a version number's tab and
// every continuation line, which starts with a tab, begin at the same place, right of the widest number.
TEST(ClassicLook, TheReadmeRevisionHistoryLinesUpAtItsTabStops) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, "Form5");
    // Scrolled as a user would with the scroll bar, to the history's first entry at the top of the box.
    browser.evaluate("(function (e) { var at = e.value.indexOf('0.0001a'); "
                     "e.scrollTop = e.scrollHeight * e.value.substring(0, at).split('\\n').length / "
                     "e.value.split('\\n').length - 4; return true; })(document.getElementById('Form5-Text1'))");
    const ScreenPixels shot = d.clientOnScreen("Form5");
    keepScreenshot(d, "Form5", "readme-revision-history");
    const model::PixelRect r = model::pixelArea("Form5", *model::expectedControl("Form5", "Text1"));
    // The box's inside, left of its scroll bar.
    const int x0 = r.x + 3, x1 = r.x + r.width - 20, y0 = r.y + 3, y1 = r.y + r.height - 3;
    const auto inked = [&](int x, int y) { return !drawn::near(shot.at(x, y), kWhite, 60); };
    std::vector<int> columns;  // where each line's text after a tab begins
    int widestNumber = 0, lines = 0;
    for (int y = y0; y < y1;) {
        const auto rowInked = [&](int row) {
            for (int x = x0; x < x1; ++x)
                if (inked(x, row)) return true;
            return false;
        };
        if (!rowInked(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < y1 && rowInked(y)) ++y;
        // A line cut by the box's edge tells nothing.
        if (top == y0 || y == y1 || y - top < 5) continue;
        // The line's ink, column by column.
        std::vector<bool> column(static_cast<std::size_t>(x1 - x0), false);
        for (int x = x0; x < x1; ++x)
            for (int row = top; row < y && !column[static_cast<std::size_t>(x - x0)]; ++row)
                column[static_cast<std::size_t>(x - x0)] = inked(x, row);
        int first = 0;
        while (first < x1 - x0 && !column[static_cast<std::size_t>(first)]) ++first;
        ++lines;
        if (first >= 12) {
            columns.push_back(first);  // a continuation line
            continue;
        }
        // A version number, then a gap wider than any space of the text, then its description.
        int gapStart = -1, x = first;
        for (; x < x1 - x0; ++x) {
            if (column[static_cast<std::size_t>(x)]) {
                if (gapStart >= 0 && x - gapStart >= 9) break;
                gapStart = -1;
            } else if (gapStart < 0) {
                gapStart = x;
            }
        }
        if (x < x1 - x0 && gapStart > 0) {
            widestNumber = std::max(widestNumber, gapStart);
            columns.push_back(x);
        }
    }
    ASSERT_GE(lines, 8);
    ASSERT_GE(columns.size(), 8u);
    // Within a pixel or two: where the ink begins depends on the letter.
    for (const int column : columns) EXPECT_NEAR(column, columns.front(), 2);
    EXPECT_GT(columns.front(), widestNumber);
}

}  // namespace
}  // namespace zoddle::testing
