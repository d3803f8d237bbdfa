#include "toolkit/window_registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/window_toolkit.h"

namespace zoddle {
namespace {

[[noreturn]] void unknownName(std::string_view what, std::string_view window, std::string_view name) {
    const std::string line = "zoddle: no " + std::string(what) + " named '" + std::string(name) + "' in '" +
                             std::string(window) + "'\n";
    std::fputs(line.c_str(), stderr);
    std::abort();
}

}  // namespace

int WindowRegistry::slotOf(std::string_view window) const {
    for (int slot = 0; slot < size(); ++slot)
        if (description(slot).name == window) return slot;
    unknownName("window", "the program", window);
}

int WindowRegistry::controlIndex(int slot, std::string_view control) const {
    const WindowDescription& window = description(slot);
    for (std::size_t i = 0; i < window.controls.size(); ++i)
        if (window.controls[i].name == control) return static_cast<int>(i);
    unknownName("control", window.name, control);
}

Handler WindowRegistry::handlerFor(int slot, int control, Event event) const {
    const WindowDescription& window = description(slot);
    const std::string_view name = control < 0 ? std::string_view{} : window.controls[static_cast<std::size_t>(control)].name;
    for (const EventBinding& binding : window.events)
        if (binding.control == name && binding.event == event) return binding.handler;
    return nullptr;
}

bool WindowRegistry::deliver(WindowToolkit& toolkit, int slot, int control, Event event) const {
    const Handler handler = handlerFor(slot, control, event);
    if (handler == nullptr) return true;
    try {
        handler(toolkit);
    } catch (const ProgramEnded&) {
        return false;
    }
    return true;
}

}  // namespace zoddle
