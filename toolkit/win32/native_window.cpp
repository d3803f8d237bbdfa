#include "toolkit/win32/native_window.h"

#include "toolkit/keyboard_rules.h"
#include "toolkit/on_screen.h"
#include "toolkit/placement.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/controls.h"
#include "toolkit/win32/pictures.h"
#include "toolkit/win32/toolkit.h"

namespace zoddle::win32 {
namespace {

// Fixed single border: a title with its system menu and close box; no minimize or maximize box, no
// sizing border. Labels draw on the window's own surface, so it does not clip its children.
constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU;

// A window without a taskbar button is an owned pop-up, as a dialog box is: it looks the same as an
// overlapped window, and a window manager under Wine takes it for a dialog (an owned overlapped window
// is a plain window there that is left out of the taskbar, and the window manager gives such a window no
// focus when it appears: its title would stay grey and Alt+F4 would go to the window below).
DWORD styleFor(const WindowDescription& description) {
    return kFrameStyle | (description.showInTaskbar ? WS_OVERLAPPED : WS_POPUP);
}

DWORD exStyleFor(const WindowDescription& description) {
    // A window without a taskbar button is owned by the main window, as a dialog is; it is not a tool
    // window, so it keeps its icon and its normal title bar.
    return description.showInTaskbar ? WS_EX_APPWINDOW : 0;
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
    CreateWindowExW(exStyleFor(description), kWindowClass, widen(description.caption).c_str(), styleFor(description),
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
    const PixelPlace place = placeInWindow(description_, at(index), static_cast<int>(dpi_));
    return {place.left, place.top, place.left + place.width, place.top + place.height};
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
    RECT outer = windowRectFor(client, styleFor(description_), exStyleFor(description_), dpi_);
    if (suggested != nullptr) {
        OffsetRect(&outer, suggested->left - outer.left, suggested->top - outer.top);
        return outer;
    }
    // On a screen too small for the place the table gives (a small screen, a high density), the window
    // comes onto the work area of the screen it would stand on, its title bar first.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &monitor)) return outer;
    const RECT& work = monitor.rcWork;
    const ScreenRect placed = keepOnScreen({outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top},
                                           {work.left, work.top, work.right - work.left, work.bottom - work.top});
    OffsetRect(&outer, placed.left - outer.left, placed.top - outer.top);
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

int NativeWindow::checkMark(int index) const {
    const int state = value(index);
    return state == BST_CHECKED ? kChecked : state == BST_INDETERMINATE ? kGrayed : kUnchecked;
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

namespace {
Key keyOf(WPARAM key) {
    switch (key) {
        case VK_TAB: return Key::Tab;
        case VK_RETURN: return Key::Enter;
        case VK_ESCAPE: return Key::Escape;
        case VK_LEFT: return Key::Left;
        case VK_UP: return Key::Up;
        case VK_RIGHT: return Key::Right;
        case VK_DOWN: return Key::Down;
        default: return Key::Other;
    }
}
}  // namespace

// Tab, the arrows, Enter and Escape follow the program's rules, not the dialog manager's; everything
// else goes on to the control.
bool NativeWindow::handleKey(int index, WPARAM key) {
    const KeyPress press{.key = keyOf(key), .shift = isDown(VK_SHIFT),
                         .command = isDown(VK_CONTROL) || isDown(VK_MENU) || isDown(VK_LWIN) || isDown(VK_RWIN)};
    return carryOut(keyOutcome(description_, index, press, [this](int i) { return stateOf(i); }),
                    {.focus = [this](int c) { focusControl(c); },
                     .click = [this](int c) { click(c); },
                     .select = [this](int c) { selectOption(c); }});
}

// The characters of the keys handled above never reach a control (an edit box would insert a tab, and
// Escape and Enter have their own meanings in Windows' controls), whatever keys are held with them.
bool NativeWindow::swallowsCharacter(int index, WPARAM character) const {
    Key key = Key::Other;
    switch (character) {
        case L'\t': key = Key::Tab; break;
        case 0x1B: key = Key::Escape; break;  // Escape
        case L'\r':
        case L'\n': key = Key::Enter; break;
        default: return false;
    }
    return keyOutcome(description_, index, {.key = key}, [this](int i) { return stateOf(i); }).action !=
           KeyAction::ControlsOwn;
}

}  // namespace zoddle::win32
