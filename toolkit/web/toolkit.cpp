#include "toolkit/web/toolkit.h"

#include <emscripten.h>

#include <string>

#include "toolkit/web/native_window.h"

namespace zoddle::web {
namespace {

// The box goes up over the whole page; the user's OK (or close box, Enter, Escape) comes back through
// zoddle_web_resume.
EM_JS(void, showMessageBox, (const char* prompt, const char* title), {
    ZoddleDesktop.showBox(UTF8ToString(prompt), UTF8ToString(title));
});

// Leaves the running handler where it put up a message box.
struct AwaitingDismissal {};

// One run of a handler, from its start. A wasm function cannot stop in the middle and go on later, so
// a message box does not wait inside the handler: the handler is left where the box goes up, and once
// the user dismisses it the handler runs again from its start. Its steps up to that box are then gone
// through without effect (each value it read is read again as it was) and from there on it goes as
// before. Handlers keep no state of their own and the page takes no other input while a box is up, so
// the handler goes the same way each time and the user sees one run that waited for OK.
class HandlerRun final : public WindowToolkit {
public:
    HandlerRun(WebToolkit& toolkit, HandlerInProgress& handler) : toolkit_(toolkit), handler_(handler) {}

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
        if (!live()) return handler_.reads.at(readsSeen_++);
        const int value = toolkit_.readValue(control);
        handler_.reads.push_back(value);
        ++readsSeen_;
        return value;
    }
    void messageBox(std::string_view prompt, std::string_view title) override {
        if (boxesSeen_ < handler_.boxesDismissed) {
            ++boxesSeen_;  // dismissed already: the handler goes on after it
            return;
        }
        toolkit_.putUpMessageBox(prompt, title);
        throw AwaitingDismissal{};
    }
    [[noreturn]] void endProgram() override { toolkit_.endProgram(); }

    using WindowToolkit::hideWindow;
    using WindowToolkit::minimizeWindow;
    using WindowToolkit::setEnabled;
    using WindowToolkit::showWindow;

private:
    // Past every box the user has dismissed: the steps take effect.
    bool live() const { return boxesSeen_ == handler_.boxesDismissed; }

    WebToolkit& toolkit_;
    HandlerInProgress& handler_;
    int boxesSeen_ = 0;
    std::size_t readsSeen_ = 0;
};

}  // namespace

WebToolkit::WebToolkit(const WindowRegistry& registry) : WindowInstances(registry) {}

WebToolkit::~WebToolkit() = default;

std::unique_ptr<NativeWindow> WebToolkit::makeWindow(int slot, const WindowDescription& description,
                                                     NativeWindow*) {
    return std::make_unique<NativeWindow>(slot, description);
}

WebToolkit::Delivered WebToolkit::deliverFromPage(int slot, int control, Event event) {
    handler_ = {.slot = slot, .control = control, .event = event};
    return runHandler();
}

WebToolkit::Delivered WebToolkit::resume() {
    if (handler_.slot < 0) return Delivered::Done;
    ++handler_.boxesDismissed;
    return runHandler();
}

WebToolkit::Delivered WebToolkit::runHandler() {
    HandlerRun run(*this, handler_);
    try {
        if (!hasEnded()) registry().deliver(run, handler_.slot, handler_.control, handler_.event);
    } catch (const AwaitingDismissal&) {
        return Delivered::AwaitsMessageBox;
    }
    handler_ = {};
    hidePendingWindows();
    return Delivered::Done;
}

void WebToolkit::putUpMessageBox(std::string_view prompt, std::string_view title) {
    hidePendingWindows();
    const std::string promptText(prompt), titleText(title);
    showMessageBox(promptText.c_str(), titleText.c_str());
}

void WebToolkit::messageBox(std::string_view prompt, std::string_view title) {
    putUpMessageBox(prompt, title);
}

int WebToolkit::keyAction(int slot, int index, int key, bool shift) {
    NativeWindow* window = existing(slot);
    return window == nullptr ? 0 : window->keyAction(index, key, shift);
}

}  // namespace zoddle::web
