// A paste into a text box, done by the program instead of the edit box: the clipboard's text is read on
// a thread of its own, waited for at most kPasteLimitMs (under Wine an X client that never answers holds
// the reading for seconds, one that sends megabytes for longer), and no more of it is copied than the box
// can take. A read that comes later is dropped. While a read given up on still waits, a paste gives up at
// once: it would only wait behind that one (the clipboard's owner answers one request at a time), and a
// user pressing Ctrl+V again and again would freeze the window a second each time and leave a waiting
// thread behind each press.
#include <windows.h>

#include "toolkit/text_limit.h"
#include "toolkit/win32/controls.h"

namespace zoddle::win32 {
namespace {

// A paste shown within a second still follows the key that asked for it; one that has not come by then
// the user takes for failed. Another program's text on the same machine comes in milliseconds.
constexpr DWORD kPasteLimitMs = 1000;

// The read, shared by the window's thread and the reading thread; the last of the two to let go frees it.
struct PasteRead {
    std::size_t limit;  // units wanted at most
    WCHAR* text = nullptr;  // HeapAlloc'd; nullptr: no text
    std::size_t length = 0;
    LONG holders = 2;
};

void release(PasteRead* read) {
    if (InterlockedDecrement(&read->holders) != 0) return;
    if (read->text != nullptr) HeapFree(GetProcessHeap(), 0, read->text);
    HeapFree(GetProcessHeap(), 0, read);
}

// The thread calls Windows only (no C++ runtime), and ends with the read.
DWORD WINAPI readClipboard(void* parameter) {
    auto* read = static_cast<PasteRead*>(parameter);
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
            const SIZE_T units = GlobalSize(data) / sizeof(WCHAR);
            if (const auto* text = static_cast<const WCHAR*>(GlobalLock(data)); text != nullptr) {
                // One unit more than the box takes shows that the text went on.
                const std::size_t most = units < read->limit + 1 ? units : read->limit + 1;
                std::size_t length = 0;
                while (length < most && text[length] != L'\0') ++length;
                auto* copy = static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(WCHAR)));
                if (copy != nullptr) {
                    CopyMemory(copy, text, length * sizeof(WCHAR));
                    copy[length] = L'\0';
                    read->length = length;
                    read->text = copy;
                }
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    release(read);
    return 0;
}

// Waits for the thread up to the limit, answering what other threads send meanwhile (a clipboard owner
// of this thread asked to render its data).
bool awaitRead(HANDLE thread) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= kPasteLimitMs) return false;
        const DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, kPasteLimitMs - waited, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_OBJECT_0 + 1) return false;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// The thread of the last read given up on, until it has ended (the window's thread alone uses it).
HANDLE waitingRead = nullptr;

// Whether a read given up on is still waiting for the clipboard's owner.
bool earlierReadWaiting() {
    if (waitingRead == nullptr) return false;
    if (WaitForSingleObject(waitingRead, 0) == WAIT_TIMEOUT) return true;
    CloseHandle(waitingRead);
    waitingRead = nullptr;
    return false;
}

}  // namespace

void paste(HWND box, std::size_t limit) {
    if ((GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0) return;
    if (earlierReadWaiting()) return;
    auto* read = static_cast<PasteRead*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PasteRead)));
    if (read == nullptr) return;
    read->limit = limit;
    read->holders = 2;
    HANDLE thread = CreateThread(nullptr, 64 * 1024, readClipboard, read, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        HeapFree(GetProcessHeap(), 0, read);
        return;
    }
    const bool done = awaitRead(thread);
    if (done) CloseHandle(thread);
    else waitingRead = thread;
    if (done && read->text != nullptr) {
        const std::u16string_view text(reinterpret_cast<const char16_t*>(read->text), read->length);
        DWORD start = 0, end = 0;
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const auto length = static_cast<std::size_t>(GetWindowTextLengthW(box));
        const std::u16string_view fits = cutToFit(text, length, end > start ? end - start : 0, limit);
        if (!fits.empty()) {
            read->text[fits.size()] = L'\0';
            SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(read->text));
        }
    }
    release(read);
}

}  // namespace zoddle::win32
