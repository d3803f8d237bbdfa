// How a handler waits for a message box where nothing can pause: a wasm function cannot stop in the
// middle and go on later, so a message box does not wait inside the handler. The handler is left
// where the box goes up, and once the user dismisses it the handler runs again from its start. Its
// steps up to that box are then gone through without effect (each value it read is read again as it
// was) and from there on it goes as before. Handlers keep no state of their own and the page takes no
// other input while a box is up, so the handler goes the same way each time and the user sees one run
// that waited for OK. Plain C++, for the browser backend and its tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/window_toolkit.h"

namespace zoddle::web {

// The handler as far as the user has got with it: how many of its message boxes have been dismissed,
// and every value it has read so far.
struct HandlerProgress {
    int boxesDismissed = 0;
    std::vector<int> reads;
};

// Leaves the running handler where it put up a message box.
struct AwaitingDismissal {};

// One run of the handler, from its start, over the toolkit it works on.
class HandlerRun final : public WindowToolkit {
public:
    using PutUp = std::function<void(std::string_view prompt, std::string_view title)>;

    // putUp shows a message box and returns at once; the box stays up until the user dismisses it.
    HandlerRun(WindowToolkit& toolkit, HandlerProgress& progress, PutUp putUp)
        : toolkit_(toolkit), progress_(progress), putUp_(std::move(putUp)) {}

    WindowRef windowFor(std::string_view name) override { return toolkit_.windowFor(name); }
    ControlRef control(WindowRef window, std::string_view name) override { return toolkit_.control(window, name); }
    using WindowToolkit::control;

    void showWindow(WindowRef window) override {
        if (live()) toolkit_.showWindow(window);
    }
    void hideWindow(WindowRef window) override {
        if (live()) toolkit_.hideWindow(window);
    }
    void setEnabled(WindowRef window, bool enabled) override {
        if (live()) toolkit_.setEnabled(window, enabled);
    }
    void setCaption(WindowRef window, std::string_view text) override {
        if (live()) toolkit_.setCaption(window, text);
    }
    void setCaption(ControlRef button, std::string_view text) override {
        if (live()) toolkit_.setCaption(button, text);
    }
    void minimizeWindow(WindowRef window) override {
        if (live()) toolkit_.minimizeWindow(window);
    }
    void setPictureVisible(ControlRef pictureBox, bool visible) override {
        if (live()) toolkit_.setPictureVisible(pictureBox, visible);
    }
    int readValue(ControlRef control) override {
        if (readsSeen_ < progress_.reads.size()) return progress_.reads[readsSeen_++];
        const int value = toolkit_.readValue(control);
        progress_.reads.push_back(value);
        ++readsSeen_;
        return value;
    }
    void messageBox(std::string_view prompt, std::string_view title) override {
        if (boxesSeen_ < progress_.boxesDismissed) {
            ++boxesSeen_;  // dismissed already: the handler goes on after it
            return;
        }
        putUp_(prompt, title);
        throw AwaitingDismissal{};
    }
    [[noreturn]] void endProgram() override {
        toolkit_.endProgram();
        throw ProgramEnded{};  // a toolkit's endProgram does not come back
    }

    using WindowToolkit::hideWindow;
    using WindowToolkit::minimizeWindow;
    using WindowToolkit::setEnabled;
    using WindowToolkit::showWindow;

    // Runs the handler once more: true when it got to its end (or ended the program), false when it
    // waits for the box it put up. After false, the caller counts the box dismissed when the user has
    // dismissed it (++progress.boxesDismissed) and runs it again.
    template <class Handler>
    static bool once(WindowToolkit& toolkit, HandlerProgress& progress, const PutUp& putUp, Handler&& handler) {
        HandlerRun run(toolkit, progress, putUp);
        try {
            handler(static_cast<WindowToolkit&>(run));
        } catch (const AwaitingDismissal&) {
            return false;
        }
        return true;
    }

private:
    // Past every box the user has dismissed: the steps take effect.
    bool live() const { return boxesSeen_ == progress_.boxesDismissed; }

    WindowToolkit& toolkit_;
    HandlerProgress& progress_;
    PutUp putUp_;
    int boxesSeen_ = 0;
    std::size_t readsSeen_ = 0;
};

}  // namespace zoddle::web
