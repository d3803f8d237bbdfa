// What both backends keep the same way: one native window per registry slot, made from its description
// on first use and kept to the end of the run; the delivery of events to the handlers; and the end of
// the program. A backend derives from it and implements the remaining operations over its windows.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/window_registry.h"
#include "toolkit/window_toolkit.h"

namespace zoddle {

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

    [[noreturn]] void endProgram() final {
        if (!ended_) {
            ended_ = true;
            for (auto& window : windows_)
                if (window) window->hide();
            if (onEnded_) onEnded_();
        }
        throw ProgramEnded{};
    }

    // Runs the handler bound to a control's event (control -1: the window itself); nothing runs once the
    // program has ended. Native windows call handlers only through here, so ProgramEnded never leaves
    // the toolkit's own event delivery.
    void deliver(int slot, int control, Event event) {
        if (!ended_) registry_.deliver(*this, slot, control, event);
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
    const WindowRegistry& registry_;
    std::vector<std::unique_ptr<Native>> windows_;
    std::function<void()> onEnded_;
    bool ended_ = false;
};

}  // namespace zoddle
