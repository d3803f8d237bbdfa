// One instance per window name: the registry maps each window's name to its slot, its description and its
// event bindings. Backends keep one native window per slot, created on first use.
#pragma once

#include <span>
#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle {

class WindowRegistry {
public:
    explicit WindowRegistry(std::span<const WindowDescription* const> windows) : windows_(windows) {}

    int size() const { return static_cast<int>(windows_.size()); }
    const WindowDescription& description(int slot) const { return *windows_[static_cast<std::size_t>(slot)]; }

    // Both lookups end the process with a message for a name that is not in the tables: a handler that
    // names a window or control that does not exist is a programming error, caught by the first run.
    int slotOf(std::string_view window) const;
    int controlIndex(int slot, std::string_view control) const;

    // The handler bound to a control's event (control -1: the window itself), or nullptr.
    Handler handlerFor(int slot, int control, Event event) const;

    // Runs the bound handler, if any. Returns false when the handler ended the program.
    bool deliver(WindowToolkit& toolkit, int slot, int control, Event event) const;

private:
    std::span<const WindowDescription* const> windows_;
};

}  // namespace zoddle
