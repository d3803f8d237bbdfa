// Where Windows' own controls and dialog conventions would go against the program's rules: each case
// is a trap a Win32 build falls into unless it avoids it on purpose.
#include <windows.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/driver/win32/screen_capture.h"
#include "tests/driver/win32/win32_driver.h"
#include "tests/model/expected_view.h"
#include "toolkit/picture_table.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/controls.h"
#include "windows/texts.h"

namespace zoddle::testing {
namespace {

// Keys in a multi-line text box: the edit control would close its window on Escape, insert a tab on
// Tab and a line break on Enter even when read-only, unless the window takes those keys first.
struct KeyInText {
    const char* name;
    const char* window;  // Form3 (editable help) or Form5 (locked read-me)
    Key key;
    std::string_view before;
    std::string added;   // what the key adds where the caret starts, at the beginning
    bool focusStays;
};

class KeysInText : public ::testing::TestWithParam<KeyInText> {};

TEST_P(KeysInText, DoWhatTheProgramSaysAndNotWhatTheEditControlWould) {
    Driver& d = driver();
    const KeyInText& c = GetParam();
    openByClicking(d, c.window);
    // Into the text by keyboard, so the caret stays at the start (focus by Tab selects nothing either).
    if (d.focused(c.window) != "Text1") d.press(c.window, Key::ShiftTab);
    ASSERT_EQ(d.focused(c.window), "Text1");
    d.press(c.window, c.key);
    EXPECT_TRUE(d.visible(c.window));
    EXPECT_FALSE(d.enabled("Form1"));
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.text(c.window, "Text1"), c.added + std::string(c.before));
    EXPECT_EQ(d.focused(c.window) == "Text1", c.focusStays);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, KeysInText,
    ::testing::Values(KeyInText{"EscapeInHelp", "Form3", Key::Escape, kHelpText, "", true},
                      KeyInText{"EnterInHelp", "Form3", Key::Enter, kHelpText, "\r\n", true},
                      KeyInText{"TabInHelp", "Form3", Key::Tab, kHelpText, "", false},
                      KeyInText{"EscapeInReadme", "Form5", Key::Escape, kReadmeDocument, "", true},
                      KeyInText{"EnterInReadme", "Form5", Key::Enter, kReadmeDocument, "", true}),
    byCaseName);

TEST(Win32, AButtonFocusedByAClickDoesNotBecomeTheDefaultButton) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Command3");  // Register: a box, dismissed; the focus stays on the button
    ASSERT_EQ(d.messageBoxes().size(), 1u);
    ASSERT_EQ(d.focused("Form4"), "Command3");
    d.press("Form4", Key::ShiftTab);
    ASSERT_EQ(d.focused("Form4"), "Check3");
    // Enter away from a push button clicks the Default button, OK, not the button clicked last.
    d.press("Form4", Key::Enter);
    EXPECT_EQ(d.messageBoxes().size(), 1u);
    EXPECT_FALSE(d.visible("Form4"));
    EXPECT_TRUE(d.enabled("Form1"));
}

// The main window while Options is open, with Program Work unchecked: any key that reached its focused
// button (Options) would end the program.
class KeyToDisabledWindow : public ::testing::TestWithParam<Key> {};

TEST_P(KeyToDisabledWindow, DoesNothing) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Check2");
    ASSERT_FALSE(d.enabled("Form1"));
    ASSERT_EQ(d.focused("Form1"), "Command6");
    d.press("Form1", GetParam());
    d.type("Form1", " x");
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.focused("Form1"), "Command6");
    EXPECT_TRUE(d.visible("Form4"));
    EXPECT_EQ(d.value("Form4", "Check2"), 0);
}

INSTANTIATE_TEST_SUITE_P(Win32, KeyToDisabledWindow,
                         ::testing::Values(Key::Enter, Key::Space, Key::Tab, Key::ShiftTab, Key::Right, Key::Escape),
                         byCaseName);

TEST(Win32, EndingTheProgramInAHandlerStopsThatHandlerAndLeavesTheProcessRunning) {
    Driver& d = freshRun();
    turnProgramWorkOffAndCancel(d);
    // Help: the Program Work rule ends the program; disabling Form1 and opening Help never happen.
    openHelp(d);
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.exists("Form3"));
    EXPECT_TRUE(d.enabled("Form1"));
    EXPECT_FALSE(d.visible("Form1"));
    // This process is still here and can start the program again.
    d.start();
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(d.visible("Form1"));
}

// Alt+F4 reaches the focused control as WM_SYSKEYDOWN; the window closes the close-box way (Options:
// as Cancel), stays one instance, and a disabled window ignores it.
struct AltF4 {
    const char* name;
    bool optionsOpen;  // Alt+F4 goes to the Options window; otherwise to the main window behind it
};

class AltF4Closes : public ::testing::TestWithParam<AltF4> {};

void pressAltF4(HWND target) {
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE held[256];
    std::copy(std::begin(saved), std::end(saved), held);
    held[VK_MENU] = held[VK_LMENU] = 0x80;
    SetKeyboardState(held);
    const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_F4, 0)) << 16) | (1 << 29);  // Alt is down
    PostMessageW(target, WM_SYSKEYDOWN, VK_F4, down);
    PostMessageW(target, WM_SYSKEYUP, VK_F4, down | (1 << 30) | static_cast<LPARAM>(0x80000000u));
    win32_driver::Win32Driver::settle();
    SetKeyboardState(saved);
}

HWND focusedControlOf(const char* window);

TEST_P(AltF4Closes, TheWindowTheCloseBoxWayUnlessItIsDisabled) {
    Driver& d = freshRun();
    openOptions(d);
    d.click("Form4", "Option3");
    ASSERT_EQ(d.focused("Form4"), "Option3");
    pressAltF4(focusedControlOf(GetParam().optionsOpen ? "Form4" : "Form1"));
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.visible("Form4"), !GetParam().optionsOpen);
    EXPECT_EQ(d.enabled("Form1"), GetParam().optionsOpen);
    // The same instance, with the choice kept.
    EXPECT_EQ(d.value("Form4", "Option3"), -1);
}

INSTANTIATE_TEST_SUITE_P(Win32, AltF4Closes,
                         ::testing::Values(AltF4{"OnOptions", true}, AltF4{"OnTheDisabledMainWindow", false}),
                         byCaseName);

BOOL CALLBACK collectProgramWindows(HWND window, LPARAM windows) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"ZoddleWindow") reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

BOOL CALLBACK collectChildren(HWND child, LPARAM children) {
    reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
    return TRUE;
}

// The program's windows in this process, shown or not.
std::vector<HWND> programWindowHandles() {
    std::vector<HWND> tops;
    EnumThreadWindows(GetCurrentThreadId(), collectProgramWindows, reinterpret_cast<LPARAM>(&tops));
    return tops;
}

// The window's handle: the program's window whose title is the window's caption as the driver reads it
// (the shown one, should a hidden window have the same title).
HWND handleOf(std::string_view window) {
    const std::string caption = driver().caption(window);
    HWND found = nullptr;
    for (HWND top : programWindowHandles()) {
        wchar_t title[128] = {};
        GetWindowTextW(top, title, 128);
        if (win32::narrow(title) != caption) continue;
        if (IsWindowVisible(top)) return top;
        found = top;
    }
    return found;
}

// A window's title as the model gives it: how a process of its own finds the program's windows.
std::wstring titleOf(std::string_view window) {
    return win32::widen(model::expectedWindow(window).title);
}

// The identifier of a control's native window: controls are numbered per window, in the table's order.
int controlId(std::string_view window, std::string_view control) {
    const WindowRegistry& windows = programWindows();
    return win32::kFirstControlId + windows.controlIndex(windows.slotOf(window), control);
}

// The native control the driver reports as focused in the window.
HWND focusedControlOf(const char* window) {
    HWND top = handleOf(window);
    return top == nullptr ? nullptr : GetDlgItem(top, controlId(window, driver().focused(window)));
}

TEST(Win32, NoControlHasTheIdentifierOfOkOrCancel) {
    Driver& d = driver();
    for (std::string_view window : kAllWindows) {
        openByClicking(d, window);
        const std::vector<HWND> windows = programWindowHandles();
        ASSERT_FALSE(windows.empty());
        for (HWND top : windows) {
            std::vector<HWND> children;
            EnumChildWindows(top, collectChildren, reinterpret_cast<LPARAM>(&children));
            for (HWND child : children) {
                const int id = GetDlgCtrlID(child);
                EXPECT_NE(id, IDOK) << window;
                EXPECT_NE(id, IDCANCEL) << window;
            }
        }
    }
}

// Overlapping controls show the one listed earlier in the model on top, and whatever a frame holds lies
// above the frame: the order of the window's children from the top, read back from Windows, checked pair
// by pair.
TEST(Win32, ControlsAreStackedEarlierAboveLaterAndAFramesContentsAboveIt) {
    Driver& d = driver();
    for (std::string_view window : kAllWindows) {
        SCOPED_TRACE(std::string(window));
        openByClicking(d, window);
        HWND top = handleOf(window);
        ASSERT_NE(top, nullptr);
        // How many of the window's children lie above each one, by its identifier.
        std::map<int, int> depthOf;
        int depth = 0;
        for (HWND child = GetWindow(top, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT), ++depth)
            depthOf[GetDlgCtrlID(child)] = depth;
        const std::vector<model::ExpectedControl>& controls = model::expectedWindow(window).controls;
        std::vector<int> height;
        for (const model::ExpectedControl& control : controls) {
            const auto found = depthOf.find(controlId(window, control.name));
            ASSERT_NE(found, depthOf.end()) << control.name << " is not a child of its window";
            height.push_back(found->second);
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const model::ExpectedControl& a = controls[i];
            for (std::size_t j = 0; j < controls.size(); ++j) {
                const model::ExpectedControl& b = controls[j];
                if (j > i && a.container == b.container) {
                    EXPECT_LT(height[i], height[j]) << a.name << " should lie above " << b.name;
                }
                if (b.name == a.container) {
                    EXPECT_LT(height[i], height[j]) << a.name << " should lie above its frame " << a.container;
                }
            }
        }
    }
}

// The icon of a given width from the program's icon group, straight from the resources: the group's
// directory names each image's size and resource number.
HICON iconImageOfGroup(int group, int width) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(group), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (found == nullptr) return nullptr;
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const int count = directory[4] | (directory[5] << 8);
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = directory + 6 + 14 * i;  // GRPICONDIRENTRY: width first, resource number last
        if ((entry[0] == 0 ? 256 : entry[0]) != width) continue;
        HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry[12] | (entry[13] << 8)), MAKEINTRESOURCEW(3));
        if (image == nullptr) return nullptr;
        auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(module, image)));
        return CreateIconFromResourceEx(bytes, SizeofResource(module, image), TRUE, 0x00030000, width, width, 0);
    }
    return nullptr;
}

// An icon drawn at size x size over a magenta ground, as 0x00RRGGBB values, top row first.
std::vector<std::uint32_t> drawnIcon(HICON icon, int size) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, size, size};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> out(pixels, pixels + static_cast<std::ptrdiff_t>(size) * size);
    for (std::uint32_t& pixel : out) pixel &= 0x00FFFFFFu;
    SelectObject(dc, old);
    DeleteObject(magenta);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

// The title bar and the taskbar button show the small icon: the logo drawn for 16 pixels, not the 32
// pixel one shrunk; the big icon (task switcher) stays the 32 pixel AppIcon.
TEST(Win32, EveryWindowShowsTheIconDrawnForEachSize) {
    Driver& d = driver();
    const int small = GetSystemMetrics(SM_CXSMICON);
    ASSERT_EQ(small, 16) << "the system's small icons are not 16 pixels wide";
    const int appIcon = pictureRow(Picture::AppIcon)->resourceId;
    HICON drawnFor16 = iconImageOfGroup(appIcon, 16);
    HICON drawnFor32 = iconImageOfGroup(appIcon, 32);
    ASSERT_NE(drawnFor16, nullptr) << "the application icon has no 16 x 16 image";
    ASSERT_NE(drawnFor32, nullptr) << "the application icon has no 32 x 32 image";
    const std::vector<std::uint32_t> crisp = drawnIcon(drawnFor16, 16);
    // What a shrunk 32 pixel image looks like, so that the two cannot be mistaken for each other.
    ASSERT_NE(drawnIcon(drawnFor32, 16), crisp);
    const std::vector<std::uint32_t> large = drawnIcon(drawnFor32, 32);

    for (std::string_view window : kAllWindows) {
        SCOPED_TRACE(std::string(window));
        openByClicking(d, window);
        HWND handle = handleOf(window);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(IsWindowVisible(handle));
        // What the window shows: its own icons, or else its class's.
        auto smallIcon = reinterpret_cast<HICON>(SendMessageW(handle, WM_GETICON, ICON_SMALL, 0));
        if (smallIcon == nullptr) smallIcon = reinterpret_cast<HICON>(GetClassLongPtrW(handle, GCLP_HICONSM));
        auto bigIcon = reinterpret_cast<HICON>(SendMessageW(handle, WM_GETICON, ICON_BIG, 0));
        if (bigIcon == nullptr) bigIcon = reinterpret_cast<HICON>(GetClassLongPtrW(handle, GCLP_HICON));
        ASSERT_NE(smallIcon, nullptr);
        ASSERT_NE(bigIcon, nullptr);
        EXPECT_EQ(drawnIcon(smallIcon, 16), crisp) << "the small icon is not the image drawn for 16 pixels";
        EXPECT_EQ(drawnIcon(bigIcon, 32), large) << "the big icon is not the 32 pixel AppIcon";
    }
    DestroyIcon(drawnFor16);
    DestroyIcon(drawnFor32);
}

// How long another process may take to show what a step waits for before the step counts as failed: on
// a busy machine the start of a Wine process alone can take seconds. Only a failing step waits this long.
constexpr DWORD kOtherProcessLimit = 60000;

// The real program in a process of its own, worked from this one the way another program or the taskbar
// can: messages posted to its windows, found by their titles.
class OtherProcess {
public:
    OtherProcess() {
        std::wstring command = L"\"" + win32::widen(ZODDLE_PROGRAM) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != 0;
    }
    ~OtherProcess() {
        if (!started_) return;
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, kOtherProcessLimit);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool started() const { return started_; }
    // Whether its main window came up: the process has made its windows and waits for input.
    bool up() const {
        if (!started_) return false;
        WaitForInputIdle(process_.hProcess, kOtherProcessLimit);
        return waitFor([&] { return shown(titleOf("Form1")); });
    }
    bool running() const { return started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    // Its exit code once it has ended by itself, waiting for that up to `milliseconds`; none while it runs.
    std::optional<DWORD> exitCode(DWORD milliseconds) const {
        if (!started_ || WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        if (!GetExitCodeProcess(process_.hProcess, &code)) return std::nullopt;
        return code;
    }

    // The program's top-level window with this title (shown or not), or the message box when the class
    // is the dialog class.
    HWND window(const std::wstring& title, const wchar_t* className = L"ZoddleWindow") const {
        Search search{process_.dwProcessId, title, className, nullptr};
        EnumWindows(find, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    bool shown(const std::wstring& title) const {
        HWND w = window(title);
        return w != nullptr && IsWindowVisible(w);
    }
    bool enabled(const std::wstring& title) const {
        HWND w = window(title);
        return w != nullptr && IsWindowEnabled(w);
    }
    HWND messageBox() const {
        HWND box = window(L"", L"#32770");
        return box != nullptr && IsWindowVisible(box) ? box : nullptr;
    }

    // The native window of a control of `form`, the window with this title.
    HWND controlHandle(const std::wstring& title, const char* form, const char* control) const {
        return GetDlgItem(window(title), controlId(form, control));
    }

    // A click on a control of the window, as the mouse would send it; waits until until() holds.
    bool click(const std::wstring& title, const char* form, const char* control, const std::function<bool()>& until) {
        HWND button = controlHandle(title, form, control);
        if (button == nullptr) return false;
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        return waitFor(until);
    }

    // Until the condition on the other process's windows holds, looked at again every few milliseconds
    // (its windows change without telling this process); the limit only bounds a failure.
    static bool waitFor(const std::function<bool()>& condition, DWORD limit = kOtherProcessLimit) {
        const DWORD began = GetTickCount();
        while (!condition()) {
            if (GetTickCount() - began >= limit) return condition();
            Sleep(5);
        }
        return true;
    }

    // Returns once the program has handled every message posted to its windows before the call, and
    // whatever those posted in turn, a few deep: a message sent to another thread's window is handled at
    // that thread's next look at its queue, before any posted message, so each sent message that comes
    // back means one more turn of the program's loop. False when the program no longer answers (its
    // window or its thread is gone).
    bool caughtUp() const {
        HWND main = window(titleOf("Form1"));
        if (main == nullptr) return false;
        for (int turn = 0; turn < 4; ++turn) {
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kOtherProcessLimit, &result) == 0) return false;
        }
        return true;
    }

private:
    struct Search {
        DWORD process;
        std::wstring title;
        const wchar_t* className;
        HWND found;
    };
    static BOOL CALLBACK find(HWND window, LPARAM parameter) {
        auto* search = reinterpret_cast<Search*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[64] = {}, title[128] = {};
        GetClassNameW(window, name, 64);
        GetWindowTextW(window, title, 128);
        if (process != search->process || std::wstring(name) != search->className) return TRUE;
        if (!search->title.empty() && title != search->title) return TRUE;
        search->found = window;
        return FALSE;
    }

    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

// The real program, in a process of its own: ways out that must end it with exit code 0, not with a
// crash (an exception that crossed the system's frames) and not by hanging in its loop.
struct WayOut {
    const char* name;
    void (*act)(HWND form1, HWND quit);
};

class ProgramProcess : public ::testing::TestWithParam<WayOut> {};

TEST_P(ProgramProcess, EndsWithExitCodeZero) {
    OtherProcess program;
    ASSERT_TRUE(program.started()) << ZODDLE_PROGRAM;
    ASSERT_TRUE(program.up()) << "the main window never showed";
    GetParam().act(program.window(titleOf("Form1")), program.controlHandle(titleOf("Form1"), "Form1", "Command2"));
    const std::optional<DWORD> exitCode = program.exitCode(kOtherProcessLimit);
    ASSERT_TRUE(exitCode.has_value()) << "still running";
    EXPECT_EQ(*exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, ProgramProcess,
    ::testing::Values(WayOut{"Quit",
                             [](HWND, HWND quit) {
                                 PostMessageW(quit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                                 PostMessageW(quit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
                             }},
                      WayOut{"CloseBox", [](HWND form1, HWND) { PostMessageW(form1, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    byCaseName);

// A disabled or hidden window takes no input of any kind: a close request sent to it by another program
// (or the taskbar) does nothing, whether it comes as WM_CLOSE or as the system menu's Close.
struct CloseRequest {
    const char* name;
    bool (*open)(OtherProcess&);  // brings the program to the state of the case
    const char* target;           // the window the request is sent to
    bool systemMenu;              // WM_SYSCOMMAND SC_CLOSE instead of WM_CLOSE
    std::vector<const char*> shownAfter;  // the windows still shown afterwards (the target among them
                                           // unless it was hidden)
    bool boxAfter;                           // a message box still up
};

bool openOptions(OtherProcess& p) {
    return p.click(titleOf("Form1"), "Form1", "Command6", [&] { return p.shown(titleOf("Form4")) && !p.enabled(titleOf("Form1")); });
}
bool openAbout(OtherProcess& p) {
    return p.click(titleOf("Form1"), "Form1", "Command4", [&] { return p.shown(titleOf("Form2")) && !p.enabled(titleOf("Form1")); });
}
bool openReadme(OtherProcess& p) {
    return openAbout(p) && p.click(titleOf("Form2"), "Form2", "Command3",
                                   [&] { return p.shown(titleOf("Form5")) && !p.enabled(titleOf("Form2")); });
}
bool openMessageBox(OtherProcess& p) {
    // Register...: a box, task-modal, so every window of the program is disabled while it is up.
    return openOptions(p) &&
           p.click(titleOf("Form4"), "Form4", "Command3", [&] { return p.messageBox() != nullptr && !p.enabled(titleOf("Form4")); });
}
bool openAboutFromHelp(OtherProcess& p) {
    // Help goes at the end of its handler, once About is up: wait for both.
    return p.click(titleOf("Form1"), "Form1", "Command3", [&] { return p.shown(titleOf("Form3")); }) &&
           p.click(titleOf("Form3"), "Form3", "Command2",
                   [&] { return p.shown(titleOf("Form2")) && !p.shown(titleOf("Form3")); });
}

class CloseRequestToAWindowThatTakesNoInput : public ::testing::TestWithParam<CloseRequest> {};

TEST_P(CloseRequestToAWindowThatTakesNoInput, DoesNothing) {
    const CloseRequest& c = GetParam();
    OtherProcess program;
    ASSERT_TRUE(program.up()) << "the main window never showed";
    ASSERT_TRUE(c.open(program)) << "the windows of the case did not come up";
    HWND target = program.window(titleOf(c.target));
    ASSERT_NE(target, nullptr);
    const bool wasEnabled = IsWindowEnabled(target), wasShown = IsWindowVisible(target);
    ASSERT_TRUE(!wasEnabled || !wasShown) << "the case's window takes input";
    ASSERT_EQ(program.messageBox() != nullptr, c.boxAfter);
    if (c.systemMenu) PostMessageW(target, WM_SYSCOMMAND, SC_CLOSE, 0);
    else PostMessageW(target, WM_CLOSE, 0, 0);
    // Whatever the program does with it, it has done once it has handled it.
    ASSERT_TRUE(program.caughtUp()) << "the program stopped answering";
    ASSERT_TRUE(program.running()) << "the program ended";
    for (const char* window : c.shownAfter) EXPECT_TRUE(program.shown(titleOf(window))) << window;
    EXPECT_EQ(program.messageBox() != nullptr, c.boxAfter);
    EXPECT_FALSE(program.enabled(titleOf("Form1"))) << "the main window was enabled";
    EXPECT_EQ(program.enabled(titleOf(c.target)), wasEnabled);
    EXPECT_EQ(program.shown(titleOf(c.target)), wasShown);
}

INSTANTIATE_TEST_SUITE_P(
    Win32, CloseRequestToAWindowThatTakesNoInput,
    ::testing::Values(
        CloseRequest{"MainWhileOptions", openOptions, "Form1", false, {"Form1", "Form4"}, false},
        CloseRequest{"MainWhileOptionsBySystemMenu", openOptions, "Form1", true, {"Form1", "Form4"}, false},
        CloseRequest{"MainWhileAbout", openAbout, "Form1", false, {"Form1", "Form2"}, false},
        CloseRequest{"AboutWhileReadme", openReadme, "Form2", false, {"Form2", "Form5"}, false},
        CloseRequest{"AboutWhileReadmeBySystemMenu", openReadme, "Form2", true,
                     {"Form2", "Form5"}, false},
        CloseRequest{"MainWhileReadme", openReadme, "Form1", false, {"Form1", "Form2", "Form5"}, false},
        CloseRequest{"MainWhileAMessageBox", openMessageBox, "Form1", false, {"Form1", "Form4"}, true},
        CloseRequest{"OptionsWhileAMessageBox", openMessageBox, "Form4", false, {"Form1", "Form4"}, true},
        CloseRequest{"OptionsWhileAMessageBoxBySystemMenu", openMessageBox, "Form4", true,
                     {"Form1", "Form4"}, true},
        // Help was left for About: its close handler would enable the main window behind About.
        CloseRequest{"HiddenHelpWhileAbout", openAboutFromHelp, "Form3", false,
                     {"Form1", "Form2"}, false}),
    byCaseName);

// After a refused close request the windows' rules still hold: Readme's OK enables About again, and
// About's OK the main window.
TEST(Win32, WindowsKeepTheirRulesAfterACloseRequestWhileDisabled) {
    OtherProcess program;
    ASSERT_TRUE(program.up()) << "the main window never showed";
    ASSERT_TRUE(openReadme(program));
    PostMessageW(program.window(titleOf("Form2")), WM_CLOSE, 0, 0);
    PostMessageW(program.window(titleOf("Form1")), WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.caughtUp()) << "the program stopped answering";
    ASSERT_TRUE(program.running());
    EXPECT_TRUE(program.click(titleOf("Form5"), "Form5", "Command1",
                              [&] { return !program.shown(titleOf("Form5")) && program.enabled(titleOf("Form2")); }));
    EXPECT_TRUE(program.shown(titleOf("Form2")));
    EXPECT_FALSE(program.enabled(titleOf("Form1")));
    EXPECT_TRUE(program.click(titleOf("Form2"), "Form2", "Command1",
                              [&] { return !program.shown(titleOf("Form2")) && program.enabled(titleOf("Form1")); }));
    // And the main window's close box, now that it is enabled, ends the program. Without a window manager
    // (as here) Wine waits up to 2 s for the withdrawal of each active window it unmaps.
    PostMessageW(program.window(titleOf("Form1")), WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.exitCode(kOtherProcessLimit).has_value()) << "still running";
}

}  // namespace
}  // namespace zoddle::testing

namespace zoddle::testing {
namespace {

// The mouse at a point of the screen, through the system's input; `time` stamps the event (0: now). The
// system tells a double-click from two clicks by the stamps, so that stamped clicks are one double-click
// however long this process waits between them on a busy machine.
void mouseAt(POINT at, DWORD flags, DWORD time = 0) {
    INPUT input{};
    input.mi.time = time;
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((at.x * 65536 + GetSystemMetrics(SM_CXSCREEN) / 2) / GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = static_cast<LONG>((at.y * 65536 + GetSystemMetrics(SM_CYSCREEN) / 2) / GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
}

// The About window, opened, and the screen rectangle of its corner picture that shows at first.
void openAboutsCorner(Driver& d, HWND& picture, RECT& box) {
    openByClicking(d, "Form2");
    ASSERT_TRUE(d.visible("Form2", "Picture2"));
    HWND about = handleOf("Form2");
    ASSERT_NE(about, nullptr);
    picture = GetDlgItem(about, controlId("Form2", "Picture2"));
    ASSERT_NE(picture, nullptr);
    GetWindowRect(picture, &box);
}

// A picture box is its whole rectangle to the mouse: a double-click on its sunken border, through the
// system's own input and hit-testing, swaps the About window's corner pictures as one in its inside does.
TEST(Win32, ADoubleClickOnAPictureBoxBorderIsTheBoxs) {
    Driver& d = driver();
    HWND picture = nullptr;
    RECT box{};
    ASSERT_NO_FATAL_FAILURE(openAboutsCorner(d, picture, box));
    const POINT onBorder{box.left + 1, (box.top + box.bottom) / 2};  // in the border, left of the inside
    ASSERT_EQ(WindowFromPoint(onBorder), picture);
    ASSERT_GT(GetDoubleClickTime(), 100u);
    const DWORD now = GetTickCount();
    mouseAt(onBorder, 0, now);
    win32_driver::Win32Driver::settle();
    // Two clicks 100 ms apart, each held for 10 ms: well inside the double-click time.
    for (DWORD press = 0; press < 2; ++press) {
        mouseAt(onBorder, MOUSEEVENTF_LEFTDOWN, now + 100 * (press + 1));
        mouseAt(onBorder, MOUSEEVENTF_LEFTUP, now + 100 * (press + 1) + 10);
        win32_driver::Win32Driver::settle();
    }
    EXPECT_TRUE(d.visible("Form2", "Picture1"));
    EXPECT_FALSE(d.visible("Form2", "Picture2"));
    // The pointer goes back to a corner of the screen, out of every window's way.
    mouseAt(POINT{0, 0}, 0);
    win32_driver::Win32Driver::settle();
}

// Through the system's input too, only the left button double-clicks: the right button's double-click
// in the corner picture leaves it as it is, the left button's then swaps it.
TEST(Win32, OnlyTheLeftButtonsDoubleClickThroughTheSystemsInputSwapsAboutsCorner) {
    Driver& d = driver();
    HWND picture = nullptr;
    RECT box{};
    ASSERT_NO_FATAL_FAILURE(openAboutsCorner(d, picture, box));
    const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ASSERT_EQ(WindowFromPoint(centre), picture);
    ASSERT_GT(GetDoubleClickTime(), 100u);
    struct Button {
        DWORD down, up;
        bool swaps;
    };
    DWORD now = GetTickCount();
    mouseAt(centre, 0, now);
    win32_driver::Win32Driver::settle();
    for (const Button& button : {Button{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, false},
                                 Button{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, true}}) {
        SCOPED_TRACE(button.swaps ? "the left button" : "the right button");
        // A second apart from the last pair, then two clicks 100 ms apart: one double-click.
        now += 1000;
        for (DWORD press = 0; press < 2; ++press) {
            mouseAt(centre, button.down, now + 100 * press);
            mouseAt(centre, button.up, now + 100 * press + 10);
            win32_driver::Win32Driver::settle();
        }
        now += 110;
        EXPECT_EQ(d.visible("Form2", "Picture2"), !button.swaps);
        EXPECT_TRUE(d.visible("Form2", "Picture1"));
    }
    mouseAt(POINT{0, 0}, 0, now + 1000);
    win32_driver::Win32Driver::settle();
}

// The controls are Windows' classic ones, drawn in 3-D, not in a visual style: a style named in the
// manifest (common controls 6) would draw every button, box and frame from its theme's pictures. No
// control has a theme, and each shown push button's two outer rings of pixels, read back from the
// screen, are the raised edge that Windows' own classic drawing gives a button of that size; a default
// button has the window-frame line around it.
TEST(Win32, EveryControlIsTheClassicOneAndAButtonHasItsRaisedEdge) {
    Driver& d = driver();
    const auto rgb = [](COLORREF c) {
        return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
    };
    int buttons = 0;
    for (std::string_view window : kAllWindows) {
        SCOPED_TRACE(std::string(window));
        openByClicking(d, window);
        HWND top = handleOf(window);
        ASSERT_NE(top, nullptr);
        std::vector<HWND> children;
        EnumChildWindows(top, collectChildren, reinterpret_cast<LPARAM>(&children));
        ASSERT_FALSE(children.empty());
        for (HWND child : children)
            EXPECT_EQ(GetWindowTheme(child), nullptr) << "a visual style draws control " << GetDlgCtrlID(child);
        for (const model::ExpectedControl& c : model::expectedWindow(window).controls) {
            if (c.kind != model::Kind::PushButton) continue;
            HWND button = GetDlgItem(top, controlId(window, c.name));
            if (button == nullptr || !IsWindowVisible(button)) continue;
            SCOPED_TRACE(c.name);
            ++buttons;
            const Capture shown = onScreen(button);
            const bool isDefault = (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            const Capture classic = capture(shown.width, shown.height, [&](HDC dc) {
                RECT edge{0, 0, shown.width, shown.height};
                FillRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
                if (isDefault) InflateRect(&edge, -1, -1);
                DrawFrameControl(dc, &edge, DFC_BUTTON, DFCS_BUTTONPUSH);
            });
            int differing = 0;
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x) {
                    const int ring = std::min({x, y, shown.width - 1 - x, shown.height - 1 - y});
                    if (ring < (isDefault ? 3 : 2) && shown.at(x, y) != classic.at(x, y) && differing++ == 0)
                        ADD_FAILURE() << std::hex << "at " << std::dec << x << "," << y << " the button shows "
                                      << std::hex << shown.at(x, y) << ", its classic edge " << classic.at(x, y);
                }
            EXPECT_EQ(differing, 0) << "pixels of the edge not the classic raised edge";
            EXPECT_EQ(shown.at(shown.width - 1, shown.height - 1),
                      rgb(GetSysColor(isDefault ? COLOR_WINDOWFRAME : COLOR_3DDKSHADOW)));
        }
    }
    EXPECT_GE(buttons, 10) << "push buttons checked";
}

}  // namespace
}  // namespace zoddle::testing
