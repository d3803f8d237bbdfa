// The Win32 backend: one native top-level window per registry slot, built from its description on first
// use, over the raw Win32 API.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/window_registry.h"
#include "toolkit/window_toolkit.h"

namespace zoddle::win32 {

class NativeWindow;

class Win32Toolkit final : public WindowToolkit {
public:
    explicit Win32Toolkit(const WindowRegistry& registry);
    ~Win32Toolkit() override;

    WindowRef windowFor(std::string_view name) override;
    ControlRef control(WindowRef window, std::string_view name) override;
    using WindowToolkit::control;
    void showWindow(WindowRef window) override;
    void hideWindow(WindowRef window) override;
    void setEnabled(WindowRef window, bool enabled) override;
    void setCaption(WindowRef window, std::string_view text) override;
    void setCaption(ControlRef button, std::string_view text) override;
    void minimizeWindow(WindowRef window) override;
    void setPictureVisible(ControlRef pictureBox, bool visible) override;
    int readValue(ControlRef control) override;
    void messageBox(std::string_view prompt, std::string_view title) override;
    [[noreturn]] void endProgram() override;
    using WindowToolkit::hideWindow;
    using WindowToolkit::minimizeWindow;
    using WindowToolkit::setEnabled;
    using WindowToolkit::showWindow;

    // Runs the handler bound to a control's event; nothing runs once the program has ended. Window
    // procedures call handlers only through here, so that ProgramEnded never leaves a window procedure.
    void deliver(int slot, int control, Event event);

    bool hasEnded() const { return ended_; }
    // Called once when the program ends (the event loop uses it to quit).
    void setOnEnded(std::function<void()> onEnded) { onEnded_ = std::move(onEnded); }
    const WindowRegistry& registry() const { return registry_; }
    // The window of a slot if it has been created, else nullptr; creates nothing.
    NativeWindow* existing(int slot) const { return windows_.at(static_cast<std::size_t>(slot)).get(); }

private:
    NativeWindow& instance(WindowRef window);

    const WindowRegistry& registry_;
    std::vector<std::unique_ptr<NativeWindow>> windows_;
    std::function<void()> onEnded_;
    bool ended_ = false;
};

}  // namespace zoddle::win32
