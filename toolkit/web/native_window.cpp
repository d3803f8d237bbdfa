#include "toolkit/web/native_window.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "toolkit/keyboard_rules.h"
#include "toolkit/on_screen.h"
#include "toolkit/web/bridge.h"
#include "toolkit/web/controls.h"
#include "toolkit/web/markup.h"
#include "toolkit/web/pictures.h"

namespace zoddle::web {
namespace {

// The page takes over the window it already holds when that is this markup (the main window, drawn
// with the page), and otherwise puts this markup on its desktop, hidden.
EM_JS(void, adoptWindow, (int slot, const char* name, const char* frame, const char* task, const char* stamp), {
    ZoddleDesktop.adopt(slot, UTF8ToString(name), UTF8ToString(frame), UTF8ToString(task), UTF8ToString(stamp));
});
EM_JS(void, showFrame, (int slot, int focus), { ZoddleDesktop.show(slot, focus); });
// The frame's box on the desktop (the page above the taskbar strip) and the desktop's size, in CSS pixels:
// left, top, width, height, desktop width, desktop height.
EM_JS(void, frameOnDesktop, (int slot, int* box), {
    var frame = ZoddleDesktop.windows[slot].frame, desktop = ZoddleDesktop.desktop();
    HEAP32.set([frame.offsetLeft, frame.offsetTop, frame.offsetWidth, frame.offsetHeight, desktop.clientWidth,
                desktop.clientHeight], box >> 2);
});
EM_JS(void, moveFrameBy, (int slot, int dx, int dy), {
    var frame = ZoddleDesktop.windows[slot].frame, style = getComputedStyle(frame);
    frame.style.setProperty('--x', (parseFloat(style.getPropertyValue('--x')) + dx) + 'px');
    frame.style.setProperty('--y', (parseFloat(style.getPropertyValue('--y')) + dy) + 'px');
});
EM_JS(void, hideFrame, (int slot), { ZoddleDesktop.hide(slot); });
EM_JS(void, minimizeFrame, (int slot), { ZoddleDesktop.minimize(slot); });
EM_JS(void, enableFrame, (int slot, int enabled), { ZoddleDesktop.setEnabled(slot, !!enabled); });
EM_JS(void, setFrameTitle, (int slot, const char* text), { ZoddleDesktop.setTitle(slot, UTF8ToString(text)); });
EM_JS(int, focusedControl, (int slot), {
    var w = ZoddleDesktop.windows[slot];
    var element = ZoddleDesktop.controlOf(slot, document.activeElement);
    return element ? w.controls.indexOf(element) : -1;
});
EM_JS(void, focusControl, (int slot, int index), {
    var w = ZoddleDesktop.windows[slot];
    w.lastFocus = index;
    if (index >= 0 && !w.frame.hidden && !w.frame.inert) ZoddleDesktop.focusTarget(w.controls[index]).focus();
});

// looks[i + 1]: the push button drawn as the default while the focus is on control i (-1: on none).
EM_JS(void, setDefaultLooks, (int slot, const int* looks, int count), {
    ZoddleDesktop.setDefaultLooks(slot, Array.from(HEAP32.subarray(looks >> 2, (looks >> 2) + count)));
});

}  // namespace

NativeWindow::NativeWindow(int slot, const WindowDescription& description) : slot_(slot), description_(description) {
    const WindowMarkup markup = windowMarkup(description, slot, MarkupState::Hidden);
    const std::string name(description.name), stamp = std::to_string(markupStamp(description, slot));
    adoptWindow(slot, name.c_str(), markup.frame.c_str(), markup.task.c_str(), stamp.c_str());
    const auto count = description.controls.size();
    for (std::size_t i = 0; i < count; ++i)
        if (description.controls[i].picture == Picture::PortraitPicture) drawPortrait(slot, static_cast<int>(i));
    // The default look goes with the focus: the page moves it by this table as the focus moves.
    std::vector<int> looks;
    for (int focused = -1; focused < static_cast<int>(count); ++focused) looks.push_back(defaultLook(description, focused));
    setDefaultLooks(slot, looks.data(), static_cast<int>(looks.size()));
}

ControlNow NativeWindow::stateOf(int index) const {
    return controlState(slot_, index);
}

void NativeWindow::showAndActivate() {
    int focus = -1;
    const bool first = !shownBefore_;
    if (first) {
        shownBefore_ = true;
        focus = firstFocus(description_, [this](int i) { return stateOf(i); });
    }
    showFrame(slot_, focus);
    // On a page smaller than the place its table gives, the window first comes onto the desktop, its
    // title bar first; in the same turn of the page as its showing, so it is never drawn elsewhere.
    if (first) {
        int box[6] = {};
        frameOnDesktop(slot_, box);
        const ScreenRect placed = keepOnScreen({box[0], box[1], box[2], box[3]}, {0, 0, box[4], box[5]});
        if (placed.left != box[0] || placed.top != box[1]) moveFrameBy(slot_, placed.left - box[0], placed.top - box[1]);
    }
}

void NativeWindow::hide() {
    hideFrame(slot_);
}

void NativeWindow::minimize() {
    minimizeFrame(slot_);
}

void NativeWindow::setInputEnabled(bool enabled) {
    enableFrame(slot_, enabled ? 1 : 0);
}

void NativeWindow::setCaption(std::string_view text) {
    const std::string title(text);
    setFrameTitle(slot_, title.c_str());
}

void NativeWindow::setControlCaption(int index, std::string_view text) {
    web::setControlCaption(slot_, index, text);
}

void NativeWindow::setControlVisible(int index, bool visible) {
    const bool hadFocus = focusedControl(slot_) == index;
    setControlHidden(slot_, index, !visible);
    // The focus never stays on a control the user cannot see.
    if (!visible && hadFocus)
        focusControl(slot_, nextInTabOrder(description_, index, true, [this](int i) { return stateOf(i); }));
}

int NativeWindow::checkMark(int index) const {
    return checkBoxValue(slot_, index);
}

int NativeWindow::keyAction(int index, int key, bool shift) const {
    return pageAnswer(keyOutcome(description_, index, {.key = keyNamed(key), .shift = shift},
                                 [this](int i) { return stateOf(i); }));
}

}  // namespace zoddle::web
