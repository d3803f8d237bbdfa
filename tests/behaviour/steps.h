// The named steps the behaviour tests are written in: what a user does to open, leave and set up each
// window, each a few real clicks through the driver, and the checks those tests share. A step goes on
// from where the run is; `Driver::start` begins a fresh one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program.h"
#include "tests/driver/driver.h"
#include "toolkit/window_description.h"

namespace zoddle::testing {

// The driver, with the program just started on a fresh run.
inline Driver& freshRun() {
    Driver& d = driver();
    d.start();
    return d;
}

// OK! in the Options, Help, About and Readme windows.
inline void closeWithOk(Driver& d, std::string_view window) {
    d.click(window, "Command1");
}

// The main window's Options, Help and About buttons, from the main window.
inline void openOptions(Driver& d) {
    d.click("Form1", "Command6");
}
inline void openHelp(Driver& d) {
    d.click("Form1", "Command3");
}
inline void openAbout(Driver& d) {
    d.click("Form1", "Command4");
}
// About, then its Readme button.
inline void openReadme(Driver& d) {
    openAbout(d);
    d.click("Form2", "Command3");
}

// The Help window's corner picture, double-clicked: the prize, once "Extended Dorl 2.0" is checked.
inline void doubleClickHelpsCorner(Driver& d) {
    d.doubleClick("Form3", "Picture1");
}

// "Extended Dorl 2.0" checked and kept with OK, then Help's corner picture double-clicked.
inline void openPrize(Driver& d) {
    openOptions(d);
    d.click("Form4", "Check1");
    closeWithOk(d, "Form4");
    openHelp(d);
    doubleClickHelpsCorner(d);
}

// Cancel in the Options window.
inline void cancelOptions(Driver& d) {
    d.click("Form4", "Command2");
}

// A language (Option1 to Option6) chosen in Options and kept with OK.
inline void chooseLanguage(Driver& d, std::string_view option) {
    openOptions(d);
    d.click("Form4", option);
    closeWithOk(d, "Form4");
}

// "Program Work" unchecked and Options left with Cancel: no caption changes, yet every main window
// button but Quit now ends the program.
inline void turnProgramWorkOffAndCancel(Driver& d) {
    openOptions(d);
    d.click("Form4", "Check2");
    cancelOptions(d);
}

// The captions of the main window's buttons, Command1 to Command6, as a user reads them.
inline std::vector<std::string> mainButtonCaptions(Driver& d) {
    std::vector<std::string> captions;
    for (const char* button : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6"})
        captions.push_back(d.caption("Form1", button));
    return captions;
}

// A run of clicks, each on a window's control; a null control is a click on the window's close box.
using Clicks = std::vector<std::pair<const char*, const char*>>;

inline void clickThrough(Driver& d, const Clicks& clicks) {
    for (const auto& [window, control] : clicks) {
        if (control != nullptr) d.click(window, control);
        else d.closeBox(window);
    }
}

// On the screen now: made, and not hidden.
inline bool shown(Driver& d, std::string_view window) {
    return d.exists(window) && d.visible(window);
}

// The window's layout as the program's tables give it.
inline const WindowDescription& describe(std::string_view window) {
    const WindowRegistry& windows = programWindows();
    return windows.description(windows.slotOf(window));
}

// The window just opened over `below`: shown, the active window, the focus on `focus`, and `below`
// disabled while it is up.
inline void expectOpenedOver(Driver& d, std::string_view window, std::string_view below, std::string_view focus) {
    EXPECT_TRUE(d.visible(window));
    EXPECT_TRUE(d.active(window));
    EXPECT_FALSE(d.enabled(below));
    EXPECT_EQ(d.focused(window), focus);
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

// Where a picture called `name` is kept for a person to look at: a PNG file in the folder
// ZODDLE_SCREENSHOTS names (made when missing), or "" when the run keeps none.
inline std::string screenshotFile(std::string_view name) {
    const char* folder = std::getenv("ZODDLE_SCREENSHOTS");
    if (folder == nullptr) return "";
    std::filesystem::create_directories(folder);
    return std::string(folder) + "/" + std::string(name) + ".png";
}

// What the user sees of the window, kept as the picture `name` (when the run keeps pictures).
inline void keepScreenshot(Driver& d, std::string_view window, std::string_view name) {
    if (const std::string file = screenshotFile(name); !file.empty()) d.screenshot(window, file);
}

}  // namespace zoddle::testing
