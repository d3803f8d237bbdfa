// The Win32 program as a Windows screen reader reads it: a client of its own process that asks each
// window for its accessible object (WM_GETOBJECT for OBJID_CLIENT, within a limit) and walks it through
// IAccessible as a reader does (AccessibleChildren, roles, names, states, default actions), opening the
// windows with the actions the objects offer. What it reads is checked against the model: roles and
// captions from tests/model/expected_view, the reading order (the tab order, a frame where Tab first
// enters it) and the groups from the windows' description.
//
//   screen_reader_test [gtest options]   (ZODDLE_PROGRAM: the program; run under Wine by wine.sh ctest)
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"

namespace zoddle::testing {
namespace {

using model::ExpectedControl;
using model::Kind;

// The caption a user reads on the control, as the model gives it.
std::string captionOf(std::string_view window, std::string_view control) {
    const ExpectedControl* expected = model::expectedControl(window, control);
    if (expected == nullptr || !expected->caption) std::abort();
    return std::string(*expected->caption);
}

std::string narrow(const wchar_t* text) {
    if (text == nullptr) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring widen(std::string_view text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

// How long one step of the reader (a wait for the program or for a window, a call into the program)
// may take before it counts as never ending: ZODDLE_START_LIMIT seconds, at most 45. A step takes well
// under a second, a start a few seconds on a busy machine; the four cases' starts and steps, each so
// bounded, and the watchdog's report of a call that is never answered, come well within the 300 s CTest
// gives the whole run.
DWORD stepLimitMs() {
    const char* text = std::getenv("ZODDLE_START_LIMIT");
    const int seconds = text != nullptr && *text != '\0' ? std::atoi(text) : 0;
    return static_cast<DWORD>(seconds > 0 && seconds < 45 ? seconds : 45) * 1000;
}

// Written at once, not kept in a buffer: what is said before the run is stopped is seen.
void say(const std::string& line) {
    DWORD written = 0;
    const std::string out = "screen_reader_test: " + line + "\n";
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

// What the reader is doing, for the watchdog: the step, the window it is about, and since when.
std::atomic<const char*> gStep{"starting"};
std::atomic<const char*> gForm{""};
std::atomic<DWORD> gStepSince{GetTickCount()};
std::atomic<bool> gStalled{false};
// The program of the running case (0: none).
std::atomic<DWORD> gProgramId{0};

// `form` is one of the windows' names, which live as long as the program.
void at(const char* step, std::string_view form = {}) {
    gForm = form.empty() ? "" : form.data();
    gStep = step;
    gStepSince = GetTickCount();
}

std::string where() {
    const std::string form = gForm.load();
    return std::string(gStep.load()) + (form.empty() ? "" : " (" + form + ")");
}

BOOL CALLBACK answers(HWND window, LPARAM answered) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != gProgramId.load()) return TRUE;
    DWORD_PTR result = 0;
    *reinterpret_cast<int*>(answered) =
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0 ? 1 : 0;
    return FALSE;
}

// A step that does not end within its limit and a few seconds more is a call the program never answers
// (an IAccessible call has no limit of its own): the watchdog says where the reader stood and ends the
// program, which fails the call, and the case goes on to fail where it stands. A run of the cases that
// has not ended 270 s after it began (its steps ending and the program answering, but too slowly) ends
// with where it stood, before CTest would stop it without a word.
std::atomic<DWORD> gRunBegan{GetTickCount()};

class RunStart : public ::testing::EmptyTestEventListener {
    void OnTestIterationStart(const ::testing::UnitTest&, int) override { gRunBegan = GetTickCount(); }
};

DWORD WINAPI watch(void*) {
    for (;;) {
        Sleep(250);
        const DWORD stuck = GetTickCount() - gStepSince.load();
        const bool late = GetTickCount() - gRunBegan.load() > 270000;
        if (stuck < stepLimitMs() + 10000 && !late) continue;
        int answered = -1;
        EnumWindows(answers, reinterpret_cast<LPARAM>(&answered));
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        say(std::string(late ? "the run has not ended after 270 s" : "a step has not ended after ") +
            (late ? "" : std::to_string(stuck / 1000) + " s") + " in " + (info != nullptr ? info->name() : "no case") +
            ", at: " + where() + "; the program " +
            (answered < 0 ? "shows no window" : answered ? "answers a sent message" : "does not answer a sent message"));
        gStalled = true;
        // Through a handle of its own: the case may close its handle to the program meanwhile.
        if (HANDLE program = OpenProcess(PROCESS_TERMINATE, FALSE, gProgramId.load())) {
            TerminateProcess(program, 1);
            CloseHandle(program);
        }
        if (late) TerminateProcess(GetCurrentProcess(), 3);
        // The program gone, the reader's call fails at once; a reader still held after that ends the run.
        const DWORD since = gStepSince.load();
        Sleep(10000);
        if (gStepSince.load() == since) {
            say("the reader is still held at: " + where() + "; the run ends");
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}

// One object as the reader gets it: the accessible that answers for it and its child id there.
struct Item {
    IAccessible* holder = nullptr;  // owned: released with the tree
    VARIANT id{};
    long role = 0, state = 0;
    long width = 0;  // on the screen, pixels
    std::string name, action;
    std::vector<Item> children;
};

void release(Item& item) {
    for (Item& child : item.children) release(child);
    if (item.id.vt == VT_I4 && item.id.lVal == CHILDID_SELF && item.holder != nullptr) item.holder->Release();
}

std::string stringOf(HRESULT result, BSTR text) {
    std::string out = result == S_OK ? narrow(text) : std::string();
    if (text != nullptr) SysFreeString(text);
    return out;
}

Item read(IAccessible* holder, VARIANT id, int depth) {
    at("reading an object's role, state, place, name and action");
    Item item;
    item.holder = holder;
    item.id = id;
    VARIANT role;
    VariantInit(&role);
    if (holder->get_accRole(id, &role) == S_OK && role.vt == VT_I4) item.role = role.lVal;
    VARIANT state;
    VariantInit(&state);
    if (holder->get_accState(id, &state) == S_OK && state.vt == VT_I4) item.state = state.lVal;
    long left = 0, top = 0, height = 0;
    holder->accLocation(&left, &top, &item.width, &height, id);
    BSTR text = nullptr;
    HRESULT answer = holder->get_accName(id, &text);
    item.name = stringOf(answer, text);
    text = nullptr;
    answer = holder->get_accDefaultAction(id, &text);
    item.action = stringOf(answer, text);
    if (id.vt != VT_I4 || id.lVal != CHILDID_SELF || depth > 8) return item;
    at("reading an object's children");
    long count = 0;
    if (holder->get_accChildCount(&count) != S_OK || count <= 0) return item;
    std::vector<VARIANT> kids(static_cast<std::size_t>(count));
    long got = 0;
    AccessibleChildren(holder, 0, count, kids.data(), &got);
    for (long i = 0; i < got; ++i) {
        VARIANT& kid = kids[static_cast<std::size_t>(i)];
        if (kid.vt == VT_DISPATCH && kid.pdispVal != nullptr) {
            IAccessible* child = nullptr;
            kid.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child));
            kid.pdispVal->Release();
            if (child != nullptr) {
                VARIANT self;
                self.vt = VT_I4;
                self.lVal = CHILDID_SELF;
                item.children.push_back(read(child, self, depth + 1));
            }
        } else if (kid.vt == VT_I4) {
            item.children.push_back(read(holder, kid, depth + 1));
        }
    }
    return item;
}

long roleFor(Kind kind) {
    switch (kind) {
        case Kind::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case Kind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
        case Kind::OptionButton: return ROLE_SYSTEM_RADIOBUTTON;
        case Kind::PictureBox: return ROLE_SYSTEM_GRAPHIC;
        case Kind::TextBox: return ROLE_SYSTEM_TEXT;
        case Kind::Label: return ROLE_SYSTEM_STATICTEXT;
        case Kind::Frame: return ROLE_SYSTEM_GROUPING;
    }
    return 0;
}

std::string roleText(long role) {
    wchar_t text[80] = L"";
    GetRoleTextW(static_cast<DWORD>(role), text, 80);
    return narrow(text);
}

// The order a reader meets a window's controls in, written from the windows' description: the tab
// order, a frame where Tab first enters it (at its own place when it holds nothing that takes the
// focus); "Frame1(" opens a frame's controls, ")" closes them. The option buttons lie on "Language
// Options" and are read as its group.
struct Reading {
    const char* window;
    std::vector<std::string> order;
};

const Reading kReadings[] = {
    {"Form1", {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Picture1"}},
    {"Form2",
     {"Label1", "Frame1(", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", ")", "Frame2(", "Label8",
      "Label9", "Label11", "Label10", ")", "Command1", "Command2", "Picture1", "Picture2", "Command3", "Frame3(",
      "Label12", "Label13", "Label14", "Label15", "Label16", ")", "Frame4(", ")", "Picture3"}},
    {"Form3", {"Command1", "Command2", "Picture1", "Text1"}},
    {"Form4",
     {"Command1", "Command2", "Picture1", "Frame1(", "Option1", "Option2", "Option3", "Option4", "Option5", "Option6",
      ")", "Frame2(", "Check1", "Check2", "Check3", ")", "Frame3(", "Command3", "Command4", ")"}},
    {"Form5", {"Text1", "Command1", "Picture1"}},
    {"Form6",
     {"Picture3", "Picture4", "Command1", "Command2", "Command3", "Command4", "Picture5", "Picture6", "Picture7",
      "Picture8", "Picture2", "Picture1"}},
};

// Compares what was read under a window or frame with the expected order from `at`, describing the
// first difference into `fault`.
bool readAs(const std::string& window, const std::vector<Item>& read, const std::vector<std::string>& order,
            std::size_t& at, std::string& fault) {
    for (const Item& item : read) {
        if (at >= order.size() || order[at] == ")") {
            fault = "\"" + item.name + "\" (" + roleText(item.role) + ") read where nothing more is expected";
            return false;
        }
        std::string name = order[at];
        const bool frame = !name.empty() && name.back() == '(';
        if (frame) name.pop_back();
        ++at;
        const ExpectedControl* expected = model::expectedControl(window, name);
        if (expected == nullptr) {
            fault = "the model has no " + name;
            return false;
        }
        if (item.role != roleFor(expected->kind)) {
            fault = name + " read as " + roleText(item.role) + " \"" + item.name + "\", expected " +
                    roleText(roleFor(expected->kind));
            return false;
        }
        const std::string title(model::expectedWindow(window).title);
        const bool nameOk = expected->caption ? item.name == *expected->caption
                                              : expected->kind == Kind::TextBox ? item.name == title : !item.name.empty();
        if (!nameOk) {
            fault = name + " read with the name \"" + item.name + "\"";
            return false;
        }
        if (frame) {
            if (!readAs(window, item.children, order, at, fault)) return false;
            if (at >= order.size() || order[at] != ")") {
                fault = "the frame " + name + " holds too few controls";
                return false;
            }
            ++at;
        } else if (!item.children.empty()) {
            fault = name + " holds controls of its own";
            return false;
        }
    }
    return true;
}

class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        static const HANDLE watchdog = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new RunStart);
            gRunBegan = GetTickCount();
            return CreateThread(nullptr, 0, watch, nullptr, 0, nullptr);
        }();
        (void)watchdog;
        at("starting the program");
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const char* program = std::getenv("ZODDLE_PROGRAM_PATH");
        std::wstring command = L"\"" + widen(program != nullptr ? program : ZODDLE_PROGRAM) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process_));
        gProgramId = process_.dwProcessId;
        at("waiting for the program to take input (WaitForInputIdle)");
        WaitForInputIdle(process_.hProcess, stepLimitMs());
        ASSERT_NE(shown("Form1"), nullptr) << "the main window did not come";
    }
    void TearDown() override {
        at("ending the program");
        gProgramId = 0;
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, stepLimitMs());
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        at("leaving the apartment (CoUninitialize)");
        CoUninitialize();
        at("between cases");
        if (gStalled.exchange(false)) ADD_FAILURE() << "a step never ended (see the watchdog's line above)";
    }

    // The program's own top-level window of that form (nullptr: none), and whether it is on the screen.
    HWND windowOf(std::string_view form, bool visible) const {
        const std::wstring title = widen(model::expectedWindow(form).title);
        for (HWND w = FindWindowW(nullptr, title.c_str()); w != nullptr; w = FindWindowExW(nullptr, w, nullptr, title.c_str())) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == process_.dwProcessId && (!visible || IsWindowVisible(w))) return w;
        }
        return nullptr;
    }

    bool programEnded() const {
        return process_.hProcess == nullptr || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
    }

    // The program's top-level window of that form, once it is on the screen (nullptr after the limit, or
    // at once when the program has ended). A window comes in answer to a press the program handles from
    // its queue; the program has handled what was in the queue once it answers two sent messages in
    // turn, and the look is made after that.
    HWND shown(std::string_view form) {
        at("waiting for the window", form);
        const DWORD start = GetTickCount();
        for (;;) {
            if (HWND w = windowOf(form, true)) return w;
            const DWORD waited = GetTickCount() - start;
            if (programEnded()) {
                ADD_FAILURE() << "the program has ended";
                return nullptr;
            }
            if (waited >= stepLimitMs()) return nullptr;
            settle(stepLimitMs() - waited);
        }
    }

    // Waits until the program has handled what is in its queue, for at most `limitMs`.
    void settle(DWORD limitMs) {
        const DWORD start = GetTickCount();
        HWND main = windowOf("Form1", false);
        DWORD_PTR result = 0;
        for (int round = 0; round < 2 && main != nullptr; ++round) {
            const DWORD waited = GetTickCount() - start;
            if (waited >= limitMs ||
                SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, limitMs - waited, &result) == 0)
                break;
        }
        // Nothing of the program's left to wait for: give the processor to it a moment all the same.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    void settle() { settle(stepLimitMs()); }

    // The window's accessible object as a reader asks for it, a program that does not answer the request
    // within the limit giving none: AccessibleObjectFromWindow would wait for the answer without end.
    static IAccessible* objectOf(HWND window) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_NORMAL,
                                stepLimitMs(), &answer) == 0 ||
            answer == 0)
            return nullptr;
        IAccessible* object = nullptr;
        if (ObjectFromLresult(static_cast<LRESULT>(answer), IID_IAccessible, 0, reinterpret_cast<void**>(&object)) != S_OK)
            return nullptr;
        return object;
    }

    Item tree(std::string_view form) {
        HWND window = shown(form);
        EXPECT_NE(window, nullptr) << form << " is not on the screen";
        if (window == nullptr) return {};
        at("asking for the window's object (WM_GETOBJECT)", form);
        IAccessible* root = objectOf(window);
        EXPECT_NE(root, nullptr) << form << " gave no accessible object";
        if (root == nullptr) return {};
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        Item whole = read(root, self, 0);
        at("having read the window", form);
        return whole;
    }

    // Finds the object of that role and name in the tree (nullptr: none).
    static Item* find(Item& item, long role, const std::string& name) {
        if (item.role == role && item.name == name) return &item;
        for (Item& child : item.children)
            if (Item* found = find(child, role, name)) return found;
        return nullptr;
    }

    // Does what the object offers, as a reader's user asks for it, and waits until the program has done it.
    void act(std::string_view form, long role, const std::string& name) {
        Item t = tree(form);
        Item* target = find(t, role, name);
        ASSERT_NE(target, nullptr) << "no " << roleText(role) << " \"" << name << "\" in " << form;
        ASSERT_FALSE(target->action.empty()) << "\"" << name << "\" offers nothing to do";
        at("asking for a control's action (accDoDefaultAction)", form);
        EXPECT_EQ(target->holder->accDoDefaultAction(target->id), S_OK);
        at("releasing the window's objects", form);
        release(t);
        at("letting the program handle the action", form);
        settle();
    }

    PROCESS_INFORMATION process_{};
};

// Each window's controls, opened with the actions the objects offer: in reading order, each with its
// role and its caption, the controls on a frame inside it.
TEST_F(ScreenReader, ReadsEveryWindowsControlsInOrderWithTheirRolesAndNames) {
    // The road to each window, as (window, button) presses from the main window, each button found by the
    // caption the model gives it.
    const struct {
        const char* form;
        std::vector<std::pair<const char*, const char*>> road;
        std::vector<std::pair<const char*, const char*>> back;
    } windows[] = {
        {"Form1", {}, {}},
        {"Form4", {{"Form1", "Command6"}}, {{"Form4", "Command2"}}},
        {"Form3", {{"Form1", "Command3"}}, {{"Form3", "Command1"}}},
        {"Form2", {{"Form1", "Command4"}}, {}},
        {"Form5", {{"Form2", "Command3"}}, {{"Form5", "Command1"}, {"Form2", "Command1"}}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.form);
        for (const auto& [form, button] : w.road) act(form, ROLE_SYSTEM_PUSHBUTTON, captionOf(form, button));
        Item t = tree(w.form);
        EXPECT_EQ(t.role, ROLE_SYSTEM_CLIENT);
        EXPECT_EQ(t.name, std::string(model::expectedWindow(w.form).title));
        EXPECT_EQ(t.state & STATE_SYSTEM_UNAVAILABLE, 0) << "the window opened takes input";
        for (const Reading& r : kReadings) {
            if (std::string_view(r.window) != w.form) continue;
            std::size_t at = 0;
            std::string fault;
            EXPECT_TRUE(readAs(w.form, t.children, r.order, at, fault) && at == r.order.size())
                << (fault.empty() ? "too few controls read" : fault);
        }
        release(t);
        for (const auto& [form, button] : w.back) act(form, ROLE_SYSTEM_PUSHBUTTON, captionOf(form, button));
    }
}

// "Language Options, English, 1 of 6": the group's name, the option, its place among the group's options;
// the checks as the user left them, and the window below an open one read as taking no input.
TEST_F(ScreenReader, ReadsTheLanguageGroupTheChecksAndTheDisabledOwner) {
    act("Form1", ROLE_SYSTEM_PUSHBUTTON, captionOf("Form1", "Command6"));
    Item t = tree("Form4");
    Item* group = find(t, ROLE_SYSTEM_GROUPING, captionOf("Form4", "Frame1"));
    ASSERT_NE(group, nullptr);
    std::vector<std::string> options;
    for (const Item& child : group->children)
        if (child.role == ROLE_SYSTEM_RADIOBUTTON) options.push_back(child.name);
    std::vector<std::string> expected;  // the option buttons' captions in the model's tab order
    for (std::string_view control : model::tabOrder("Form4"))
        if (model::kindOf("Form4", control) == Kind::OptionButton) expected.push_back(captionOf("Form4", control));
    EXPECT_EQ(options, expected);
    ASSERT_FALSE(group->children.empty());
    EXPECT_NE(group->children[0].state & STATE_SYSTEM_CHECKED, 0) << "English is chosen";
    EXPECT_EQ(group->children[1].state & STATE_SYSTEM_CHECKED, 0);
    Item* work = find(t, ROLE_SYSTEM_CHECKBUTTON, captionOf("Form4", "Check2"));
    ASSERT_NE(work, nullptr);
    EXPECT_NE(work->state & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(work->action, "Uncheck");
    Item* ok = find(t, ROLE_SYSTEM_PUSHBUTTON, captionOf("Form4", "Command1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_NE(ok->state & STATE_SYSTEM_DEFAULT, 0);
    release(t);
    // Spanish chosen by its action: the check moves within the group.
    act("Form4", ROLE_SYSTEM_RADIOBUTTON, captionOf("Form4", "Option2"));
    t = tree("Form4");
    group = find(t, ROLE_SYSTEM_GROUPING, captionOf("Form4", "Frame1"));
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->children.size(), 2u);
    EXPECT_EQ(group->children[0].state & STATE_SYSTEM_CHECKED, 0);
    EXPECT_NE(group->children[1].state & STATE_SYSTEM_CHECKED, 0);
    release(t);
    // The main window below takes no input: neither it nor its buttons, which offer nothing to do.
    Item main = tree("Form1");
    EXPECT_NE(main.state & STATE_SYSTEM_UNAVAILABLE, 0);
    Item* quit = find(main, ROLE_SYSTEM_PUSHBUTTON, captionOf("Form1", "Command2"));
    ASSERT_NE(quit, nullptr);
    EXPECT_NE(quit->state & STATE_SYSTEM_UNAVAILABLE, 0);
    EXPECT_EQ(quit->action, "");
    release(main);
}

// The Help window's corner picture offers what the mouse does there, a double-click, and not the prize
// it may lead to; taken with "Extended Dorl 2.0" checked it opens the Prize window, as the mouse's does.
TEST_F(ScreenReader, TheHelpPictureOffersADoubleClickThatFindsThePrize) {
    act("Form1", ROLE_SYSTEM_PUSHBUTTON, captionOf("Form1", "Command3"));
    Item t = tree("Form3");
    std::vector<const Item*> pictures;
    for (const Item& child : t.children)
        if (child.role == ROLE_SYSTEM_GRAPHIC) pictures.push_back(&child);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->action, "Double-click");
    release(t);
    // The main window's picture answers no double-click: it offers nothing.
    Item main = tree("Form1");
    for (const Item& child : main.children)
        if (child.role == ROLE_SYSTEM_GRAPHIC) EXPECT_EQ(child.action, "");
    release(main);
    act("Form3", ROLE_SYSTEM_PUSHBUTTON, captionOf("Form3", "Command1"));
    act("Form1", ROLE_SYSTEM_PUSHBUTTON, captionOf("Form1", "Command6"));
    act("Form4", ROLE_SYSTEM_CHECKBUTTON, captionOf("Form4", "Check1"));
    act("Form4", ROLE_SYSTEM_PUSHBUTTON, captionOf("Form4", "Command2"));
    act("Form1", ROLE_SYSTEM_PUSHBUTTON, captionOf("Form1", "Command3"));
    t = tree("Form3");
    Item* corner = nullptr;
    for (Item& child : t.children)
        if (child.role == ROLE_SYSTEM_GRAPHIC) corner = &child;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->holder->accDoDefaultAction(corner->id), S_OK);
    release(t);
    settle();
    EXPECT_NE(shown("Form6"), nullptr) << "the Prize window did not come";
}

// The About window's two corner pictures share one place: only the one on top is on the screen and offers
// its double-click.
TEST_F(ScreenReader, OnlyTheAboutPictureOnTopOffersItsDoubleClick) {
    act("Form1", ROLE_SYSTEM_PUSHBUTTON, captionOf("Form1", "Command4"));
    Item t = tree("Form2");
    int offered = 0, onScreen = 0, corner = 0;
    for (const Item& child : t.children) {
        if (child.role != ROLE_SYSTEM_GRAPHIC) continue;
        // The corner pictures are the small ones; the portrait is larger.
        if (child.width != model::pixels(model::expectedControl("Form2", "Picture1")->width)) continue;
        ++corner;
        if ((child.state & (STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE)) == 0) ++onScreen;
        if (!child.action.empty()) ++offered;
    }
    release(t);
    EXPECT_EQ(onScreen, 1);
    EXPECT_EQ(offered, 1);
}

// The program ended through a reader that goes on reading the objects it holds: each call returns (a
// failure, once the program is gone) instead of waiting on it, and the program ends as Quit ends it,
// the reader's objects no hold on it.
TEST_F(ScreenReader, EndsUnderAReaderThatGoesOnReadingWithoutHoldingItOrHoldingTheReader) {
    Item t = tree("Form1");
    Item* quit = find(t, ROLE_SYSTEM_PUSHBUTTON, "Quit");
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(t.holder, nullptr);
    at("asking for a control's action (accDoDefaultAction)", "Form1");
    EXPECT_EQ(quit->holder->accDoDefaultAction(quit->id), S_OK);
    bool answered = true;
    const DWORD start = GetTickCount();
    while (answered && GetTickCount() - start < stepLimitMs()) {
        at("reading the window while the program ends", "Form1");
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        answered = t.holder->get_accName(self, &name) == S_OK;
        if (name != nullptr) SysFreeString(name);
        VARIANT child;
        child.vt = VT_I4;
        child.lVal = 1;
        VARIANT state;
        VariantInit(&state);
        answered = t.holder->get_accState(child, &state) == S_OK && answered;
    }
    EXPECT_FALSE(answered) << "the objects still answer " << stepLimitMs() / 1000 << " s after Quit";
    at("waiting for the program to end", "Form1");
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, stepLimitMs()), WAIT_OBJECT_0) << "the program did not end";
    DWORD code = 1;
    GetExitCodeProcess(process_.hProcess, &code);
    EXPECT_EQ(code, 0u) << "the program did not end as Quit ends it";
    at("releasing the window's objects", "Form1");
    release(t);
}

}  // namespace
}  // namespace zoddle::testing
