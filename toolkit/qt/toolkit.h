// The Qt backend: one QWidget window per registry slot, built from its description on first use.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/window_instances.h"

namespace zoddle::qt {

class NativeWindow;

class QtToolkit final : public WindowInstances<NativeWindow> {
public:
    explicit QtToolkit(const WindowRegistry& registry);
    ~QtToolkit() override;

    void messageBox(std::string_view prompt, std::string_view title) override;
    // The window manager made a window active. A disabled window takes no input: the activation goes on
    // to the window that does (the message box that is up, else the last active window that takes input),
    // so that the keyboard works there, as on Windows, where a click on a disabled window does so.
    void activated(NativeWindow& window);

protected:
    std::unique_ptr<NativeWindow> makeWindow(int slot, const WindowDescription& description,
                                             NativeWindow* owner) override;

private:
    std::vector<int> lastActive_;  // slots, the most recently active first
};

}  // namespace zoddle::qt
