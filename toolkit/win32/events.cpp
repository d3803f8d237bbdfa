// What a window does with the messages it and its controls are sent: input refused while the window
// takes none, clicks and double-clicks delivered to the handlers, the close box, activation and focus,
// keys handed to the keyboard rules, the colours and owner-drawn buttons, a change of DPI.
#include "toolkit/win32/native_window.h"

#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/controls.h"
#include "toolkit/win32/toolkit.h"
#include "toolkit/text_limit.h"

namespace zoddle::win32 {
namespace {

bool isUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Requests that act for the user as input does, and that any program (or the taskbar) can send to any
// window: a window that takes no input refuses them too. Minimizing and restoring stay with the desktop.
bool isInputLikeRequest(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_CLOSE:
        case WM_CONTEXTMENU:
        case WM_HELP:
        case WM_APPCOMMAND:
            return true;
        case WM_SYSCOMMAND: {
            const WPARAM command = wParam & 0xFFF0;
            return command != SC_MINIMIZE && command != SC_RESTORE;
        }
        default:
            return false;
    }
}

}  // namespace

// Whether a line break typed in place of the text box's selection fits in its limit.
static bool lineBreakFits(HWND box, std::size_t limit) {
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(box));
    return !cutToFit(u"\r\n", length, end > start ? end - start : 0, limit).empty();
}

void NativeWindow::command(int index, int code) {
    switch (at(index).kind) {
        case ControlKind::PushButton:
            // An owner-drawn button reports the second press of a double-click on its own.
            if (code == BN_CLICKED || code == BN_DOUBLECLICKED) click(index);
            break;
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) {
                const bool checked = value(index) == BST_CHECKED;
                SendMessageW(controlAt(index), BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
            }
            break;
        case ControlKind::OptionButton:
            if (code == BN_CLICKED || code == BN_DOUBLECLICKED) selectOption(index);
            break;
        case ControlKind::PictureBox:
            if (code == STN_DBLCLK) toolkit_.deliver(slot_, index, Event::DoubleClick);
            break;
        default:
            break;
    }
}

bool NativeWindow::takesInput() const {
    // A disabled or hidden window takes no mouse or keyboard input at all, whichever way it arrives: its
    // controls are enabled themselves and would otherwise act on messages sent straight to them.
    return IsWindowEnabled(window_) && IsWindowVisible(window_) && !toolkit_.hasEnded();
}

LRESULT CALLBACK NativeWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<NativeWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (message == WM_GETMINMAXINFO) {
        // A window keeps the size its table gives on a screen smaller than it (a high density on a small
        // screen): Windows would otherwise cut it to the screen's size, before the window is even made.
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMaxTrackSize = {SHRT_MAX, SHRT_MAX};
        return 0;
    }
    auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return guarded([&] { return self->handleMessage(message, wParam, lParam); });
}

// A control finds its NativeWindow and its place without window properties (comctl32's subclassing reads
// one on every message, and Wine fetches each from the wineserver): the NativeWindow is its parent's user
// data, the place comes from its identifier.
LRESULT CALLBACK NativeWindow::controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return guarded([&] {
        auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(GetParent(control), GWLP_USERDATA));
        const int index = GetDlgCtrlID(control) - kFirstControlId;
        if (self == nullptr || self->originalProcOf(index, control) == nullptr) {
            // Not (or no longer) one of a window's controls: only its class's procedure is left to ask.
            const auto original = reinterpret_cast<WNDPROC>(GetClassLongPtrW(control, GCLP_WNDPROC));
            return CallWindowProcW(original, control, message, wParam, lParam);
        }
        return self->handleControlMessage(index, control, message, wParam, lParam);
    });
}

WNDPROC NativeWindow::originalProcOf(int index, HWND control) const {
    if (index < 0 || index >= static_cast<int>(controls_.size()) || controlAt(index) != control) return nullptr;
    return originalProcs_[static_cast<std::size_t>(index)];
}

void NativeWindow::restoreOriginalProc(int index) {
    HWND control = controlAt(index);
    const WNDPROC original = originalProcs_[static_cast<std::size_t>(index)];
    if (control == nullptr || original == nullptr) return;
    if (GetWindowLongPtrW(control, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&controlProc)) return;
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
}

LRESULT NativeWindow::handleControlMessage(int index, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = originalProcs_[static_cast<std::size_t>(index)];
    if (isUserInput(message) && !takesInput()) return 0;
    const bool textBox = at(index).kind == ControlKind::TextBox;
    switch (message) {
        case WM_KEYDOWN:
            // Shift+Insert pastes, as Ctrl+V does (the edit box would read the clipboard itself).
            if (textBox && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
                paste(control, textLimit(at(index).maxLength));
                return 0;
            }
            if (handleKey(index, wParam)) return 0;
            break;
        case WM_CHAR:
            if (textBox && wParam == 0x16) {  // Ctrl+V
                paste(control, textLimit(at(index).maxLength));
                return 0;
            }
            // Enter with room for only one more unit types nothing: a line break is two (Wine's edit box
            // would put in half of one).
            if (textBox && wParam == L'\r' && !lineBreakFits(control, textLimit(at(index).maxLength))) return 0;
            if (swallowsCharacter(index, wParam)) return 0;
            // Ctrl+A (character 1) selects a text box's whole text, as a user expects of every edit box;
            // the classic one does nothing with it.
            if (wParam == 0x01 && at(index).kind == ControlKind::TextBox) {
                SendMessageW(control, EM_SETSEL, 0, -1);
                return 0;
            }
            break;
        case WM_PASTE:  // the context menu's Paste, and any program's request
            if (textBox) {
                paste(control, textLimit(at(index).maxLength));
                return 0;
            }
            break;
        case WM_SETFOCUS:
            focus_ = index;
            showDefaultLookFor(index);
            break;
        case WM_NCDESTROY:
            // The control's last message: its own procedure gets it, and it has no more of ours.
            restoreOriginalProc(index);
            break;
        default:
            break;
    }
    return CallWindowProcW(original, control, message, wParam, lParam);
}

LRESULT NativeWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((isUserInput(message) || isInputLikeRequest(message, wParam)) && !takesInput()) return 0;
    switch (message) {
        case WM_COMMAND: {
            const int index = indexOf(reinterpret_cast<HWND>(lParam));
            if (index >= 0) command(index, HIWORD(wParam));
            return 0;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            const int index = indexOf(item->hwndItem);
            if (index < 0 || !isOwnerDrawn(at(index))) break;
            drawOwnerDrawnButton(*item, at(index).backColor, index == defaultLook_);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            const int index = indexOf(reinterpret_cast<HWND>(lParam));
            if (index < 0) break;
            auto dc = reinterpret_cast<HDC>(wParam);
            const ControlDescription& c = at(index);
            if (c.kind == ControlKind::Label) {
                if (c.backColor != kDefaultColor) {
                    SetBkColor(dc, resolveColor(c.backColor));
                    return reinterpret_cast<LRESULT>(brushFor(c.backColor));
                }
                // Labels draw on their container's surface.
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
            if (c.kind == ControlKind::TextBox) {
                // A locked text box keeps the colours of an editable one; only its text cannot change.
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        }
        case WM_CLOSE:
            // The window is never destroyed: its close box runs the window's own close handler instead.
            toolkit_.deliver(slot_, -1, Event::Close);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) forgetWaitingOwner();  // it has gone elsewhere
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) restoreFocus();
            return 0;
        case WM_ACTIVATEAPP:
            // Another program took the activation: the owner waiting for it no longer gets it.
            if (wParam == FALSE) forgetWaitingOwner();
            break;
        case WM_SETFOCUS:
            restoreFocus();
            return 0;
        case WM_KEYDOWN:
            if (handleKey(-1, wParam)) return 0;
            break;
        case WM_CHAR:
            if (swallowsCharacter(-1, wParam)) return 0;
            break;
        case WM_DPICHANGED:
            layOut(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SETCURSOR:
            // A press on the window while it takes no input (it waits for a window it opened): the window
            // manager may have raised it, and the windows it took along, over the window that has the
            // keyboard. That one goes back on top, where the user can see what the keyboard works on.
            if (!takesInput() && LOWORD(lParam) == static_cast<WORD>(HTERROR) && HIWORD(lParam) != WM_MOUSEMOVE) {
                HWND active = GetActiveWindow();
                if (active != nullptr && active != window_ && IsWindowEnabled(active))
                    SetWindowPos(active, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
            break;
        case WM_GETOBJECT:
            // A screen reader asks for the client area: the program's own object, its controls in it.
            if (const LRESULT answer = answerObjectRequest(*this, wParam, lParam); answer != 0) return answer;
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace zoddle::win32
