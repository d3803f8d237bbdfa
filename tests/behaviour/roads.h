// Ways a user opens each window, shared by the behaviour tests.
#pragma once

#include <cstdlib>
#include <string_view>

#include "tests/behaviour/steps.h"
#include "tests/driver/driver.h"
#include "tests/model/user_model.h"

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

// The model taken down the same clicks as openByClicking, for what a user must see next.
inline model::UserModel modelOpenedByClicking(std::string_view window) {
    model::UserModel m;
    if (window == "Form4" || window == "Form6") m.click("Form1", "Command6");
    if (window == "Form6") {
        m.click("Form4", "Check1");
        m.click("Form4", "Command1");
    }
    if (window == "Form3" || window == "Form6") m.click("Form1", "Command3");
    if (window == "Form6") m.doubleClick("Form3", "Picture1");
    if (window == "Form2" || window == "Form5") m.click("Form1", "Command4");
    if (window == "Form5") m.click("Form2", "Command3");
    return m;
}

// The one message box the model says the click brings up in the window opened by clicking.
inline model::ExpectedBox modelBoxAfter(std::string_view opened, std::string_view window, std::string_view button) {
    model::UserModel m = modelOpenedByClicking(opened);
    m.clearBoxes();
    m.click(window, button);
    if (m.boxes().size() != 1) std::abort();
    return m.boxes()[0];
}

}  // namespace zoddle::testing
