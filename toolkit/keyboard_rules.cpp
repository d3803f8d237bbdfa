#include "toolkit/keyboard_rules.h"

namespace zoddle {
namespace {

KeyOutcome enter(const WindowDescription& window, int focused, const ControlStateQuery& now) {
    if (focused >= 0) {
        const ControlDescription& control = window.controls[static_cast<std::size_t>(focused)];
        if (control.kind == ControlKind::PushButton) return {KeyAction::Click, focused};
        // A multi-line box takes Enter itself: a line break, or nothing at all when locked.
        if (control.kind == ControlKind::TextBox && control.multiLine)
            return {control.locked ? KeyAction::Swallow : KeyAction::ControlsOwn};
    }
    const int button = defaultButton(window);
    if (button >= 0 && now(button).visible && now(button).enabled) return {KeyAction::Click, button};
    return {KeyAction::Swallow};
}

}  // namespace

KeyOutcome keyOutcome(const WindowDescription& window, int focused, KeyPress press, const ControlStateQuery& now) {
    if (press.command) return {};
    const ControlKind kind =
        focused >= 0 ? window.controls[static_cast<std::size_t>(focused)].kind : ControlKind::Label;
    switch (press.key) {
        case Key::Tab:
            return {KeyAction::Focus, nextInTabOrder(window, focused, !press.shift, now)};
        case Key::Enter:
            return enter(window, focused, now);
        case Key::Escape:
            return {KeyAction::Swallow};
        case Key::Left:
        case Key::Up:
        case Key::Right:
        case Key::Down: {
            // A text box moves its caret; on the window itself there is nothing to move from.
            if (focused < 0 || kind == ControlKind::TextBox) return {};
            const bool forward = press.key == Key::Right || press.key == Key::Down;
            if (kind == ControlKind::OptionButton)
                return {KeyAction::Select, nextOptionInGroup(window, focused, forward, now)};
            return {KeyAction::Focus, nextInTabOrder(window, focused, forward, now)};
        }
        case Key::Other:
            break;
    }
    return {};
}

bool carryOut(const KeyOutcome& outcome, const KeyMoves& moves) {
    switch (outcome.action) {
        case KeyAction::ControlsOwn:
            return false;
        case KeyAction::Swallow:
            break;
        case KeyAction::Focus:
            moves.focus(outcome.control);
            break;
        case KeyAction::Click:
            moves.click(outcome.control);
            break;
        case KeyAction::Select:
            moves.focus(outcome.control);
            moves.select(outcome.control);
            break;
    }
    return true;
}

}  // namespace zoddle
