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

    void messageBox(std::string_view prompt, std::string_view title) override;

    // The page's keyboard rules for a key pressed on a control (index -1: on the window itself); see
    // NativeWindow::keyAction.
    int keyAction(int slot, int index, int key, bool shift);

protected:
    std::unique_ptr<NativeWindow> makeWindow(int slot, const WindowDescription& description,
                                             NativeWindow* owner) override;
};

}  // namespace zoddle::web
