// The lines the window readers answer with (tests/outside/atspi_reader.py, window_reader.cpp): fields
// separated by tabs, a tab, carriage return, line break or backslash inside a field written with a backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zoddle::testing {

inline std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

inline std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        out.push_back(unescaped(std::string_view(line).substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

}  // namespace zoddle::testing
