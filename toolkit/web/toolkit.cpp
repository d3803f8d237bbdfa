#include "toolkit/web/toolkit.h"

#include <emscripten.h>

#include <string>

#include "toolkit/web/handler_run.h"
#include "toolkit/web/native_window.h"

namespace zoddle::web {
namespace {

// The box goes up over the whole page; the user's OK (or close box, Enter, Escape) comes back through
// zoddle_web_resume.
EM_JS(void, showMessageBox, (const char* prompt, const char* title), {
    ZoddleDesktop.showBox(UTF8ToString(prompt), UTF8ToString(title));
});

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
    ++handler_.progress.boxesDismissed;
    return runHandler();
}

WebToolkit::Delivered WebToolkit::runHandler() {
    const auto putUp = [this](std::string_view prompt, std::string_view title) { putUpMessageBox(prompt, title); };
    const bool done = HandlerRun::once(*this, handler_.progress, putUp, [this](WindowToolkit& run) {
        if (!hasEnded()) registry().deliver(run, handler_.slot, handler_.control, handler_.event);
    });
    if (!done) return Delivered::AwaitsMessageBox;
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
