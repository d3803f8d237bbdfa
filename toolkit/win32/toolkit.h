// The Win32 backend: one native top-level window per registry slot, built from its description on first
// use, over the raw Win32 API.
#pragma once

#include <memory>

#include "toolkit/window_instances.h"

namespace zoddle::win32 {

class NativeWindow;

class Win32Toolkit final : public WindowInstances<NativeWindow> {
public:
    explicit Win32Toolkit(const WindowRegistry& registry);
    ~Win32Toolkit() override;

    void messageBox(std::string_view prompt, std::string_view title) override;

protected:
    std::unique_ptr<NativeWindow> makeWindow(int slot, const WindowDescription& description,
                                             NativeWindow* owner) override;
};

}  // namespace zoddle::win32
