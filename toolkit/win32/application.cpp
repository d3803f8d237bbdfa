#include "toolkit/win32/application.h"

#include "toolkit/win32/controls.h"
#include "toolkit/win32/native_window.h"
#include "toolkit/win32/pictures.h"

namespace zoddle::win32 {
namespace {

// Functions of newer Windows versions, looked up at run time so that the program starts on older ones.
struct DpiFunctions {
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;
};

template <class Function>
void lookUp(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiFunctions& dpiFunctions() {
    static const DpiFunctions functions = [] {
        DpiFunctions found;
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            lookUp(user32, "GetDpiForWindow", found.getDpiForWindow);
            lookUp(user32, "AdjustWindowRectExForDpi", found.adjustWindowRectExForDpi);
            lookUp(user32, "GetSystemMetricsForDpi", found.getSystemMetricsForDpi);
        }
        return found;
    }();
    return functions;
}

// The densest screen the bitmap dialog face has a size for at eight points (its largest sizes serve 200 %).
constexpr UINT kDensestBitmapDpi = 192;

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

void initialiseApplication() {
    static const bool done = [] {
        WNDCLASSEXW window{};
        window.cbSize = sizeof window;
        window.lpfnWndProc = NativeWindow::windowProc;
        window.hInstance = instance();
        window.hIcon = iconFor(Picture::AppIcon);
        window.hIconSm = smallIconFor(Picture::AppIcon);
        window.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window.lpszClassName = kWindowClass;
        RegisterClassExW(&window);

        WNDCLASSEXW picture{};
        picture.cbSize = sizeof picture;
        picture.style = CS_DBLCLKS;  // a double-click reaches the program, a single click does not
        picture.lpfnWndProc = pictureBoxProc;
        picture.hInstance = instance();
        picture.hCursor = window.hCursor;
        picture.lpszClassName = kPictureBoxClass;
        RegisterClassExW(&picture);
        return true;
    }();
    (void)done;
}

UINT dpiOf(HWND window) {
    if (window != nullptr && dpiFunctions().getDpiForWindow != nullptr) {
        if (const UINT dpi = dpiFunctions().getDpiForWindow(window)) return dpi;
    }
    return systemDpi();
}

RECT windowRectFor(const RECT& client, DWORD style, DWORD exStyle, UINT dpi) {
    RECT rect = client;
    if (dpiFunctions().adjustWindowRectExForDpi != nullptr)
        dpiFunctions().adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return rect;
}

int systemMetric(int index, UINT dpi) {
    if (dpiFunctions().getSystemMetricsForDpi != nullptr) return dpiFunctions().getSystemMetricsForDpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

HFONT createDialogFont(UINT dpi) {
    // The layouts were drawn for the classic dialog font, MS Sans Serif at eight points: every caption
    // fits its control in it, and every Windows has it (and so does Wine). Tahoma and Arial, the faces
    // of later dialogs, are wider: the credits and the frame titles would not fit. It is a
    // bitmap face, so up to 200 % it is asked for by name with no TrueType preference. Denser than its
    // largest size, it is drawn in the largest it has, spread out to the widths of the size asked for
    // ("Z o d d l e" at 288 dpi), and so is the face of that name Wine carries (its outlines are bitmaps
    // too). There the captions are drawn in Arial at seven and a half points, scaled to the window's
    // density: the outline face whose letters come closest to the dialog font's (the Qt build's choice);
    // a machine without it gets the nearest outline face the font mapper has.
    const bool outline = dpi > kDensestBitmapDpi;
    LOGFONTW font{};
    font.lfHeight = outline ? -MulDiv(15, static_cast<int>(dpi), 144) : -MulDiv(8, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = outline ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynW(font.lfFaceName, outline ? L"Arial" : L"MS Sans Serif", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

void dispatch(const MSG& message) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), size, nullptr,
                        nullptr);
    return text;
}

}  // namespace zoddle::win32
