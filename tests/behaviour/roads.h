// Ways a user opens each window, shared by the behaviour tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/driver/driver.h"
#include "toolkit/placement.h"
#include "toolkit/window_description.h"

namespace zoddle::testing {

inline constexpr std::string_view kAllWindows[] = {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6"};

// Opens the window by clicking through the program from a fresh start, leaving it shown.
inline void openByClicking(Driver& d, std::string_view window) {
    d.start();
    if (window == "Form4") d.click("Form1", "Command6");
    if (window == "Form3") d.click("Form1", "Command3");
    if (window == "Form2" || window == "Form5") d.click("Form1", "Command4");
    if (window == "Form5") d.click("Form2", "Command3");
    if (window == "Form6") {
        d.click("Form1", "Command6");
        d.click("Form4", "Check1");
        d.click("Form4", "Command1");
        d.click("Form1", "Command3");
        d.doubleClick("Form3", "Picture1");
    }
}

// Where a control should be drawn: its rectangle in client pixels at 96 dpi, its containers' offsets
// added.
inline Rect expectedArea(const WindowDescription& window, const ControlDescription& control) {
    const PixelPlace place = placeInWindow(window, control);
    return {place.left, place.top, place.width, place.height};
}

// Exactly one message box came up this run: the given title and prompt, one OK button, no icon, modal.
inline void expectOneOkBox(Driver& d, std::string_view title, std::string_view text) {
    const std::vector<MessageBoxSeen> boxes = d.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, title);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(boxes[0].hasIcon);
    EXPECT_TRUE(boxes[0].modal);
    EXPECT_EQ(boxes[0].titleProblem, "");
}

}  // namespace zoddle::testing
