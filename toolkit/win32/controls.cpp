#include "toolkit/win32/controls.h"

#include <map>

#include "toolkit/text_limit.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/pictures.h"

namespace zoddle::win32 {
namespace {

// What a picture box draws: its picture from the inside's top-left corner on its back colour.
struct PictureBoxState {
    Picture picture = Picture::None;
    StoredColor backColor = kDefaultColor;
};

void paintPictureBox(HWND window, HDC dc) {
    const auto* state = reinterpret_cast<const PictureBoxState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    RECT inside;
    GetClientRect(window, &inside);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    const StoredColor back = state != nullptr && state->backColor != kDefaultColor ? state->backColor
                                                                                    : kSystemColorFlag | COLOR_BTNFACE;
    FillRect(dc, &inside, brushFor(back));
    if (state != nullptr) drawPicture(dc, state->picture, 0, 0, dpiOf(window));
    RestoreDC(dc, saved);
}

DWORD editStyle(const ControlDescription& c) {
    DWORD style = ES_LEFT | ES_NOHIDESEL;
    const bool vertical = c.scrollBars == ScrollBars::Vertical || c.scrollBars == ScrollBars::Both;
    const bool horizontal = c.scrollBars == ScrollBars::Horizontal || c.scrollBars == ScrollBars::Both;
    if (c.multiLine) {
        // Lines wrap at the right edge unless there is a horizontal scroll bar.
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        if (vertical) style |= WS_VSCROLL;
        if (horizontal) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    if (c.locked) style |= ES_READONLY;
    return style;
}

}  // namespace

std::wstring literalCaption(std::string_view text) {
    std::wstring caption;
    for (wchar_t c : widen(text)) {
        caption += c;
        if (c == L'&') caption += L'&';
    }
    return caption;
}

COLORREF resolveColor(StoredColor color) {
    if ((color & kSystemColorFlag) != 0) return GetSysColor(static_cast<int>(color & 0xFFu));
    return static_cast<COLORREF>(color & 0x00FFFFFFu);  // both are 0x00BBGGRR
}

HBRUSH brushFor(StoredColor color) {
    if ((color & kSystemColorFlag) != 0) return GetSysColorBrush(static_cast<int>(color & 0xFFu));
    static std::map<StoredColor, HBRUSH> brushes;
    HBRUSH& brush = brushes[color];
    if (brush == nullptr) brush = CreateSolidBrush(resolveColor(color));
    return brush;
}

bool isOwnerDrawn(const ControlDescription& control) {
    return control.kind == ControlKind::PushButton && control.backColor != kDefaultColor;
}

HWND createControl(const ControlDescription& c, HWND parent, int id, const RECT& place) {
    const wchar_t* windowClass = L"BUTTON";
    std::wstring text;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    void* createData = nullptr;
    switch (c.kind) {
        case ControlKind::PushButton:
            text = literalCaption(c.caption);
            // Without the dialog manager the default style only draws the button's heavier frame.
            style |= WS_TABSTOP | (isOwnerDrawn(c) ? BS_OWNERDRAW : c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case ControlKind::Label:
            windowClass = L"STATIC";
            text = widen(c.caption);
            // Static text wraps at word boundaries by itself.
            style |= SS_NOPREFIX | (c.alignment == TextAlignment::Center  ? SS_CENTER
                                    : c.alignment == TextAlignment::Right ? SS_RIGHT
                                                                          : SS_LEFT);
            if (c.borderStyle == 1) exStyle |= WS_EX_STATICEDGE;
            break;
        case ControlKind::Frame:
            text = literalCaption(c.caption);
            style |= BS_GROUPBOX;
            break;
        case ControlKind::PictureBox:
            windowClass = kPictureBoxClass;
            style |= WS_TABSTOP;
            exStyle |= WS_EX_CLIENTEDGE;  // the default single border, sunken, two pixels
            createData = new PictureBoxState{c.picture, c.backColor};
            break;
        case ControlKind::TextBox:
            windowClass = L"EDIT";
            text = widen(c.text);
            style |= WS_TABSTOP | editStyle(c);
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case ControlKind::OptionButton:
            // Not the automatic kinds: the window selects within the group and toggles check boxes itself,
            // so that what a click does follows the program's rules, not the dialog manager's.
            text = literalCaption(c.caption);
            style |= WS_TABSTOP | BS_RADIOBUTTON;
            break;
        case ControlKind::CheckBox:
            text = literalCaption(c.caption);
            style |= WS_TABSTOP | BS_3STATE;  // holds 0, 1 and 2
            break;
    }
    HWND control = CreateWindowExW(exStyle, windowClass, text.c_str(), style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), createData);
    if (control == nullptr) {
        delete static_cast<PictureBoxState*>(createData);
        return nullptr;
    }
    switch (c.kind) {
        case ControlKind::TextBox: {
            // Set whatever the box's MaxLength: left alone, Windows and Wine start a box at limits of their
            // own (Wine at 30,000), and each build's box takes the same.
            SendMessageW(control, EM_SETLIMITTEXT, static_cast<WPARAM>(textLimit(c.maxLength)), 0);
            // Tab stops every eight average characters (32 dialog units), as the stored documents expect.
            int tabStop = 32;
            SendMessageW(control, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
            SetWindowTextW(control, text.c_str());
            SendMessageW(control, EM_SETSEL, 0, 0);
            break;
        }
        case ControlKind::OptionButton:
            SendMessageW(control, BM_SETCHECK, c.value == kTrue ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case ControlKind::CheckBox:
            SendMessageW(control, BM_SETCHECK,
                         c.value == kGrayed    ? BST_INDETERMINATE
                         : c.value == kChecked ? BST_CHECKED
                                               : BST_UNCHECKED,
                         0);
            break;
        default:
            break;
    }
    return control;
}

void drawOwnerDrawnButton(const DRAWITEMSTRUCT& item, StoredColor face, bool defaultLook) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    if (defaultLook) {
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rect, -1, -1);
    }
    if (defaultLook && pushed) {
        // Pressed, a default button shows a flat shadow frame, as Windows draws its own.
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    }
    RECT inside = rect;
    InflateRect(&inside, -2, -2);
    FillRect(dc, &inside, brushFor(face));

    wchar_t text[256] = {};
    GetWindowTextW(item.hwndItem, text, 256);
    const int saved = SaveDC(dc);
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    RECT label = inside;
    if (pushed) OffsetRect(&label, 1, 1);
    DrawTextW(dc, text, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
    RestoreDC(dc, saved);
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus = rect;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

LRESULT CALLBACK pictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return guarded([&]() -> LRESULT {
        switch (message) {
            case WM_NCCREATE: {
                const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
                SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
                break;
            }
            case WM_NCDESTROY:
                delete reinterpret_cast<PictureBoxState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                break;
            case WM_ERASEBKGND:
                return 1;  // painted whole in WM_PAINT
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                paintPictureBox(window, dc);
                EndPaint(window, &paint);
                return 0;
            }
            case WM_PRINTCLIENT:
                paintPictureBox(window, reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_NCHITTEST: {
                // The sunken border belongs to the box: a click or double-click on it is the box's, as one
                // in its inside is (the system would take it for the border's and never tell the box).
                RECT box;
                GetWindowRect(window, &box);
                const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                if (PtInRect(&box, at)) return HTCLIENT;
                break;
            }
            case WM_LBUTTONDOWN:
                // A click takes the focus and does nothing else.
                SetFocus(window);
                return 0;
            case WM_LBUTTONDBLCLK:
                SetFocus(window);
                SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), STN_DBLCLK),
                             reinterpret_cast<LPARAM>(window));
                return 0;
            default:
                break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    });
}

}  // namespace zoddle::win32
