// What every backend keeps the same way: one native window per registry slot, made from its description
// on first use and kept to the end of the run; the operations of the handlers over those windows; the
// delivery of events to the handlers; and the end of the program. A backend derives from it and adds
// only what is native: making a window, and the message box.
#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/window_registry.h"
#include "toolkit/window_toolkit.h"

namespace zoddle {

// The operations every backend's NativeWindow offers, under the same names. checkMark is a check box's
// or option button's mark: kUnchecked, kChecked or kGrayed.
template <class Native>
concept NativeWindowOperations = requires(Native& window, const Native& shown, int index, bool flag,
                                          std::string_view text) {
    { shown.description() } -> std::same_as<const WindowDescription&>;
    window.showAndActivate();
    window.hide();
    window.setInputEnabled(flag);
    window.setCaption(text);
    window.setControlCaption(index, text);
    window.minimize();
    window.setControlVisible(index, flag);
    { shown.checkMark(index) } -> std::same_as<int>;
};

template <class Native>
class WindowInstances : public WindowToolkit {
public:
    explicit WindowInstances(const WindowRegistry& registry)
        : registry_(registry), windows_(static_cast<std::size_t>(registry.size())) {}
    // Owned windows go before their owner.
    ~WindowInstances() override {
        for (auto window = windows_.rbegin(); window != windows_.rend(); ++window) window->reset();
    }

    WindowRef windowFor(std::string_view name) final {
        const WindowRef window{registry_.slotOf(name)};
        instance(window);
        return window;
    }

    ControlRef control(WindowRef window, std::string_view name) final {
        instance(window);
        return {window, registry_.controlIndex(window.slot, name)};
    }
    using WindowToolkit::control;

    void showWindow(WindowRef window) final {
        Native& native = instance(window);
        std::erase(pendingHides_, &native);  // hidden and shown again by the same handler: it stays
        native.showAndActivate();
    }
    void hideWindow(WindowRef window) final {
        Native& native = instance(window);
        if constexpr (requires(const Native& shown) { shown.activeWithOwnerDisabled(); }) {
            if (!ended_ && native.activeWithOwnerDisabled()) return hideAfterHandler(native);
        }
        native.hide();
    }
    void setEnabled(WindowRef window, bool enabled) final { instance(window).setInputEnabled(enabled); }
    void setCaption(WindowRef window, std::string_view text) final { instance(window).setCaption(text); }
    // Only a push button's caption is set.
    void setCaption(ControlRef button, std::string_view text) final {
        Native& window = instance(button.window);
        if (kindOf(window, button.index) == ControlKind::PushButton) window.setControlCaption(button.index, text);
    }
    void minimizeWindow(WindowRef window) final { instance(window).minimize(); }
    void setPictureVisible(ControlRef pictureBox, bool visible) final {
        instance(pictureBox.window).setControlVisible(pictureBox.index, visible);
    }
    int readValue(ControlRef control) final {
        Native& window = instance(control.window);
        switch (kindOf(window, control.index)) {
            case ControlKind::OptionButton: return window.checkMark(control.index) == kChecked ? kTrue : kFalse;
            case ControlKind::CheckBox: return window.checkMark(control.index);
            default: return 0;
        }
    }
    using WindowToolkit::hideWindow;
    using WindowToolkit::minimizeWindow;
    using WindowToolkit::setEnabled;
    using WindowToolkit::showWindow;

    [[noreturn]] void endProgram() final {
        if (!ended_) {
            ended_ = true;
            pendingHides_.clear();
            for (auto& window : windows_)
                if (window) window->hide();
            if (onEnded_) onEnded_();
        }
        throw ProgramEnded{};
    }

    // Runs the handler bound to a control's event (control -1: the window itself); nothing runs once the
    // program has ended. Native windows call handlers only through here, so ProgramEnded never leaves
    // the toolkit's own event delivery.
    // Then hides the windows the handler hid while their owner could not take the activation yet.
    void deliver(int slot, int control, Event event) {
        if (!ended_) registry_.deliver(*this, slot, control, event);
        hidePendingWindows();
    }

    // Hides now what waits for the end of the handler (before a message box, and at the end).
    void hidePendingWindows() {
        std::vector<Native*> pending;
        pending.swap(pendingHides_);
        for (Native* window : pending) window->hide();
    }

    bool hasEnded() const { return ended_; }
    // Called once when the program ends (the event loop uses it to quit).
    void setOnEnded(std::function<void()> onEnded) { onEnded_ = std::move(onEnded); }
    const WindowRegistry& registry() const { return registry_; }
    // The window of a slot if it has been made, else nullptr; makes nothing.
    Native* existing(int slot) const { return windows_.at(static_cast<std::size_t>(slot)).get(); }

protected:
    // The native window of a slot; owner is the main window for a window without a taskbar button.
    virtual std::unique_ptr<Native> makeWindow(int slot, const WindowDescription& description, Native* owner) = 0;

    Native& instance(WindowRef window) {
        static_assert(NativeWindowOperations<Native>);
        auto& slot = windows_.at(static_cast<std::size_t>(window.slot));
        if (!slot) {
            // Windows without a taskbar button belong to the main window, which therefore exists first.
            const WindowDescription& description = registry_.description(window.slot);
            Native* owner = !description.showInTaskbar && window.slot != 0 ? &instance(WindowRef{0}) : nullptr;
            slot = makeWindow(window.slot, description, owner);
        }
        return *slot;
    }

private:
    // A window a handler hides while it is the active one and its owner is still disabled (a backend's
    // NativeWindow says so with activeWithOwnerDisabled()): the handler goes on (OK in About: hide About,
    // then enable the main window; About's Help: hide About, then show Help), and only at its end does the
    // window go, once the owner can take the activation or the next window has it. Hiding it at once would
    // leave the window manager to hand its focus to another window of the program (the Prize window when
    // it is up) for a moment, and the keyboard could stay there.
    void hideAfterHandler(Native& window) {
        if (std::find(pendingHides_.begin(), pendingHides_.end(), &window) == pendingHides_.end())
            pendingHides_.push_back(&window);
    }

    static ControlKind kindOf(const Native& window, int index) {
        return window.description().controls[static_cast<std::size_t>(index)].kind;
    }

    const WindowRegistry& registry_;
    std::vector<std::unique_ptr<Native>> windows_;
    std::function<void()> onEnded_;
    std::vector<Native*> pendingHides_;
    bool ended_ = false;
};

}  // namespace zoddle
