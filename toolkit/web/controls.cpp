#include "toolkit/web/controls.h"

#include <emscripten.h>

#include <cstdio>

#include "toolkit/picture_table.h"
#include "toolkit/web/pictures.h"

namespace zoddle::web {
namespace {

// kind: the ControlKind value. The element is made, named for the page (id "Form1-Command1") and for
// assistive technology, and placed.
EM_JS(void, makeControl,
      (int slot, int index, int kind, int container, int x, int y, int width, int height, int stacking,
       const char* caption, const char* text, int value, int isDefault, const char* backColor, int borderStyle,
       int alignment, int locked, int maxLength, const char* pictureUrl, const char* pictureText,
       const char* groupName, const char* windowTitle),
      {
    ZoddleDesktop.createControl(slot, index, kind, container, x, y, width, height, stacking, UTF8ToString(caption),
                                UTF8ToString(text), value, isDefault, UTF8ToString(backColor), borderStyle, alignment,
                                locked, maxLength, UTF8ToString(pictureUrl), UTF8ToString(pictureText),
                                UTF8ToString(groupName), UTF8ToString(windowTitle));
});

EM_JS(void, nameControl, (int slot, int index, const char* name), {
    var w = ZoddleDesktop.windows[slot];
    w.controls[index].id = w.name + '-' + UTF8ToString(name);
});

EM_JS(void, setCaptionText, (int slot, int index, const char* text), {
    ZoddleDesktop.windows[slot].controls[index].querySelector('.caption').textContent = UTF8ToString(text);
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

std::string cssColor(StoredColor color) {
    if (color == kDefaultColor) return {};
    if ((color & kSystemColorFlag) != 0) {
        switch (color & 0xFFu) {
            case 5: return "Window";       // window background
            case 15: return "ButtonFace";  // button face
            default: return "Canvas";
        }
    }
    char css[8];
    std::snprintf(css, sizeof css, "#%02x%02x%02x", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return css;
}

void createControl(int slot, int index, const WindowDescription& window, int container) {
    const ControlDescription& c = window.controls[static_cast<std::size_t>(index)];
    const std::string caption(c.caption), text(c.text), back = cssColor(c.backColor);
    const std::string url(pictureUrl(c.picture)), pictureText(pictureName(c.picture));
    // Option buttons of one container form one group.
    const std::string group = std::string(window.name) + "-group-" + (c.container.empty() ? std::string("window")
                                                                                         : std::string(c.container));
    const std::string title(window.caption), name(c.name);
    const int count = static_cast<int>(window.controls.size());
    makeControl(slot, index, static_cast<int>(c.kind), container, twipsToPixels(c.left), twipsToPixels(c.top),
                twipsToPixels(c.width), twipsToPixels(c.height), count - index, caption.c_str(), text.c_str(),
                c.value, c.isDefault ? 1 : 0, back.c_str(), c.borderStyle, static_cast<int>(c.alignment),
                c.locked ? 1 : 0, c.maxLength, url.c_str(), pictureText.c_str(), group.c_str(), title.c_str());
    nameControl(slot, index, name.c_str());
    if (c.picture == Picture::PortraitPicture) drawPortrait(slot, index);
}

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
