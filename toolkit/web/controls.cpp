#include "toolkit/web/controls.h"

#include <emscripten.h>

#include <string>

namespace zoddle::web {
namespace {

EM_JS(void, setCaptionText, (int slot, int index, const char* text), {
    var control = ZoddleDesktop.windows[slot].controls[index];
    control.querySelector('.caption').textContent = UTF8ToString(text);
    if (!ZoddleDesktop.windows[slot].frame.hidden) ZoddlePage.onWholePixels(control);
});

EM_JS(void, setHidden, (int slot, int index, int hidden), {
    ZoddleDesktop.windows[slot].controls[index].hidden = !!hidden;
});

EM_JS(int, stateBits, (int slot, int index), {
    var w = ZoddleDesktop.windows[slot];
    var element = w.controls[index];
    var shown = true;
    for (var node = element; node && node !== w.client; node = node.parentNode)
        if (node.hidden) shown = false;
    var input = element.querySelector('input');
    var enabled = !(element.disabled || (input && input.disabled));
    var checked = !!(input && input.checked);
    return (shown ? 1 : 0) | (enabled ? 2 : 0) | (checked ? 4 : 0) | (input && input.indeterminate ? 8 : 0);
});

}  // namespace

void setControlCaption(int slot, int index, std::string_view text) {
    const std::string caption(text);
    setCaptionText(slot, index, caption.c_str());
}

void setControlHidden(int slot, int index, bool hidden) {
    setHidden(slot, index, hidden ? 1 : 0);
}

ControlNow controlState(int slot, int index) {
    const int bits = stateBits(slot, index);
    return {.visible = (bits & 1) != 0, .enabled = (bits & 2) != 0, .checked = (bits & 4) != 0};
}

int checkBoxValue(int slot, int index) {
    const int bits = stateBits(slot, index);
    if ((bits & 8) != 0) return kGrayed;
    return (bits & 4) != 0 ? kChecked : kUnchecked;
}

}  // namespace zoddle::web
