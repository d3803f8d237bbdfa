// Reads the windows on the desktop the way automation tools do, from a process of its own in the same
// session: the system's own calls on other processes' windows (EnumWindows, EnumChildWindows,
// GetWindowText, IsWindowVisible, IsWindowEnabled, BM_GETCHECK), nothing from the program itself.
// It stays up and answers each line on its standard input with the windows as they are now:
//
//   window TAB title TAB enabled TAB minimized
//   control TAB class TAB left TAB top TAB width TAB height TAB visible TAB enabled TAB check TAB text
//   ...
//   end
//
// for every visible top-level window with a title, each followed by its child windows (rectangles on the
// screen; check is 0 or 1 for check boxes and option buttons, -1 for any other control; a text as a user
// reads it, the "&&" that shows one ampersand read as one, tabs, returns and line feeds as \t \r \n,
// backslashes as \\). It ends when its input ends.
//
// A line "box TITLE" is answered instead with what the first text box of the window titled TITLE holds, as
// its window procedure gives it (WM_GETTEXT, answered by the program's own thread: the window's caption
// that GetWindowText reads from another process is not the box's text):
//
//   box TAB length TAB text        length in UTF-16 units; or "box TAB -1" when there is no such box
//
// The answer waits for the program to take the message, as long as that takes: a program that never
// takes it leaves the line unanswered, and the caller's limit says it froze.
//
// A line "clipboard" is answered with the clipboard's state as the system keeps it:
//
//   clipboard TAB sequence TAB text TAB open      the sequence number (it changes with every change of
//                                                 the clipboard), 1 when it offers text, 1 while a window
//                                                 has it open (one opened by a thread with no window is
//                                                 not seen; the reader never opens it itself, which
//                                                 would turn away whoever opened it meanwhile)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring textOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::wstring className(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// A button's caption as drawn: "&&" shows one ampersand, a lone "&" underlines the next letter.
std::wstring asDrawn(const std::wstring& caption) {
    std::wstring out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
        else if (caption[i] == L'&') continue;
        out += caption[i];
    }
    return out;
}

BOOL CALLBACK addChild(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

BOOL CALLBACK addTopLevel(HWND window, LPARAM list) {
    if (IsWindowVisible(window) && GetWindowTextLengthW(window) > 0)
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

void describeControl(HWND control, std::string& out) {
    const std::wstring kind = className(control);
    RECT r{};
    GetWindowRect(control, &r);
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    int check = -1;
    std::wstring text = textOf(control);
    if (lstrcmpiW(kind.c_str(), L"Button") == 0) {
        switch (style & BS_TYPEMASK) {
            case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
            case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
                check = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
                break;
            default: break;
        }
        text = asDrawn(text);
    } else if (lstrcmpiW(kind.c_str(), L"Static") == 0 && (style & SS_NOPREFIX) == 0) {
        text = asDrawn(text);
    }
    char head[160];
    std::snprintf(head, sizeof head, "control\t%s\t%ld\t%ld\t%ld\t%ld\t%d\t%d\t%d\t", utf8(kind).c_str(), r.left,
                  r.top, r.right - r.left, r.bottom - r.top, IsWindowVisible(control) ? 1 : 0,
                  IsWindowEnabled(control) ? 1 : 0, check);
    out += head;
    out += escaped(utf8(text));
    out += '\n';
}

std::string desktop() {
    std::vector<HWND> windows;
    EnumWindows(addTopLevel, reinterpret_cast<LPARAM>(&windows));
    std::string out;
    for (HWND window : windows) {
        out += "window\t" + escaped(utf8(textOf(window))) + "\t" + (IsWindowEnabled(window) ? "1" : "0") + "\t" +
               (IsIconic(window) ? "1" : "0") + "\n";
        std::vector<HWND> children;
        EnumChildWindows(window, addChild, reinterpret_cast<LPARAM>(&children));
        for (HWND child : children)
            if (GetParent(child) == window) describeControl(child, out);
    }
    return out + "end\n";
}

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string box(const std::string& title) {
    HWND window = FindWindowW(nullptr, wide(title).c_str());
    HWND edit = window != nullptr ? FindWindowExW(window, nullptr, L"Edit", nullptr) : nullptr;
    if (edit == nullptr) return "box\t-1\n";
    const auto length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return "box\t" + std::to_string(text.size()) + "\t" + escaped(utf8(text)) + "\n";
}

std::string clipboard() {
    return "clipboard\t" + std::to_string(GetClipboardSequenceNumber()) + "\t" +
           (IsClipboardFormatAvailable(CF_UNICODETEXT) ? "1" : "0") + "\t" +
           (GetOpenClipboardWindow() != nullptr ? "1" : "0") + "\n";
}

}  // namespace

int main() {
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::string request(line);
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r')) request.pop_back();
        const std::string answer = request.rfind("box ", 0) == 0 ? box(request.substr(4))
                                   : request == "clipboard"      ? clipboard()
                                                                 : desktop();
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
