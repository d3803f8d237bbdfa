// What Chromium's accessibility tree, the one screen readers are given, says about the page: every
// window a dialog named by its title, every control with a role and a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/driver/web/web_driver.h"
#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"

namespace zoddle::testing {
namespace {

struct Node {
    std::string role, name;
    std::string parent;
    std::vector<std::string> children;
    bool ignored = false;
};

std::map<std::string, Node> accessibilityTree() {
    Chromium& browser = webBrowser();
    browser.call("Accessibility.enable");
    const Json tree = browser.call("Accessibility.getFullAXTree");
    std::map<std::string, Node> nodes;
    for (const Json& node : tree["nodes"].items) {
        Node& n = nodes[node["nodeId"].string];
        n.role = node["role"]["value"].string;
        n.name = node["name"]["value"].string;
        n.ignored = node["ignored"].boolean;
        n.parent = node["parentId"].string;
        for (const Json& child : node["childIds"].items) n.children.push_back(child.string);
    }
    return nodes;
}

// Every named, non-ignored node under the first dialog with the given name, as "role: name".
std::vector<std::string> dialogContents(const std::map<std::string, Node>& nodes, const std::string& title,
                                        bool& found) {
    std::vector<std::string> seen;
    found = false;
    for (const auto& [id, node] : nodes) {
        if (node.role != "dialog" || node.name != title || node.ignored) continue;
        found = true;
        std::vector<std::string> walk = node.children;
        while (!walk.empty()) {
            const std::string next = walk.back();
            walk.pop_back();
            const auto at = nodes.find(next);
            if (at == nodes.end()) continue;
            if (!at->second.ignored) seen.push_back(at->second.role + ": " + at->second.name);
            walk.insert(walk.end(), at->second.children.begin(), at->second.children.end());
        }
        break;
    }
    return seen;
}

// What a reader must find in a window, as "role: name", from the model: its close box, every push
// button, check box, option button and frame by its caption, and a text box by the window's title.
std::vector<std::string> namedControls(std::string_view window) {
    const model::ExpectedWindow& expected = model::expectedWindow(window);
    std::vector<std::string> entries{"button: Close"};
    for (const model::ExpectedControl& control : expected.controls) {
        const char* role = nullptr;
        switch (control.kind) {
            case model::Kind::PushButton: role = "button: "; break;
            case model::Kind::CheckBox: role = "checkbox: "; break;
            case model::Kind::OptionButton: role = "radio: "; break;
            case model::Kind::Frame: role = "group: "; break;
            case model::Kind::TextBox: entries.push_back("textbox: " + std::string(expected.title)); break;
            default: break;
        }
        if (role != nullptr && control.caption) entries.push_back(role + std::string(*control.caption));
    }
    return entries;
}

class Accessibility : public ::testing::TestWithParam<std::string_view> {};

TEST_P(Accessibility, EveryWindowIsADialogNamedByItsTitleWithNamedControls) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    const std::string title(model::expectedWindow(GetParam()).title);
    const auto nodes = accessibilityTree();
    bool found = false;
    const std::vector<std::string> seen = dialogContents(nodes, title, found);
    ASSERT_TRUE(found) << "no dialog named \"" << title << "\"";
    for (const std::string& entry : namedControls(GetParam()))
        EXPECT_NE(std::find(seen.begin(), seen.end(), entry), seen.end()) << entry;
    // No control is left without a name.
    for (const std::string& entry : seen) {
        for (const char* role : {"button: ", "checkbox: ", "radio: ", "textbox: ", "image: ", "group: "})
            EXPECT_NE(entry, std::string(role)) << "a control without a name";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Accessibility, ::testing::ValuesIn(kAllWindows), byCaseName);

// The captions of the Options window's option buttons, in the tab order the model gives.
std::vector<std::string> languageOptionsInTabOrder() {
    std::vector<std::string> captions;
    for (std::string_view control : model::tabOrder("Form4"))
        if (model::kindOf("Form4", control) == model::Kind::OptionButton)
            captions.emplace_back(*model::expectedControl("Form4", control)->caption);
    return captions;
}

// The nodes under a node in document order, the ignored ones left out (their children kept).
void readUnder(const std::map<std::string, Node>& nodes, const std::string& id, std::vector<const Node*>& out) {
    const auto at = nodes.find(id);
    if (at == nodes.end()) return;
    for (const std::string& child : at->second.children) {
        const auto c = nodes.find(child);
        if (c == nodes.end()) continue;
        if (!c->second.ignored) out.push_back(&c->second);
        readUnder(nodes, child, out);
    }
}

// The option buttons on the "Language Options" frame are its group for a reader, in their tab order,
// so that it says "Language Options, English, 1 of 6"; none of them is read outside it.
TEST(Accessibility, TheOptionButtonsOnAFrameAreItsGroup) {
    Driver& d = driver();
    openByClicking(d, "Form4");
    const auto nodes = accessibilityTree();
    std::vector<std::string> inGroup, everywhere;
    for (const auto& [id, node] : nodes) {
        if (node.ignored) continue;
        if (node.role == "radio") everywhere.push_back(node.name);
        if (node.role != "group" || node.name != "Language Options") continue;
        std::vector<const Node*> under;
        readUnder(nodes, id, under);
        for (const Node* n : under)
            if (n->role == "radio") inGroup.push_back(n->name);
    }
    EXPECT_EQ(inGroup, languageOptionsInTabOrder());
    EXPECT_EQ(everywhere.size(), inGroup.size()) << "an option button read outside its group";
}

TEST(Accessibility, AMessageBoxIsAModalAlertNamedByItsTitle) {
    Driver& d = freshRun();
    openOptions(d);
    bool found = false;
    std::string description;
    d.whileNextMessageBoxIsUp([&] {
        for (const auto& [id, node] : accessibilityTree())
            if (node.role == "alertdialog" && node.name == "Weren't you listening?" && !node.ignored) found = true;
    });
    d.click("Form4", "Command3");
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace zoddle::testing
