// Keeps a Wine session warm while the benchmark runs: one process that owns a hidden window on the
// desktop and waits. Without it Wine closes the desktop (and ends its explorer process) after each
// program, and every program would pay for starting the desktop again, which a user of a running
// system never sees. Nothing is shown; it ends when the benchmark kills it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = instance;
    type.lpszClassName = L"BenchHold";
    RegisterClassW(&type);
    CreateWindowExW(0, L"BenchHold", L"bench hold", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
