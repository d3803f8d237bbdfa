// The references for the Win32 build's start-up: the main window written directly against the Win32 API,
// with no description tables, registry or handlers. Same manifest, dialog font, icons, window style and
// pixel layout as the program at 96 dpi: bare_win32 the classic controls, as the program; with
// BARE_THEMED (bare_win32_themed) the same window with the themed controls of common controls 6, which
// its manifest names and which it starts as such a program does.
#include <windows.h>
#ifdef BARE_THEMED
#include <commctrl.h>
#endif

namespace {

constexpr int kAppIcon = 1, kCornerIcon = 2;  // as in bare_win32.rc
HICON cornerIcon = nullptr;

LRESULT CALLBACK pictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        DrawIconEx(dc, 0, 0, cornerIcon, 32, 32, 0, nullptr, DI_NORMAL);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef BARE_THEMED
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
#endif
    cornerIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kCornerIcon), IMAGE_ICON, 32, 32, 0));

    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = windowProc;
    main.hInstance = instance;
    main.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, 32, 32, 0));
    main.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    main.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = L"BareWindow";
    RegisterClassExW(&main);
    WNDCLASSEXW picture{};
    picture.cbSize = sizeof picture;
    picture.style = CS_DBLCLKS;
    picture.lpfnWndProc = pictureBoxProc;
    picture.hInstance = instance;
    picture.hCursor = main.hCursor;
    picture.lpszClassName = L"BarePictureBox";
    RegisterClassExW(&picture);

    // Fixed single border: title, system menu and close box; no minimize or maximize box.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{96, 119, 96 + 490, 119 + 398};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_APPWINDOW);
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, L"BareWindow", L"Zoddle", style, frame.left, frame.top,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                  nullptr);

    // The program's font: MS Sans Serif at 8 points.
    LOGFONTW logFont{};
    logFont.lfHeight = -MulDiv(8, 96, 72);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynW(logFont.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&logFont);

    auto button = [&](const wchar_t* caption, int x, int y, int width, int height, DWORD kind) {
        HWND control = CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | kind, x, y, width,
                                       height, window, nullptr, instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    };
    HWND big = button(L"Zoddle", 8, 8, 473, 345, BS_DEFPUSHBUTTON);
    const wchar_t* const captions[] = {L"Quit", L"Help", L"About", L"Minimize", L"Options"};
    for (int i = 0; i < 5; ++i) button(captions[i], 8 + 88 * i, 360, 81, 33, BS_PUSHBUTTON);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"BarePictureBox", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 448, 360, 33, 33,
                    window, nullptr, instance, nullptr);

    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(big);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
