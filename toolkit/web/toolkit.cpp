#include "toolkit/web/toolkit.h"

#include <emscripten.h>

#include <string>

#include "toolkit/web/controls.h"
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

void WebToolkit::showWindow(WindowRef window) {
    instance(window).showAndActivate();
}

void WebToolkit::hideWindow(WindowRef window) {
    instance(window).hide();
}

void WebToolkit::setEnabled(WindowRef window, bool enabled) {
    instance(window).setInputEnabled(enabled);
}

void WebToolkit::setCaption(WindowRef window, std::string_view text) {
    instance(window).setTitle(text);
}

void WebToolkit::setCaption(ControlRef button, std::string_view text) {
    if (instance(button.window).description().controls[static_cast<std::size_t>(button.index)].kind ==
        ControlKind::PushButton)
        setControlCaption(button.window.slot, button.index, text);
}

void WebToolkit::minimizeWindow(WindowRef window) {
    instance(window).minimize();
}

void WebToolkit::setPictureVisible(ControlRef pictureBox, bool visible) {
    instance(pictureBox.window).setControlVisible(pictureBox.index, visible);
}

int WebToolkit::readValue(ControlRef control) {
    const ControlKind kind =
        instance(control.window).description().controls[static_cast<std::size_t>(control.index)].kind;
    const ControlNow now = controlState(control.window.slot, control.index);
    if (kind == ControlKind::OptionButton) return now.checked ? kTrue : kFalse;
    if (kind == ControlKind::CheckBox) return checkBoxValue(control.window.slot, control.index);
    return 0;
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
