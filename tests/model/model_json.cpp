// The model as JSON on standard output, for the checks written in other languages (the AT-SPI client):
// each window's title and its controls' captions (null where the words are the authors' own or there are
// none), the tab orders, the main window's title and captions after OK with each language option and with
// Program Work off, and the message box each button that brings one up shows.
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"

namespace {

using namespace zoddle::testing::model;

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename Range, typename Each>
std::string list(const Range& items, Each each) {
    std::string out = "[";
    for (const auto& item : items) out += (out.size() > 1 ? ", " : "") + each(item);
    return out + "]";
}

// The main window as a user reads it: its title, then Command1 to Command6.
std::string mainWindow(const UserModel& m) {
    std::vector<std::string> all{m.title()};
    all.insert(all.end(), m.mainCaptions().begin(), m.mainCaptions().end());
    return list(all, [](const std::string& s) { return quoted(s); });
}

using Clicks = std::vector<std::pair<std::string_view, std::string_view>>;

UserModel after(const Clicks& clicks) {
    UserModel m;
    for (const auto& [window, control] : clicks) m.click(window, control);
    return m;
}

}  // namespace

int main() {
    std::string out = "{\n  \"windows\": {";
    for (std::string_view window : kWindows) {
        const ExpectedWindow& w = expectedWindow(window);
        out += (window == kWindows.front() ? "\n    " : ",\n    ") + quoted(window) + ": {\"title\": " + quoted(w.title) +
               ", \"captions\": {";
        bool first = true;
        for (const ExpectedControl& c : w.controls) {
            out += (first ? "" : ", ") + quoted(c.name) + ": " + (c.caption ? quoted(*c.caption) : "null");
            first = false;
        }
        out += "}, \"tabOrder\": " + list(tabOrder(window), [](std::string_view s) { return quoted(s); }) + "}";
    }
    out += "\n  },\n  \"afterOk\": {";
    for (int option = 1; option <= 6; ++option) {
        const std::string name = "Option" + std::to_string(option);
        out += (option == 1 ? "" : ", ") + quoted(name) + ": " +
               mainWindow(after({{"Form1", "Command6"}, {"Form4", name}, {"Form4", "Command1"}}));
    }
    out += "},\n  \"programWorkOff\": " +
           mainWindow(after({{"Form1", "Command6"}, {"Form4", "Check2"}, {"Form4", "Command1"}}));
    // The boxes: Options' two buttons, and the prize window's four (Extended Dorl 2.0 kept with OK, then
    // Help's corner double-clicked).
    out += ",\n  \"boxes\": {";
    const Clicks toOptions{{"Form1", "Command6"}};
    const Clicks toHelp{{"Form1", "Command6"}, {"Form4", "Check1"}, {"Form4", "Command1"}, {"Form1", "Command3"}};
    const struct {
        const Clicks& road;
        std::string_view window, button;
    } boxes[] = {{toOptions, "Form4", "Command3"}, {toOptions, "Form4", "Command4"}, {toHelp, "Form6", "Command1"},
                 {toHelp, "Form6", "Command2"},    {toHelp, "Form6", "Command3"},    {toHelp, "Form6", "Command4"}};
    for (const auto& box : boxes) {
        UserModel m = after(box.road);
        if (box.window == "Form6") m.doubleClick("Form3", "Picture1");
        m.clearBoxes();
        m.click(box.window, box.button);
        if (m.boxes().size() != 1) return 1;
        out += (&box == boxes ? "" : ", ") + quoted(std::string(box.window) + "." + std::string(box.button)) + ": [" +
               quoted(m.boxes()[0].title) + ", " + quoted(m.boxes()[0].text) + "]";
    }
    out += "}\n}\n";
    std::cout << out;
    return 0;
}
