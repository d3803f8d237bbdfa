#include "tests/driver/win32/win32_driver.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdint>

namespace zoddle::testing::win32_driver {

namespace {

// Where text drawn in a rectangle of the given size really puts pixels, relative to that rectangle.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom: one past the last inked pixel
    int pixels = 0;                                 // how many pixels are dark enough to be letters
};

// A pixel dark enough to be part of a letter drawn in the text colour (the etched lines of frames and the
// shadows of bevels are lighter).
bool letterDark(std::uint32_t pixel) {
    const int sum = static_cast<int>((pixel >> 16) & 0xFF) + static_cast<int>((pixel >> 8) & 0xFF) +
                    static_cast<int>(pixel & 0xFF);
    return sum < 3 * 96;
}

Ink inkOf(HFONT font, const std::wstring& text, UINT format, int width, int height) {
    constexpr int kMargin = 24;
    const Capture drawn = capture(width + 4 * kMargin + 8 * static_cast<int>(text.size()), height + 4 * kMargin + 200,
                                  [&](HDC dc) {
                                      RECT all{0, 0, 1 << 14, 1 << 14};
                                      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                                      SelectObject(dc, font);
                                      SetTextColor(dc, RGB(0, 0, 0));
                                      SetBkMode(dc, TRANSPARENT);
                                      RECT place{kMargin, kMargin, kMargin + width, kMargin + height};
                                      DrawTextW(dc, text.c_str(), -1, &place, format | DT_NOCLIP);
                                  });
    Ink ink{drawn.width, drawn.height, 0, 0};
    bool any = false;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (drawn.at(x, y) == 0x00FFFFFFu) continue;
            any = true;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
            ink.pixels += letterDark(drawn.at(x, y)) ? 1 : 0;
        }
    if (!any) return {};
    return {ink.left - kMargin, ink.top - kMargin, ink.right - kMargin, ink.bottom - kMargin, ink.pixels};
}

// The letters of a caption as the control draws them: the dark pixels that are there with the caption
// and not with a blank one.
struct DrawnCaption {
    Ink ink;
    std::vector<bool> letter;  // per pixel of the control's client area
};

DrawnCaption drawnCaption(HWND control, const Capture& with) {
    const std::wstring text = windowText(control);
    SetWindowTextW(control, L" ");  // one blank keeps the caption's line, on which a check mark is centred
    const Capture without = onScreen(control);
    SetWindowTextW(control, text.c_str());
    onScreen(control);
    DrawnCaption drawn{{with.width, with.height, 0, 0, 0}, std::vector<bool>(with.pixels.size(), false)};
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (with.at(x, y) == without.at(x, y) || !letterDark(with.at(x, y))) continue;
            drawn.letter[static_cast<std::size_t>(y * with.width + x)] = true;
            drawn.ink.left = std::min(drawn.ink.left, x);
            drawn.ink.top = std::min(drawn.ink.top, y);
            drawn.ink.right = std::max(drawn.ink.right, x + 1);
            drawn.ink.bottom = std::max(drawn.ink.bottom, y + 1);
            ++drawn.ink.pixels;
        }
    if (drawn.ink.pixels == 0) drawn.ink = {};
    return drawn;
}

}  // namespace

int Win32Driver::textRows(std::string_view window, std::string_view control) {
    return static_cast<int>(SendMessageW(controlWindow(window, control), EM_GETLINECOUNT, 0, 0));
}

// Both what the font's metrics promise and what the pixels drawn cover must fit: under Wine a few
// fonts draw a pixel or two wider than their metrics say.
std::string Win32Driver::fitProblem(std::string_view window, std::string_view control) {
    HWND handle = controlWindow(window, control);
    const ControlKind kind = kindOf(window, control);
    RECT client;
    GetClientRect(handle, &client);
    RECT outer;
    GetWindowRect(handle, &outer);
    const int outerWidth = outer.right - outer.left;
    const std::wstring text = windowText(handle);
    auto font = reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0));
    HDC dc = GetDC(handle);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int markRoom = kind == ControlKind::CheckBox || kind == ControlKind::OptionButton
                             ? markAndGap(handle, dc, kind)
                             : 0;
    auto tooWide = [](int needed, int room) {
        return "needs " + std::to_string(needed) + " px, has " + std::to_string(room);
    };
    std::string problem;
    // One line, as buttons and frame titles draw their captions ('&&' is one '&').
    auto oneLine = [&](int room, int extra) {
        RECT used{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), -1, &used, DT_CALCRECT | DT_SINGLELINE);
        const Ink ink = inkOf(font, text, DT_SINGLELINE, room, client.bottom);
        const int needed = std::max<int>(used.right, ink.right) + extra;
        if (needed > room + extra || ink.left < 0) return tooWide(needed, room + extra);
        const int high = std::max<int>(used.bottom, ink.bottom);
        if (high > client.bottom) return tooWide(high, client.bottom) + " high";
        return std::string{};
    };
    switch (kind) {
        case ControlKind::PushButton:
            problem = oneLine(outerWidth - 8, 8);
            break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            // The caption goes beside the check mark and its gap, as the control draws it.
            problem = oneLine(client.right - markRoom, 0);
            break;
        case ControlKind::Frame:
            problem = oneLine(client.right - 14, 14);  // inset, padding on both sides, the right edge
            break;
        case ControlKind::Label: {
            const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
            const UINT align = (style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                               : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                                   : DT_LEFT;
            const UINT format = align | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
            RECT used{0, 0, client.right, 0};
            DrawTextW(dc, text.c_str(), -1, &used, format | DT_CALCRECT);
            const Ink ink = inkOf(font, text, format, client.right, client.bottom);
            const int wide = std::max<int>(used.right, ink.right);
            const int high = std::max<int>(used.bottom, ink.bottom);
            if (wide > client.right || ink.left < 0) problem = tooWide(wide, client.right);
            else if (high > client.bottom) problem = tooWide(high, client.bottom) + " high";
            break;
        }
        default:
            break;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(handle, dc);
    if (problem.empty() && !text.empty() && kind != ControlKind::TextBox && kind != ControlKind::PictureBox)
        problem = drawnProblem(handle, kind, text, font);
    return problem;
}

// What the control really draws: every letter of its caption (as many dark pixels as the caption has
// when drawn with room to spare) inside the room the control leaves for it, and, on a control that
// takes the focus, not one of them changed by the focus rectangle.
std::string Win32Driver::drawnProblem(HWND handle, ControlKind kind, const std::wstring& text, HFONT font) {
    // First without the focus, which the window's first control holds when it opens.
    HWND before = GetFocus();
    if (before == handle) SetFocus(nullptr);
    const Capture with = onScreen(handle);
    const DrawnCaption drawn = drawnCaption(handle, with);
    if (before == handle) SetFocus(handle);
    UINT format = DT_SINGLELINE;
    if (kind == ControlKind::Label) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
        format = ((style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                  : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                      : DT_LEFT) |
                 DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
    }
    const Ink whole = inkOf(font, text, format, with.width, with.height);
    if (drawn.ink.pixels < whole.pixels)
        return "draws " + std::to_string(drawn.ink.pixels) + " of the caption's " + std::to_string(whole.pixels) +
               " letter pixels";
    RECT room{0, 0, with.width, with.height};
    switch (kind) {
        case ControlKind::PushButton:
            InflateRect(&room, -3, -3);  // the bevel, and the default button's dark outline
            break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            room.left = MulDiv(13, static_cast<int>(win32::dpiOf(handle)), 96);  // clear of the mark
            break;
        case ControlKind::Frame:
            room.right -= 3;  // the etched right edge and a pixel of air
            break;
        default:
            break;
    }
    const Ink& ink = drawn.ink;
    if (ink.left < room.left || ink.right > room.right || ink.top < room.top || ink.bottom > room.bottom)
        return "letters at x " + std::to_string(ink.left) + ".." + std::to_string(ink.right) + ", y " +
               std::to_string(ink.top) + ".." + std::to_string(ink.bottom) + ", outside the room at x " +
               std::to_string(room.left) + ".." + std::to_string(room.right) + ", y " + std::to_string(room.top) +
               ".." + std::to_string(room.bottom);
    if (kind != ControlKind::PushButton && kind != ControlKind::CheckBox && kind != ControlKind::OptionButton)
        return {};
    // The same control with the focus, its cue shown as after a key press.
    SetFocus(handle);
    SendMessageW(GetAncestor(handle, GA_ROOT), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    const Capture focused = onScreen(handle);
    if (before != nullptr && before != handle) SetFocus(before);
    onScreen(handle);
    if (focused.pixels.size() != with.pixels.size()) return "changes size with the focus";
    // The focus rectangle is what the focus changed; its sides must leave every letter between them
    // (its top and bottom run along the caption's line, as the system draws them).
    int focusLeft = focused.width, focusRight = -1;
    for (int y = 0; y < focused.height; ++y)
        for (int x = 0; x < focused.width; ++x)
            if (focused.at(x, y) != with.at(x, y)) {
                focusLeft = std::min(focusLeft, x);
                focusRight = std::max(focusRight, x);
            }
    if (focusRight < 0) return "shows no focus rectangle";
    if (ink.left <= focusLeft || ink.right - 1 >= focusRight)
        return "with the focus, letters at x " + std::to_string(ink.left) + ".." + std::to_string(ink.right) +
               " are not inside the focus rectangle's sides at x " + std::to_string(focusLeft) + " and " +
               std::to_string(focusRight);
    return {};
}

// The room a check box or option button gives its check mark and the gap before the caption: the
// theme's part size and gap when the control is themed, the classic mark and half a digit otherwise.
int Win32Driver::markAndGap(HWND control, HDC dc, ControlKind kind) {
    if (HTHEME theme = GetWindowTheme(control)) {
        SIZE mark{};
        const int part = kind == ControlKind::OptionButton ? BP_RADIOBUTTON : BP_CHECKBOX;
        if (FAILED(GetThemePartSize(theme, dc, part, 1, nullptr, TS_DRAW, &mark))) mark.cx = 13;
        return mark.cx + 6;
    }
    INT digit = 0;
    GetCharWidthW(dc, L'0', L'0', &digit);
    return MulDiv(12, static_cast<int>(win32::dpiOf(control)), 96) + 1 + digit / 2 + 1;
}

// The title as the title bar draws it: its letters (in the caption text colour) as wide as the title
// is in the caption font, and clear of the close box.
std::string Win32Driver::titleProblem(HWND box) {
    RedrawWindow(box, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    RECT outer;
    GetWindowRect(box, &outer);
    const int width = outer.right - outer.left;
    const UINT dpi = win32::dpiOf(box);
    const int frame = win32::systemMetric(SM_CXDLGFRAME, dpi), top = win32::systemMetric(SM_CYDLGFRAME, dpi);
    const int bar = win32::systemMetric(SM_CYCAPTION, dpi);
    const Capture shot = capture(width, top + bar, [&](HDC memory) {
        HDC source = GetWindowDC(box);
        BitBlt(memory, 0, 0, width, top + bar, source, 0, 0, SRCCOPY);
        ReleaseDC(box, source);
    });
    const COLORREF textColour = GetSysColor(GetForegroundWindow() == box ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    auto inTextColour = [&](std::uint32_t pixel) {
        return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - GetRValue(textColour)) < 48 &&
               std::abs(static_cast<int>((pixel >> 8) & 0xFF) - GetGValue(textColour)) < 48 &&
               std::abs(static_cast<int>(pixel & 0xFF) - GetBValue(textColour)) < 48;
    };
    const int closeLeft = width - frame - win32::systemMetric(SM_CXSIZE, dpi);
    int left = width, right = -1;
    for (int y = top; y < top + bar - 1; ++y)
        for (int x = frame; x < closeLeft; ++x)
            if (inTextColour(shot.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
    const std::wstring title = windowText(box);
    // The whole title in the same colours on the title bar's own (left) colour, and its letters found the
    // same way: an antialiased caption font's faint edges count on neither side.
    const COLORREF barColour = GetSysColor(GetForegroundWindow() == box ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const Capture reference = capture(width + 64, bar + 16, [&](HDC dc) {
        RECT all{0, 0, width + 64, bar + 16};
        HBRUSH brush = CreateSolidBrush(barColour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, captionFont);
        SetTextColor(dc, textColour);
        SetBkMode(dc, TRANSPARENT);
        RECT place{8, 8, 8 + width, 8 + bar};
        DrawTextW(dc, title.c_str(), -1, &place, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    });
    DeleteObject(captionFont);
    int wholeLeft = reference.width, wholeRight = -1;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
            if (inTextColour(reference.at(x, y))) {
                wholeLeft = std::min(wholeLeft, x);
                wholeRight = std::max(wholeRight, x);
            }
    if (right < 0) return "no title drawn";
    const int drawn = right - left + 1, needed = wholeRight < 0 ? 0 : wholeRight - wholeLeft + 1;
    if (drawn < needed - 1)
        return "title drawn " + std::to_string(drawn) + " px wide of " + std::to_string(needed);
    if (right >= closeLeft - 1) return "title runs into the close box";
    return {};
}

}  // namespace zoddle::testing::win32_driver
