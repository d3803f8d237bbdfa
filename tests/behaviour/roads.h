// Ways a user opens each window, shared by the behaviour tests.
#pragma once

#include <string_view>

#include "tests/behaviour/steps.h"
#include "tests/driver/driver.h"

namespace zoddle::testing {

// Opens the window by clicking through the program from a fresh start, leaving it shown.
inline void openByClicking(Driver& d, std::string_view window) {
    d.start();
    if (window == "Form4") openOptions(d);
    if (window == "Form3") openHelp(d);
    if (window == "Form2") openAbout(d);
    if (window == "Form5") openReadme(d);
    if (window == "Form6") openPrize(d);
}

}  // namespace zoddle::testing
