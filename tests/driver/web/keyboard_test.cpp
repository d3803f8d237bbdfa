// The page as a desktop for keyboard and screen reader users, and for the mouse and fingers that move
// windows: the keyboard leaves every window (F6 to its close box, Tab on along the taskbar), the close
// boxes and taskbar buttons work with Enter and Space, Alt+F4 closes the active window, Minimize leaves
// the keyboard on the taskbar button, a message box keeps the keyboard whatever is clicked behind it;
// the accessibility tree lists the windows front to back and each window's controls in the order Tab
// takes; a title bar dragged with the mouse or a finger moves its window. All through real input.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/driver/web/page_input.h"
#include "tests/driver/web/web_driver.h"
#include "tests/model/expected_view.h"

namespace zoddle::testing {
namespace {

enum class Press { Tab, ShiftTab, F6, Escape, Enter, Space, AltF4 };

void press(Chromium& browser, Press key) {
    switch (key) {
        case Press::Tab: pressKey(browser, "Tab", "Tab", 9); break;
        case Press::ShiftTab: pressKey(browser, "Tab", "Tab", 9, 8); break;
        case Press::F6: pressKey(browser, "F6", "F6", 117); break;
        case Press::Escape: pressKey(browser, "Escape", "Escape", 27); break;
        case Press::Enter: pressKey(browser, "Enter", "Enter", 13, 0, "\r"); break;
        case Press::Space: pressKey(browser, " ", "Space", 32, 0, " "); break;
        case Press::AltF4: pressKey(browser, "F4", "F4", 115, 1); break;
    }
    waitFor(browser, "!ZoddleDesktop.busy || !!document.querySelector('.modal-veil')");
    settle(browser);
}

const char* name(Press key) {
    static const char* names[] = {"Tab", "Shift+Tab", "F6", "Escape", "Enter", "Space", "Alt+F4"};
    return names[static_cast<int>(key)];
}

// ---- Out of every window and back

struct Walk {
    const char* name;
    const char* window;  // opened by clicking from a fresh start
    std::vector<std::pair<Press, std::string>> steps;  // a key, and the element that has the keyboard after it
};

class WayOut : public ::testing::TestWithParam<Walk> {};

TEST_P(WayOut, F6TakesTheKeyboardToTheCloseBoxTabGoesOnAlongTheTaskbarAndBackIntoTheWindow) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, GetParam().window);
    int step = 0;
    for (const auto& [key, expected] : GetParam().steps) {
        press(browser, key);
        EXPECT_EQ(focusedId(browser), expected) << "after step " << ++step << ", " << name(key);
    }
    EXPECT_FALSE(d.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WayOut,
    ::testing::Values(
        Walk{"Main", "Form1",
             {{Press::Tab, "Form1-Command2"}, {Press::F6, "Form1-close"}, {Press::Tab, "Form1-task"},
              // Back where it was, and on again by the program's own rules.
              {Press::Tab, "Form1-Command2"}, {Press::Tab, "Form1-Command3"}, {Press::F6, "Form1-close"},
              {Press::ShiftTab, "Form1-Command3"}, {Press::F6, "Form1-close"}, {Press::Escape, "Form1-Command3"},
              {Press::F6, "Form1-close"}, {Press::F6, "Form1-Command3"}}},
        // Options, Help and About disable the main window: its taskbar button takes no keys meanwhile.
        Walk{"Options", "Form4", {{Press::F6, "Form4-close"}, {Press::Tab, "Form4-Command1"}}},
        Walk{"Help", "Form3", {{Press::F6, "Form3-close"}, {Press::ShiftTab, "Form3-Command1"}}},
        Walk{"Readme", "Form5", {{Press::F6, "Form5-close"}, {Press::Tab, "Form5-task"}, {Press::Tab, "Form5-Text1"}}},
        // The Prize window has a taskbar button of its own; from it the keyboard goes back to the prize.
        Walk{"Prize", "Form6",
             {{Press::F6, "Form6-close"}, {Press::Tab, "Form6-task"}, {Press::Tab, "Form6-Picture3"},
              {Press::F6, "Form6-close"}, {Press::ShiftTab, "Form6-Picture3"}}}),
    byCaseName);

// ---- Enter and Space on the close box and the taskbar button

class PressedBy : public ::testing::TestWithParam<Press> {};

TEST_P(PressedBy, TheCloseBoxClosesAndTheTaskbarButtonBringsAMinimizedWindowBack) {
    Driver& d = freshRun();
    Chromium& browser = webBrowser();
    openOptions(d);
    press(browser, Press::F6);
    ASSERT_EQ(focusedId(browser), "Form4-close");
    if (GetParam() == Press::Enter) savePage(browser, "keyboard_on_the_close_box");
    press(browser, GetParam());
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_EQ(focusedId(browser), "Form1-Command6");
    // Minimize leaves the keyboard on the window's taskbar button, from where it comes back.
    d.click("Form1", "Command5");
    ASSERT_TRUE(d.minimized("Form1"));
    EXPECT_EQ(focusedId(browser), "Form1-task");
    if (GetParam() == Press::Enter) savePage(browser, "keyboard_on_the_taskbar_button");
    press(browser, GetParam());
    EXPECT_FALSE(d.minimized("Form1"));
    EXPECT_TRUE(d.active("Form1"));
    EXPECT_EQ(focusedId(browser), "Form1-Command5");
    // And with the main window's close box the program ends, as with the mouse.
    press(browser, Press::F6);
    ASSERT_EQ(focusedId(browser), "Form1-close");
    press(browser, GetParam());
    EXPECT_TRUE(d.ended());
}

INSTANTIATE_TEST_SUITE_P(Keys, PressedBy, ::testing::Values(Press::Enter, Press::Space),
                         [](const ::testing::TestParamInfo<Press>& info) {
                             return std::string(info.param == Press::Enter ? "Enter" : "Space");
                         });

// ---- Alt+F4

struct Closing {
    const char* name;
    const char* window;
    const char* backTo;  // the window that has the keyboard after ("": the program has ended)
};

class AltF4 : public ::testing::TestWithParam<Closing> {};

TEST_P(AltF4, ClosesTheActiveWindowAsItsCloseBoxDoes) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, GetParam().window);
    press(browser, Press::AltF4);
    if (*GetParam().backTo == '\0') {
        EXPECT_TRUE(d.ended());
        return;
    }
    EXPECT_FALSE(d.visible(GetParam().window));
    EXPECT_TRUE(d.enabled(GetParam().backTo));
    EXPECT_TRUE(d.active(GetParam().backTo));
}

INSTANTIATE_TEST_SUITE_P(Windows, AltF4,
                         ::testing::Values(Closing{"Main", "Form1", ""}, Closing{"Options", "Form4", "Form1"},
                                           Closing{"Help", "Form3", "Form1"}, Closing{"About", "Form2", "Form1"},
                                           Closing{"Readme", "Form5", "Form2"}, Closing{"Prize", "Form6", "Form3"}),
                         byCaseName);

// ---- A message box keeps the keyboard

TEST(MessageBox, KeepsTheKeyboardWhereverThePageBehindItIsClicked) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, "Form6");
    ASSERT_TRUE(clickOn(browser, "#Form6-Command2"));  // Fezz
    ASSERT_TRUE(waitFor(browser, "!!document.querySelector('.modal-veil')"));
    const std::string okHasIt = "document.activeElement === document.querySelector('.message-box .push')";
    ASSERT_TRUE(browser.evaluate(okHasIt).boolean);
    const std::vector<std::pair<const char*, std::string>> places = {
        {"the bare desktop", "({x: innerWidth - 20, y: 20})"},
        {"the window behind", "(function (r) { return {x: r.left + 20, y: r.top + 40}; })"
                              "(document.getElementById('Form6').getBoundingClientRect())"},
        {"the main window", "(function (r) { return {x: r.left + 30, y: r.bottom - 20}; })"
                            "(document.getElementById('Form1').getBoundingClientRect())"},
        {"the taskbar", "(function (r) { return {x: r.left + 20, y: r.top + r.height / 2}; })"
                        "(document.getElementById('taskbar').getBoundingClientRect())"},
        {"the box's title bar", "(function (r) { return {x: r.left + 10, y: r.top + r.height / 2}; })"
                                "(document.querySelector('.message-box .titlebar').getBoundingClientRect())"},
        {"the box's text", "(function (r) { return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })"
                           "(document.getElementById('message-box-text').getBoundingClientRect())"},
    };
    for (const auto& [where, point] : places) {
        clickAt(browser, browser.evaluate(point));
        settle(browser);
        EXPECT_TRUE(browser.evaluate(okHasIt).boolean) << "a click on " << where << " took the keyboard away";
        EXPECT_TRUE(browser.evaluate("!!document.querySelector('.modal-veil')").boolean) << where;
    }
    // Tab stays inside the box, and Enter dismisses it.
    press(browser, Press::Tab);
    EXPECT_TRUE(browser.evaluate("document.querySelector('.message-box').contains(document.activeElement)").boolean);
    press(browser, Press::Enter);
    EXPECT_FALSE(browser.evaluate("!!document.querySelector('.modal-veil')").boolean);
    EXPECT_FALSE(browser.evaluate("ZoddleDesktop.busy").boolean);
    EXPECT_EQ(focusedId(browser), "Form6-Command2");
}

// ---- What a screen reader is given: the accessibility tree in order

struct AxNode {
    std::string id, role, name;
    bool ignored = false;
    int domNode = 0;
    std::vector<std::string> children;
};

struct AxTree {
    std::map<std::string, AxNode> nodes;
    std::string root;

    // The nodes under `from` (itself first) in document order: depth first, children in order.
    std::vector<const AxNode*> inOrder(const std::string& from) const {
        std::vector<const AxNode*> ordered;
        std::vector<std::string> walk{from};
        while (!walk.empty()) {
            const std::string id = walk.back();
            walk.pop_back();
            const auto at = nodes.find(id);
            if (at == nodes.end()) continue;
            ordered.push_back(&at->second);
            walk.insert(walk.end(), at->second.children.rbegin(), at->second.children.rend());
        }
        return ordered;
    }
};

AxTree axTree(Chromium& browser) {
    browser.call("Accessibility.enable");
    const Json full = browser.call("Accessibility.getFullAXTree");
    AxTree tree;
    for (const Json& node : full["nodes"].items) {
        AxNode& n = tree.nodes[node["nodeId"].string];
        n.id = node["nodeId"].string;
        n.role = node["role"]["value"].string;
        n.name = node["name"]["value"].string;
        n.ignored = node["ignored"].boolean;
        n.domNode = node["backendDOMNodeId"].asInt();
        for (const Json& child : node["childIds"].items) n.children.push_back(child.string);
        if (!node.has("parentId") && tree.root.empty()) tree.root = n.id;
    }
    return tree;
}

// The dialogs the tree lists, by name, in its order.
std::vector<std::string> windowsInTree(Chromium& browser) {
    const AxTree tree = axTree(browser);
    std::vector<std::string> names;
    for (const AxNode* node : tree.inOrder(tree.root))
        if (!node->ignored && (node->role == "dialog" || node->role == "alertdialog")) names.push_back(node->name);
    return names;
}

// The page's name ("Form4-Option1") of the control a node of the tree stands for ("" for none).
std::string controlOf(Chromium& browser, int domNode) {
    if (domNode == 0) return "";
    const Json object = browser.call("DOM.resolveNode", "{\"backendNodeId\":" + std::to_string(domNode) + "}");
    const Json id = browser.call("Runtime.callFunctionOn",
                                 "{\"objectId\":" + jsonString(object["object"]["objectId"].string) +
                                     ",\"returnByValue\":true,\"functionDeclaration\":"
                                     "\"function () { var e = this.closest && this.closest('[data-index]'); "
                                     "return e ? e.id : ''; }\"}");
    return id["result"]["value"].string;
}

// The controls that take the keyboard, as the tree lists them inside the window's dialog, each once.
std::vector<std::string> controlsInTree(Chromium& browser, const std::string& title) {
    const AxTree tree = axTree(browser);
    static const std::vector<std::string> kRoles = {"button", "radio", "checkbox", "textbox", "image"};
    for (const AxNode* dialog : tree.inOrder(tree.root)) {
        if (dialog->role != "dialog" || dialog->name != title || dialog->ignored) continue;
        std::vector<std::string> controls;
        for (const AxNode* node : tree.inOrder(dialog->id)) {
            if (node->ignored || std::find(kRoles.begin(), kRoles.end(), node->role) == kRoles.end()) continue;
            const std::string control = controlOf(browser, node->domNode);
            if (!control.empty() && (controls.empty() || controls.back() != control)) controls.push_back(control);
        }
        return controls;
    }
    ADD_FAILURE() << "no dialog named " << title;
    return {};
}

// A real click on a window where no other window lies over it and no control is: its title bar, or
// else its frame.
bool clickTitle(Chromium& browser, const std::string& window) {
    const Json at = browser.evaluate(
        "(function (frame) { var r = frame.getBoundingClientRect(); "
        "for (var y = r.top + 10; y < r.bottom; y += 6) for (var x = r.left + 4; x < r.right; x += 6) { "
        "var hit = document.elementFromPoint(x, y); "
        "if (hit && frame.contains(hit) && !hit.closest('[data-index], .close-box')) return {x: x, y: y}; } "
        "return null; })(document.getElementById(" + jsonString(window) + "))");
    if (at.type == Json::Type::Null) return false;
    clickAt(browser, at);
    settle(browser);
    return true;
}

// The windows' titles, as the model gives them.
std::vector<std::string> titles(std::initializer_list<std::string_view> windows) {
    std::vector<std::string> out;
    for (std::string_view window : windows) out.emplace_back(model::expectedWindow(window).title);
    return out;
}

// The windows a reader can work in: a window disabled under another one takes no input and is left
// out (it is inert), as a dialog's owner is.
TEST(ScreenReader, TheTreeListsTheWindowsFrontToBack) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    openByClicking(d, "Form6");  // the prize over Help, over the main window that Help disabled
    EXPECT_EQ(windowsInTree(browser), titles({"Form6", "Form3"}));
    ASSERT_TRUE(clickTitle(browser, "Form3"));
    EXPECT_EQ(windowsInTree(browser), titles({"Form3", "Form6"}));
    d.click("Form3", "Command1");  // Help's OK: the main window is enabled again, under the prize
    EXPECT_EQ(windowsInTree(browser), titles({"Form6", "Form1"}));
    ASSERT_TRUE(clickTitle(browser, "Form1"));
    EXPECT_EQ(windowsInTree(browser), titles({"Form1", "Form6"}));
    // A message box is the frontmost of all (the prize, all under the main window now, comes up by its
    // taskbar button).
    ASSERT_TRUE(clickOn(browser, "#Form6-task"));
    settle(browser);
    ASSERT_TRUE(clickOn(browser, "#Form6-Command1"));
    ASSERT_TRUE(waitFor(browser, "!!document.querySelector('.modal-veil')"));
    const std::vector<std::string> withBox = windowsInTree(browser);
    ASSERT_FALSE(withBox.empty());
    EXPECT_EQ(withBox.front(), "Ebrin");
    press(browser, Press::Enter);
}

class ReadingOrder : public ::testing::TestWithParam<const char*> {};

// What a reader hears going through a window is what Tab goes through: the focusable controls as the
// tree lists them are the Tab walk from the window's first control.
TEST_P(ReadingOrder, EachWindowsControlsStandInTheTreeInTheOrderTabTakes) {
    Driver& d = driver();
    Chromium& browser = webBrowser();
    const std::string window = GetParam();
    openByClicking(d, window);
    std::vector<std::string> walk{window + "-" + d.focused(window)};
    for (int i = 0; i < 40; ++i) {
        d.press(window, Key::Tab);
        const std::string next = window + "-" + d.focused(window);
        if (next == walk.front()) break;
        walk.push_back(next);
    }
    ASSERT_GT(walk.size(), 1u);
    std::vector<std::string> tree = controlsInTree(browser, d.caption(window));
    // Option buttons Tab does not stop at (not the selected one) are read all the same.
    std::erase_if(tree, [&](const std::string& control) {
        return std::find(walk.begin(), walk.end(), control) == walk.end();
    });
    EXPECT_EQ(tree, walk);
}

INSTANTIATE_TEST_SUITE_P(Windows, ReadingOrder, ::testing::Values("Form1", "Form2", "Form3", "Form4", "Form5", "Form6"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- Moving windows

enum class Pointer { Mouse, Touch };

void drag(Chromium& browser, Pointer pointer, double x, double y, double dx, double dy) {
    const auto at = [](double px, double py) {
        return "\"x\":" + std::to_string(px) + ",\"y\":" + std::to_string(py);
    };
    if (pointer == Pointer::Mouse) {
        browser.call("Input.dispatchMouseEvent", "{\"type\":\"mouseMoved\"," + at(x, y) + "}");
        browser.call("Input.dispatchMouseEvent", "{\"type\":\"mousePressed\"," + at(x, y) +
                                                     ",\"button\":\"left\",\"buttons\":1,\"clickCount\":1}");
        for (int step = 1; step <= 4; ++step)
            browser.call("Input.dispatchMouseEvent", "{\"type\":\"mouseMoved\"," +
                                                         at(x + dx * step / 4, y + dy * step / 4) +
                                                         ",\"button\":\"left\",\"buttons\":1}");
        browser.call("Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\"," + at(x + dx, y + dy) +
                                                     ",\"button\":\"left\",\"buttons\":0,\"clickCount\":1}");
    } else {
        browser.call("Input.dispatchTouchEvent", "{\"type\":\"touchStart\",\"touchPoints\":[{" + at(x, y) + "}]}");
        for (int step = 1; step <= 4; ++step)
            browser.call("Input.dispatchTouchEvent", "{\"type\":\"touchMove\",\"touchPoints\":[{" +
                                                         at(x + dx * step / 4, y + dy * step / 4) + "}]}");
        browser.call("Input.dispatchTouchEvent", "{\"type\":\"touchEnd\",\"touchPoints\":[]}");
    }
    settle(browser);
}

class Moving : public ::testing::TestWithParam<Pointer> {};

TEST_P(Moving, AWindowMovesWithItsTitleBarAndWorksWhereItWent) {
    Driver& d = freshRun();
    Chromium& browser = webBrowser();
    const Rect before = d.clientArea("Form1");
    const Json title = centreOf(browser, "#Form1-title");
    drag(browser, GetParam(), title["x"].number, title["y"].number, 120, 60);
    const Rect after = d.clientArea("Form1");
    EXPECT_EQ(after.x, before.x + 120);
    EXPECT_EQ(after.y, before.y + 60);
    savePage(browser, GetParam() == Pointer::Mouse ? "moved_by_mouse" : "moved_by_touch");
    // The window is the same one, where it went: its buttons take clicks there, and a window it opens
    // stands where it always does.
    openOptions(d);
    EXPECT_TRUE(d.visible("Form4"));
    EXPECT_EQ(d.clientArea("Form4").x, model::pixels(model::expectedWindow("Form4").left));
    // A disabled window does not move: it takes no input at all.
    const Json disabledTitle = centreOf(browser, "#Form1-title");
    drag(browser, GetParam(), disabledTitle["x"].number, disabledTitle["y"].number, 80, 40);
    EXPECT_EQ(d.clientArea("Form1").x, after.x);
    EXPECT_EQ(d.clientArea("Form1").y, after.y);
}

INSTANTIATE_TEST_SUITE_P(Pointers, Moving, ::testing::Values(Pointer::Mouse, Pointer::Touch),
                         [](const ::testing::TestParamInfo<Pointer>& info) {
                             return std::string(info.param == Pointer::Mouse ? "Mouse" : "Touch");
                         });

}  // namespace
}  // namespace zoddle::testing
