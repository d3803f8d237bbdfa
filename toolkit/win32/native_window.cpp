#include "toolkit/win32/native_window.h"

#include "toolkit/win32/application.h"
#include "toolkit/win32/controls.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/toolkit.h"

namespace zoddle::win32 {
namespace {

// Fixed single border: a title with its system menu and close box; no minimize or maximize box, no
// sizing border. Labels draw on the window's own surface, so it does not clip its children.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

DWORD exStyleFor(const WindowDescription& description) {
    // A window without a taskbar button is owned by the main window, as a dialog is; it is not a tool
    // window, so it keeps its icon and its normal title bar.
    return description.showInTaskbar ? WS_EX_APPWINDOW : 0;
}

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

bool isDown(int key) {
    return GetKeyState(key) < 0;
}

}  // namespace

NativeWindow::NativeWindow(Win32Toolkit& toolkit, int slot, const WindowDescription& description, HWND owner)
    : toolkit_(toolkit), slot_(slot), description_(description) {
    initialiseApplication();
    // Created where it stands, at the system's DPI; a window that finds itself on a screen of another DPI
    // is laid out again below.
    dpi_ = dpiOf(nullptr);
    const RECT outer = outerPlace(nullptr);
    CreateWindowExW(exStyleFor(description), kWindowClass, widen(description.caption).c_str(), kWindowStyle,
                    outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                    instance(), this);  // WM_NCCREATE sets window_
    if (window_ == nullptr) return;
    // The window class carries the program's icon, large and small; a window with another one gets its own
    // (each icon given once: Wine converts it for the X server every time it is set).
    if (description.icon != Picture::AppIcon) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(iconFor(description.icon)));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIconFor(description.icon)));
    }
    font_ = createDialogFont(dpi_);
    createControls();
    if (const UINT dpi = dpiOf(window_); dpi != dpi_) layOut(dpi, nullptr);
}

NativeWindow::~NativeWindow() {
    if (window_ == nullptr) return;
    // From here on the window's messages no longer reach this object.
    HWND window = window_;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) restoreOriginalProc(i);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    window_ = nullptr;
    DestroyWindow(window);
    if (font_ != nullptr) DeleteObject(font_);
}

void NativeWindow::createControls() {
    const int count = static_cast<int>(description_.controls.size());
    controls_.assign(static_cast<std::size_t>(count), nullptr);
    originalProcs_.assign(static_cast<std::size_t>(count), nullptr);
    // Stacking: earlier in the table lies above later. A frame's children lie directly above their frame;
    // they are children of the window itself (a group box would keep their notifications), placed at the
    // frame's offset. Each new child goes below its elder siblings, so creating them from the top down
    // gives the final order without restacking; each is created at its place, in the window's font.
    std::vector<int> topToBottom;
    auto stack = [&](auto& self, std::string_view container) -> void {
        for (int i = 0; i < count; ++i) {
            if (at(i).container != container) continue;
            if (at(i).kind == ControlKind::Frame) self(self, at(i).name);
            topToBottom.push_back(i);
        }
    };
    stack(stack, {});
    for (int index : topToBottom) {
        HWND control = createControl(at(index), window_, kFirstControlId + index, placeOf(index));
        controls_[static_cast<std::size_t>(index)] = control;
        if (control == nullptr) continue;
        originalProcs_[static_cast<std::size_t>(index)] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&controlProc)));
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    defaultLook_ = defaultButton(description_);  // made with BS_DEFPUSHBUTTON
}

RECT NativeWindow::placeOf(int index) const {
    const ControlDescription& c = at(index);
    RECT place{twipsToPixels(c.left, static_cast<int>(dpi_)), twipsToPixels(c.top, static_cast<int>(dpi_)), 0, 0};
    place.right = place.left + twipsToPixels(c.width, static_cast<int>(dpi_));
    place.bottom = place.top + twipsToPixels(c.height, static_cast<int>(dpi_));
    for (std::string_view container = c.container; !container.empty();) {
        std::string_view outer;
        for (const ControlDescription& frame : description_.controls) {
            if (frame.name != container) continue;
            OffsetRect(&place, twipsToPixels(frame.left, static_cast<int>(dpi_)),
                       twipsToPixels(frame.top, static_cast<int>(dpi_)));
            outer = frame.container;
            break;
        }
        container = outer;
    }
    return place;
}

void NativeWindow::layOut(UINT dpi, const RECT* suggested) {
    dpi_ = dpi;
    // One font per window, at the window's DPI, set on every control (controls made with CreateWindowEx
    // would otherwise draw in the System font).
    HFONT previous = font_;
    font_ = createDialogFont(dpi_);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == nullptr) continue;
        const RECT place = placeOf(static_cast<int>(i));
        SetWindowPos(controls_[i], nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    if (previous != nullptr) DeleteObject(previous);
    const RECT outer = outerPlace(suggested);
    SetWindowPos(window_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
}

RECT NativeWindow::outerPlace(const RECT* suggested) const {
    const int d = static_cast<int>(dpi_);
    RECT client{twipsToPixels(description_.left, d), twipsToPixels(description_.top, d), 0, 0};
    client.right = client.left + twipsToPixels(description_.width, d);
    client.bottom = client.top + twipsToPixels(description_.height, d);
    RECT outer = windowRectFor(client, kWindowStyle, exStyleFor(description_), dpi_);
    if (suggested != nullptr) OffsetRect(&outer, suggested->left - outer.left, suggested->top - outer.top);
    return outer;
}

int NativeWindow::indexOf(HWND control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control && control != nullptr) return static_cast<int>(i);
    return -1;
}

ControlNow NativeWindow::stateOf(int index) const {
    HWND control = controlAt(index);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    return {.visible = (style & WS_VISIBLE) != 0,
            .enabled = (style & WS_DISABLED) == 0,
            .checked = at(index).kind == ControlKind::OptionButton &&
                       SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED};
}

bool NativeWindow::usable(int index) const {
    if (index < 0 || controlAt(index) == nullptr) return false;
    const ControlNow state = stateOf(index);
    return takesFocus(at(index).kind) && state.visible && state.enabled;
}

void NativeWindow::showDefaultLookFor(int focused) {
    const int look = defaultLook(description_, focused);
    if (look == defaultLook_) return;
    // What the dialog manager does as the focus moves: BS_DEFPUSHBUTTON goes with the focused push button
    // and back to the Default button when the focus leaves push buttons.
    for (int index : {defaultLook_, look}) {
        if (index < 0 || controlAt(index) == nullptr) continue;
        if (isOwnerDrawn(at(index))) continue;
        SendMessageW(controlAt(index), BM_SETSTYLE, index == look ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    const int previous = defaultLook_;
    defaultLook_ = look;
    for (int index : {previous, look})
        if (index >= 0 && controlAt(index) != nullptr && isOwnerDrawn(at(index)))
            InvalidateRect(controlAt(index), nullptr, TRUE);
}

void NativeWindow::focusControl(int index) {
    if (index < 0) return;
    focus_ = index;
    showDefaultLookFor(index);
    // An inactive window only remembers where its focus is; it gets it when it is activated.
    if (GetActiveWindow() == window_) SetFocus(controlAt(index));
}

void NativeWindow::restoreFocus() {
    if (!usable(focus_)) focus_ = firstFocus(description_, [this](int i) { return stateOf(i); });
    SetFocus(focus_ >= 0 ? controlAt(focus_) : window_);
}

void NativeWindow::showAndActivate() {
    if (!shownBefore_) {
        shownBefore_ = true;
        focus_ = firstFocus(description_, [this](int i) { return stateOf(i); });
    }
    ShowWindow(window_, SW_SHOW);
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
}

namespace {
// The owner of a window that was hidden while it was the active one, when the owner could not take the
// activation then because it was disabled: it takes it once it is enabled again.
HWND waitingForActivation = nullptr;
// The window of the program the system activated in the owner's place as that window was hidden (nullptr
// when it activated none): the owner takes the activation from it as well once it is enabled.
HWND activatedInstead = nullptr;

void activate(HWND window) {
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

// Whether the activation is with none of the program's windows because nothing has it, rather than
// because another program's window has it.
bool nobodyElseActive() {
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || foreground == GetDesktopWindow()) return true;
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    return process == GetCurrentProcessId();
}
}  // namespace

void NativeWindow::hide() {
    const bool wasActive = GetActiveWindow() == window_;
    ShowWindow(window_, SW_HIDE);
    // As on Windows, the activation goes back to the owner of an owned window that goes away. A closing
    // handler hides its window before it enables the owner again, and a disabled owner cannot take the
    // activation then: Wine leaves none of the program's windows active (and the window manager's focus
    // on the owner does not make it active either), so no key would reach the program any more.
    // With the owner disabled, Wine may instead activate another window of the program (the Prize window
    // when it is up), which then keeps the keyboard the owner should get back.
    // Only when this window was the active one: the user was working in the program, and the activation
    // stays in it; another program's active window is never taken from it.
    if (!wasActive || !nobodyElseActive()) return;
    HWND owner = GetWindow(window_, GW_OWNER);
    if (owner == nullptr || !IsWindowVisible(owner) || IsIconic(owner)) return;
    HWND instead = GetActiveWindow();
    if (IsWindowEnabled(owner)) {
        if (instead == nullptr) activate(owner);
        return;
    }
    waitingForActivation = owner;
    activatedInstead = instead;
}

void NativeWindow::setEnabled(bool enabled) {
    EnableWindow(window_, enabled ? TRUE : FALSE);
    if (enabled && waitingForActivation == window_) {
        waitingForActivation = nullptr;
        // Unless another window of the program, or another program, took the activation meanwhile.
        const HWND active = GetActiveWindow();
        if ((active == nullptr || active == activatedInstead) && nobodyElseActive() && IsWindowVisible(window_) &&
            !IsIconic(window_))
            activate(window_);
    }
    // Disabling took the focus away, and a disabled window that was activated could not take it: an
    // active window gets its focus back once it is enabled.
    if (enabled && GetActiveWindow() == window_) restoreFocus();
}

void NativeWindow::setCaption(std::string_view text) {
    SetWindowTextW(window_, widen(text).c_str());
}

void NativeWindow::setControlCaption(int index, std::string_view text) {
    SetWindowTextW(controlAt(index), literalCaption(text).c_str());
}

void NativeWindow::minimize() {
    ShowWindow(window_, SW_MINIMIZE);
}

void NativeWindow::setControlVisible(int index, bool visible) {
    // The focus does not stay on a control that goes away: it moves on in tab order.
    if (!visible && index == focus_) focusControl(nextInTabOrder(description_, index, true, [this, index](int i) {
        ControlNow state = stateOf(i);
        if (i == index) state.visible = false;
        return state;
    }));
    ShowWindow(controlAt(index), visible ? SW_SHOWNA : SW_HIDE);
}

int NativeWindow::value(int index) const {
    return static_cast<int>(SendMessageW(controlAt(index), BM_GETCHECK, 0, 0));
}

void NativeWindow::click(int index) {
    toolkit_.deliver(slot_, index, Event::Click);
}

void NativeWindow::selectOption(int index) {
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        if (at(i).kind != ControlKind::OptionButton || at(i).container != at(index).container) continue;
        SendMessageW(controlAt(i), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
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

// Tab, the arrows, Enter and Escape follow the program's rules, not the dialog manager's; everything
// else goes on to the control.
bool NativeWindow::handleKey(int index, WPARAM key) {
    if (isDown(VK_CONTROL) || isDown(VK_MENU) || isDown(VK_LWIN) || isDown(VK_RWIN)) return false;
    const ControlKind kind = index >= 0 ? at(index).kind : ControlKind::Label;
    const ControlStateQuery now = [this](int i) { return stateOf(i); };
    switch (key) {
        case VK_TAB:
            focusControl(nextInTabOrder(description_, index, !isDown(VK_SHIFT), now));
            return true;
        case VK_RETURN: {
            if (index >= 0 && kind == ControlKind::PushButton) {
                click(index);
                return true;
            }
            // A multi-line box takes Enter itself: a line break, or nothing at all when locked.
            if (index >= 0 && kind == ControlKind::TextBox && at(index).multiLine) return at(index).locked;
            const int button = defaultButton(description_);
            if (usable(button)) click(button);
            return true;
        }
        case VK_ESCAPE:
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (index < 0 || kind == ControlKind::TextBox) return false;
            const bool forward = key == VK_RIGHT || key == VK_DOWN;
            if (kind == ControlKind::OptionButton) {
                const int next = nextOptionInGroup(description_, index, forward, now);
                focusControl(next);
                selectOption(next);
            } else {
                focusControl(nextInTabOrder(description_, index, forward, now));
            }
            return true;
        }
        default:
            return false;
    }
}

// The characters of the keys handled above never reach a control: an edit box would insert a tab, and
// Escape and Enter have their own meanings in Windows' controls.
bool NativeWindow::swallowsCharacter(int index, WPARAM character) const {
    switch (character) {
        case L'\t':
        case 0x1B:  // Escape
            return true;
        case L'\r':
        case L'\n':
            return !(index >= 0 && at(index).kind == ControlKind::TextBox && at(index).multiLine && !at(index).locked);
        default:
            return false;
    }
}

LRESULT CALLBACK NativeWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<NativeWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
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
    switch (message) {
        case WM_KEYDOWN:
            if (handleKey(index, wParam)) return 0;
            break;
        case WM_CHAR:
            if (swallowsCharacter(index, wParam)) return 0;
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
            if (LOWORD(wParam) != WA_INACTIVE) waitingForActivation = nullptr;  // it has gone elsewhere
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) restoreFocus();
            return 0;
        case WM_ACTIVATEAPP:
            // Another program took the activation: the owner waiting for it no longer gets it.
            if (wParam == FALSE) waitingForActivation = nullptr;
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
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace zoddle::win32
