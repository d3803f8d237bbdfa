// Ways a user opens each window, shared by the behaviour tests.
#pragma once

#include <string_view>

#include "tests/driver/driver.h"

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

}  // namespace zoddle::testing
