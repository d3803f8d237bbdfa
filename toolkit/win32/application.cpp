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

namespace {

// The program carries Wine's MS Sans Serif (assets/fonts, LGPL-2.1+) and gives it to GDI for this
// process alone where the system has none: a Wine prefix made by plain wineboot has no MS Sans Serif of
// its own (Wine's fonts are copied into a prefix only by hand), and the font mapper would stand a wider
// face in for it (DejaVu Sans on a Debian desktop), in which the About window's captions wrap and are
// cut. Windows has its own MS Sans Serif, and so has a prefix with Wine's fonts: the same face, which
// the program then uses, at no cost to its start. The same goes for Marlett, the symbols of the title
// bar's buttons, which Wine draws in the program's own process: without it the close box shows a
// letter "r".
void registerCarriedFaces() {
    for (const int resource : {kDialogFaceResource, kTitleBarSymbolsResource}) {
        HRSRC found = FindResourceW(instance(), MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));  // RT_RCDATA
        HGLOBAL loaded = found != nullptr ? LoadResource(instance(), found) : nullptr;
        void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
        DWORD faces = 0;
        if (bytes != nullptr) AddFontMemResourceEx(bytes, SizeofResource(instance(), found), nullptr, &faces);
    }
}

// Whether the system has a face of that name. Asked without selecting a font: Wine keeps what the font
// mapper stood in for a face, and would go on giving that after the carried face has been registered.
int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) {
    *reinterpret_cast<bool*>(seen) = true;
    return 0;
}

bool systemHasFace(const wchar_t* face) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return true;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    DeleteDC(dc);
    return found;
}

}  // namespace

HFONT createDialogFont(UINT dpi) {
    // The layouts were drawn for the classic dialog font, MS Sans Serif at eight points: every caption
    // fits its control in it, and every Windows has it, and so does the program itself for a Wine
    // prefix without it (registerCarriedFaces). Tahoma and Arial, the faces of later dialogs, are wider:
    // the credits and the frame titles would not fit. It is a bitmap face, so up to 200 % it is asked for
    // by name with no TrueType preference. Denser than its largest size, it is drawn in the largest it
    // has, spread out to the widths of the size asked for ("Z o d d l e" at 288 dpi), and so is the face
    // of that name Wine carries (its outlines are bitmaps too). There the captions are drawn in Arial at
    // seven and a half points, scaled to the window's density: the outline face whose letters come
    // closest to the dialog font's (the Qt build's choice); a machine without it gets the nearest outline
    // face the font mapper has.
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
    static bool looked = false;
    if (!looked) {
        looked = true;
        if (!systemHasFace(L"MS Sans Serif")) registerCarriedFaces();
    }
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
