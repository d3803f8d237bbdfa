#include "toolkit/focus_rules.h"

#include <algorithm>
#include <vector>

namespace zoddle {
namespace {

const ControlDescription& at(const WindowDescription& window, int index) {
    return window.controls[static_cast<std::size_t>(index)];
}

bool usable(const WindowDescription& window, int index, const ControlStateQuery& now) {
    const ControlNow state = now(index);
    return takesFocus(at(window, index).kind) && state.visible && state.enabled;
}

// Option buttons of one container form one group.
std::vector<int> groupOf(const WindowDescription& window, int option) {
    std::vector<int> group;
    for (int index : tabOrder(window))
        if (at(window, index).kind == ControlKind::OptionButton &&
            at(window, index).container == at(window, option).container)
            group.push_back(index);
    return group;
}

}  // namespace

std::vector<int> tabOrder(const WindowDescription& window) {
    std::vector<int> order(window.controls.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return at(window, a).tab < at(window, b).tab; });
    return order;
}

bool inFocusChain(const WindowDescription& window, int index, const ControlStateQuery& now) {
    if (!usable(window, index, now)) return false;
    if (at(window, index).kind != ControlKind::OptionButton) return true;
    if (now(index).checked) return true;
    for (int member : groupOf(window, index))
        if (now(member).checked && usable(window, member, now)) return false;
    // No usable member is selected: the first usable one stands for the group.
    for (int member : groupOf(window, index))
        if (usable(window, member, now)) return member == index;
    return false;
}

int firstFocus(const WindowDescription& window, const ControlStateQuery& now) {
    for (int index : tabOrder(window))
        if (inFocusChain(window, index, now)) return index;
    return -1;
}

int nextInTabOrder(const WindowDescription& window, int current, bool forward, const ControlStateQuery& now) {
    std::vector<int> order = tabOrder(window);
    if (order.empty()) return -1;
    if (!forward) std::reverse(order.begin(), order.end());
    const auto here = std::find(order.begin(), order.end(), current);
    const std::size_t start = here == order.end() ? order.size() - 1 : static_cast<std::size_t>(here - order.begin());
    for (std::size_t step = 1; step <= order.size(); ++step) {
        const int candidate = order[(start + step) % order.size()];
        if (inFocusChain(window, candidate, now)) return candidate;
    }
    return current;
}

int nextOptionInGroup(const WindowDescription& window, int current, bool forward, const ControlStateQuery& now) {
    std::vector<int> group = groupOf(window, current);
    if (!forward) std::reverse(group.begin(), group.end());
    const auto here = std::find(group.begin(), group.end(), current);
    if (here == group.end()) return current;
    const std::size_t start = static_cast<std::size_t>(here - group.begin());
    for (std::size_t step = 1; step < group.size(); ++step) {
        const int candidate = group[(start + step) % group.size()];
        if (usable(window, candidate, now)) return candidate;
    }
    return current;
}

int defaultButton(const WindowDescription& window) {
    for (std::size_t i = 0; i < window.controls.size(); ++i)
        if (window.controls[i].kind == ControlKind::PushButton && window.controls[i].isDefault)
            return static_cast<int>(i);
    return -1;
}

int defaultLook(const WindowDescription& window, int focused) {
    if (focused >= 0 && focused < static_cast<int>(window.controls.size()) &&
        at(window, focused).kind == ControlKind::PushButton)
        return focused;
    return defaultButton(window);
}

}  // namespace zoddle
