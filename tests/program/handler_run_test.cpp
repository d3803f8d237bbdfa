// The browser's message box: the handler is left where a box goes up and run again once the user has
// dismissed it. Whatever the handler does around its boxes must come out as from one run that waited
// for each OK: every step once and in order, every value as it was read the first time.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/web/handler_run.h"

namespace zoddle::web {
namespace {

// A toolkit that writes down what is done to it. Check boxes answer from `values`, which a case may
// change as they are read (`flipOnRead`), as a user could between two runs if the page let them.
class Recording final : public WindowToolkit {
public:
    std::vector<std::string> log;
    std::map<std::string, int> values;
    bool flipOnRead = false;

    WindowRef windowFor(std::string_view name) override { return {slot(name)}; }
    ControlRef control(WindowRef window, std::string_view name) override { return {window, slot(name)}; }
    using WindowToolkit::control;
    void showWindow(WindowRef window) override { log.push_back("show " + nameOf(window.slot)); }
    void hideWindow(WindowRef window) override { log.push_back("hide " + nameOf(window.slot)); }
    void setEnabled(WindowRef window, bool enabled) override {
        log.push_back(std::string(enabled ? "enable " : "disable ") + nameOf(window.slot));
    }
    void setCaption(WindowRef window, std::string_view text) override {
        log.push_back("title " + nameOf(window.slot) + " " + std::string(text));
    }
    void setCaption(ControlRef button, std::string_view text) override {
        log.push_back("caption " + nameOf(button.index) + " " + std::string(text));
    }
    void minimizeWindow(WindowRef window) override { log.push_back("minimize " + nameOf(window.slot)); }
    void setPictureVisible(ControlRef picture, bool visible) override {
        log.push_back(std::string(visible ? "picture on " : "picture off ") + nameOf(picture.index));
    }
    int readValue(ControlRef control) override {
        const std::string name = nameOf(control.index);
        log.push_back("read " + name);
        const int value = values[name];
        if (flipOnRead) values[name] = value == kChecked ? kUnchecked : kChecked;
        return value;
    }
    // A box that waits, as on the desktops: the reference every run on the page is held against.
    void messageBox(std::string_view prompt, std::string_view) override { log.push_back("box " + std::string(prompt)); }
    [[noreturn]] void endProgram() override {
        log.push_back("end");
        throw ProgramEnded{};
    }
    using WindowToolkit::hideWindow;
    using WindowToolkit::setEnabled;
    using WindowToolkit::showWindow;

private:
    int slot(std::string_view name) {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return static_cast<int>(i);
        names_.emplace_back(name);
        return static_cast<int>(names_.size()) - 1;
    }
    std::string nameOf(int index) const { return names_.at(static_cast<std::size_t>(index)); }
    std::vector<std::string> names_;
};

using HandlerFn = void (*)(WindowToolkit&);

// Delivered as the registry does: the end of the program ends the handler.
void deliver(HandlerFn handler, WindowToolkit& tk) {
    try {
        handler(tk);
    } catch (const ProgramEnded&) {
    }
}

// On the page: run, and every time a box goes up dismiss it and run again, until the handler is done.
// Returns how many runs it took.
int onThePage(HandlerFn handler, Recording& toolkit) {
    HandlerProgress progress;
    const HandlerRun::PutUp putUp = [&](std::string_view prompt, std::string_view) {
        toolkit.log.push_back("box " + std::string(prompt));
    };
    int runs = 1;
    while (!HandlerRun::once(toolkit, progress, putUp, [&](WindowToolkit& run) { deliver(handler, run); })) {
        ++progress.boxesDismissed;
        ++runs;
    }
    return runs;
}

struct Case {
    const char* name;
    HandlerFn handler;
    std::map<std::string, int> values;
    bool flipOnRead;
    int runs;  // on the page
};

const Case kCases[] = {
    {"StepsAroundTwoBoxes",
     [](WindowToolkit& tk) {
         tk.setCaption(tk.windowFor("Form1"), "before");
         const int extended = tk.readValue(tk.control("Form4", "Check1"));
         tk.messageBox("first", "One");
         if (extended == kChecked) tk.showWindow("Form6");
         tk.setEnabled("Form1", false);
         tk.messageBox("second", "Two");
         tk.hideWindow("Form6");
         const int work = tk.readValue(tk.control("Form4", "Check2"));
         tk.setCaption(tk.control("Form1", "Command1"), work == kChecked ? "works" : "quits");
     },
     {{"Check1", kChecked}, {"Check2", kUnchecked}}, false, 3},
    // The value read before the box is the one the handler goes on with, even if a second reading
    // would give another; and it is read from the window only once.
    {"AValueReadBeforeABoxHoldsAfterIt",
     [](WindowToolkit& tk) {
         const int extended = tk.readValue(tk.control("Form4", "Check1"));
         tk.messageBox("look", "Box");
         tk.setCaption(tk.windowFor("Form1"), extended == kChecked ? "checked" : "unchecked");
         tk.messageBox("again", "Box");
         tk.setCaption(tk.windowFor("Form1"), extended == kChecked ? "still checked" : "still unchecked");
     },
     {{"Check1", kChecked}}, true, 3},
    {"EndAfterABox",
     [](WindowToolkit& tk) {
         tk.messageBox("bye", "Box");
         tk.endProgram();
         tk.setCaption(tk.windowFor("Form1"), "never");
     },
     {}, false, 2},
    {"BoxesOneAfterAnother",
     [](WindowToolkit& tk) {
         tk.messageBox("one", "Box");
         tk.messageBox("two", "Box");
         tk.messageBox("three", "Box");
         tk.minimizeWindow("Form1");
     },
     {}, false, 4},
    {"NoBox",
     [](WindowToolkit& tk) {
         tk.setPictureVisible(tk.control("Form2", "Picture2"), false);
         tk.showWindow("Form2");
     },
     {}, false, 1},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ResumedHandler : public ::testing::TestWithParam<Case> {};

TEST_P(ResumedHandler, DoesWhatAHandlerThatWaitedForEachOkDoes) {
    const Case& c = GetParam();
    Recording waited;
    waited.values = c.values;
    waited.flipOnRead = c.flipOnRead;
    deliver(c.handler, waited);

    Recording page;
    page.values = c.values;
    page.flipOnRead = c.flipOnRead;
    EXPECT_EQ(onThePage(c.handler, page), c.runs);
    EXPECT_EQ(page.log, waited.log);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ResumedHandler, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zoddle::web
