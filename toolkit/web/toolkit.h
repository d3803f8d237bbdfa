// The browser backend: one positioned element per registry slot on a page that serves as the desktop,
// built from its description on first use.
#pragma once

#include <memory>

#include "toolkit/window_instances.h"

namespace zoddle::web {

class NativeWindow;

class WebToolkit final : public WindowInstances<NativeWindow> {
public:
    explicit WebToolkit(const WindowRegistry& registry);
    ~WebToolkit() override;

    void showWindow(WindowRef window) override;
    void hideWindow(WindowRef window) override;
    void setEnabled(WindowRef window, bool enabled) override;
    void setCaption(WindowRef window, std::string_view text) override;
    void setCaption(ControlRef button, std::string_view text) override;
    void minimizeWindow(WindowRef window) override;
    void setPictureVisible(ControlRef pictureBox, bool visible) override;
    int readValue(ControlRef control) override;
    void messageBox(std::string_view prompt, std::string_view title) override;
    using WindowToolkit::hideWindow;
    using WindowToolkit::minimizeWindow;
    using WindowToolkit::setEnabled;
    using WindowToolkit::showWindow;

    // The page's keyboard rules for a key pressed on a control (index -1: on the window itself); see
    // NativeWindow::keyAction.
    int keyAction(int slot, int index, int key, bool shift);

protected:
    std::unique_ptr<NativeWindow> makeWindow(int slot, const WindowDescription& description,
                                             NativeWindow* owner) override;
};

}  // namespace zoddle::web
