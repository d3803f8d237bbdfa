#include "toolkit/web/toolkit.h"

#include <emscripten.h>

#include <string>

#include "toolkit/web/native_window.h"

namespace zoddle::web {
namespace {

// Resolves when the user dismisses the box; the running handler waits here, the page stays responsive.
EM_ASYNC_JS(void, showMessageBox, (const char* prompt, const char* title), {
    await ZoddleDesktop.messageBox(UTF8ToString(prompt), UTF8ToString(title));
});

}  // namespace

WebToolkit::WebToolkit(const WindowRegistry& registry) : WindowInstances(registry) {}

WebToolkit::~WebToolkit() = default;

std::unique_ptr<NativeWindow> WebToolkit::makeWindow(int slot, const WindowDescription& description,
                                                     NativeWindow*) {
    return std::make_unique<NativeWindow>(slot, description);
}

void WebToolkit::messageBox(std::string_view prompt, std::string_view title) {
    const std::string promptText(prompt), titleText(title);
    showMessageBox(promptText.c_str(), titleText.c_str());
}

int WebToolkit::keyAction(int slot, int index, int key, bool shift) {
    NativeWindow* window = existing(slot);
    return window == nullptr ? 0 : window->keyAction(index, key, shift);
}

}  // namespace zoddle::web
