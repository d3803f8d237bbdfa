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

    void showWindow(WindowRef window) override;
    void hideWindow(WindowRef window) override;
    void setEnabled(WindowRef window, bool enabled) override;
    void setCaption(WindowRef window, std::string_view text) override;
    void setCaption(ControlRef button, std::string_view text) override;
    void minimizeWindow(WindowRef window) override;
    void setPictureVisible(ControlRef pictureBox, bool visible) override;
    int readValue(ControlRef control) override;
    void messageBox(std::string_view prompt, std::string_view title) override;
    // The window manager made a window active. A disabled window takes no input: the activation goes on
    // to the window that does (the message box that is up, else the last active window that takes input),
    // so that the keyboard works there, as on Windows, where a click on a disabled window does so.
    void activated(NativeWindow& window);

    using WindowToolkit::hideWindow;
    using WindowToolkit::minimizeWindow;
    using WindowToolkit::setEnabled;
    using WindowToolkit::showWindow;

protected:
    std::unique_ptr<NativeWindow> makeWindow(int slot, const WindowDescription& description,
                                             NativeWindow* owner) override;

private:
    std::vector<int> lastActive_;  // slots, the most recently active first
};

}  // namespace zoddle::qt
