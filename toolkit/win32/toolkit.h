// The Win32 backend: one native top-level window per registry slot, built from its description on first
// use, over the raw Win32 API.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/window_instances.h"

namespace zoddle::win32 {

class NativeWindow;

class Win32Toolkit final : public WindowInstances<NativeWindow> {
public:
    explicit Win32Toolkit(const WindowRegistry& registry);
    ~Win32Toolkit() override;

    void messageBox(std::string_view prompt, std::string_view title) override;

    // Runs the handler, then hides the windows it hid while their owner could not take the activation yet.
    void deliver(int slot, int control, Event event);
    // A window a handler hides while it is the active one and its owner is still disabled: the handler
    // goes on to enable the owner (OK in About: hide About, then enable the main window), and only then
    // does the window go, so that the owner takes the activation as the window manager's focus does.
    // Hiding it at once would leave the window manager to hand its focus to another window of the
    // program (the Prize window when it is up) while Wine's own activation returns to the owner.
    void hideAfterHandler(NativeWindow& window);
    // Hides now what waits for the end of the handler (before a message box, and at the end).
    void hidePendingWindows();

protected:
    std::unique_ptr<NativeWindow> makeWindow(int slot, const WindowDescription& description,
                                             NativeWindow* owner) override;

private:
    std::vector<NativeWindow*> pendingHides_;
};

}  // namespace zoddle::win32
