// A window on the page built from its description: a positioned, fixed-size element with a title bar
// and a close box, the controls at their twip positions (earlier in the table lies above), and the
// program's own keyboard rules.
#pragma once

#include <string_view>

#include "toolkit/focus_rules.h"
#include "toolkit/window_description.h"

namespace zoddle::web {

class NativeWindow {
public:
    NativeWindow(int slot, const WindowDescription& description);

    const WindowDescription& description() const { return description_; }

    // Shows the window and makes it the active one; the first time, the focus goes to the start of the
    // focus chain.
    void showAndActivate();
    void hide();
    void minimize();
    // A disabled window stays on the page, readable, and takes no input; the focus comes back where
    // it was when the window is enabled again.
    void setInputEnabled(bool enabled);
    void setCaption(std::string_view text);
    void setControlCaption(int index, std::string_view text);
    // Shows or hides a control; a hidden control hands the focus on to the next one in tab order.
    void setControlVisible(int index, bool visible);
    int checkMark(int index) const;  // a check box's or option button's: kUnchecked, kChecked or kGrayed

    // Tab, Shift+Tab, the arrows, Enter and Escape on a control (-1: on the window itself): key is a Key
    // as the page numbers it, the answer pageAnswer's (toolkit/web/bridge.h).
    int keyAction(int index, int key, bool shift) const;

private:
    ControlNow stateOf(int index) const;

    const int slot_;
    const WindowDescription& description_;
    bool shownBefore_ = false;
};

}  // namespace zoddle::web
