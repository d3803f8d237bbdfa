// How the tests' tables name their cases: a case is called by its `name`, or in a table of windows by
// its `window`; a case that is a name itself (a window, a control) or a key, by that. The same name
// makes the test's name and stands for the case where a failure prints it.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/driver/driver.h"

namespace zoddle::testing {

template <typename Case>
concept CalledByName = requires(const Case& c) {
    { c.name } -> std::convertible_to<std::string_view>;
};

template <typename Case>
concept CalledByWindow = !CalledByName<Case> && requires(const Case& c) {
    { c.window } -> std::convertible_to<std::string_view>;
};

template <typename Case>
concept Called = CalledByName<Case> || CalledByWindow<Case> || std::same_as<Case, Key>;

// The keys' names, in the order of `Key`.
inline constexpr const char* kKeyNames[] = {"Enter", "Tab", "ShiftTab", "Escape", "Left", "Right", "Up", "Down", "Space"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Space) + 1);

template <typename Case>
std::string caseName(const Case& c) {
    if constexpr (std::same_as<Case, Key>) {
        return kKeyNames[static_cast<std::size_t>(c)];
    } else if constexpr (std::convertible_to<const Case&, std::string_view>) {
        return std::string(std::string_view(c));
    } else if constexpr (CalledByName<Case>) {
        return std::string(std::string_view(c.name));
    } else {
        return std::string(std::string_view(c.window));
    }
}

// The last argument of INSTANTIATE_TEST_SUITE_P: every case's test carries the case's name.
struct ByCaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param);
    }
};
inline constexpr ByCaseName byCaseName;

// Failures name the case, not its bytes. gtest looks the printer up beside the case's type; the
// tables' types live in their test file's unnamed namespace, so the printer is made known there too.
template <Called Case>
void PrintTo(const Case& c, std::ostream* out) {
    *out << caseName(c);
}
namespace {
using zoddle::testing::PrintTo;
}  // namespace

}  // namespace zoddle::testing
