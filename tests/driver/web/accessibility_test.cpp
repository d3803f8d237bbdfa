// What Chromium's accessibility tree, the one screen readers are given, says about the page: every
// window a dialog named by its title, every control with a role and a name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/driver/web/web_driver.h"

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

struct Expected {
    const char* window;
    const char* title;
    std::vector<std::string> entries;  // role: name, each of which must be in the dialog
};

class Accessibility : public ::testing::TestWithParam<Expected> {};

TEST_P(Accessibility, EveryWindowIsADialogNamedByItsTitleWithNamedControls) {
    Driver& d = driver();
    openByClicking(d, GetParam().window);
    const auto nodes = accessibilityTree();
    bool found = false;
    const std::vector<std::string> seen = dialogContents(nodes, GetParam().title, found);
    ASSERT_TRUE(found) << "no dialog named \"" << GetParam().title << "\"";
    for (const std::string& entry : GetParam().entries)
        EXPECT_NE(std::find(seen.begin(), seen.end(), entry), seen.end()) << entry;
    // No control is left without a name.
    for (const std::string& entry : seen) {
        for (const char* role : {"button: ", "checkbox: ", "radio: ", "textbox: ", "image: ", "group: "})
            EXPECT_NE(entry, std::string(role)) << "a control without a name";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Accessibility,
    ::testing::Values(
        Expected{"Form1", "Zoddle", {"button: Zoddle", "button: Quit", "button: Help", "button: About",
                                     "button: Minimize", "button: Options", "button: Close"}},
        Expected{"Form4", "Options", {"group: Language Options", "radio: English", "radio: Spanish",
                                      "radio: German", "radio: French", "radio: Italian", "radio: Spanglish",
                                      "group: General Options", "checkbox: Extended Dorl 2.0",
                                      "checkbox: Program Work", "checkbox: MMX Extensions Enabled",
                                      "group: Registration", "button: Register...", "button: Unregister...",
                                      "button: OK!", "button: Cancel"}},
        Expected{"Form3", "You DO need help...", {"textbox: You DO need help...", "button: OK!", "button: About"}},
        Expected{"Form2", "Zoddle v2.0", {"group: Credits", "group: Version Information",
                                          "group: Contact Information", "group: Picture of Ebrin",
                                          "button: OK!", "button: Help", "button: Readme"}},
        Expected{"Form5", "Readme", {"textbox: Readme", "button: OK!"}},
        Expected{"Form6", "You win a prize!!!!", {"button: Dorl", "button: Fezz", "button: Ebrin",
                                                  "button: Orvel"}}),
    byCaseName);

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
    EXPECT_EQ(inGroup, (std::vector<std::string>{"English", "Spanish", "German", "French", "Italian", "Spanglish"}));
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
