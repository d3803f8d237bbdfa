// Windows are made once and only hidden afterwards, so opening and closing them again and again must not
// make the process grow. Run by make soak (ZODDLE_SOAK_WINDOW_ROUNDS=10000); skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/behaviour/steps.h"
#include "tests/driver/driver.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <malloc.h>
#endif

namespace zoddle::testing {
namespace {

std::string kib(long long value, bool signed_ = false) {
    if (value == -1 && !signed_) return "unknown";
    char text[32];
    std::snprintf(text, sizeof text, signed_ ? "%+lld KiB" : "%lld KiB", value);
    return text;
}

struct Memory {
    long long residentKiB = -1;  // what the system counts for the process
    long long heapKiB = -1;      // what the allocator has handed out and not had back (-1: unknown)
};

#ifdef _WIN32
// The blocks in use in every heap of the process (the C runtime's among them), as the heaps themselves
// list them; -1 when they cannot be walked.
long long heapInUseKiB() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count == 0 || count > heaps.size()) return -1;
    unsigned long long busy = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) return -1;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) busy += entry.cbData;
        const bool walked = GetLastError() == ERROR_NO_MORE_ITEMS;
        HeapUnlock(heaps[i]);
        if (!walked) return -1;
    }
    return static_cast<long long>(busy / 1024);
}
#endif

Memory memoryNow() {
    Memory memory;
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        memory.residentKiB = static_cast<long long>(counters.WorkingSetSize / 1024);
    memory.heapKiB = heapInUseKiB();
#else
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmRSS: %lld kB", &memory.residentKiB) == 1) break;
        std::fclose(status);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    memory.heapKiB = static_cast<long long>(mallinfo2().uordblks / 1024);
#endif
#endif
    return memory;
}

// Opens and closes every window once: by their buttons, or on odd rounds by their close boxes.
void openAndCloseEveryWindow(Driver& d, bool closeBoxes) {
    auto leave = [&](const char* window, const char* button) {
        if (closeBoxes) d.closeBox(window);
        else d.click(window, button);
    };
    openOptions(d);
    leave("Form4", "Command2");
    openHelp(d);
    leave("Form3", "Command1");
    openReadme(d);
    leave("Form5", "Command1");
    leave("Form2", "Command1");
    openHelp(d);
    doubleClickHelpsCorner(d);
    d.closeBox("Form6");
    leave("Form3", "Command1");
}

TEST(Soak, OpeningAndClosingEveryWindowKeepsMemoryFlat) {
    const char* asked = std::getenv("ZODDLE_SOAK_WINDOW_ROUNDS");
    if (asked == nullptr || *asked == '\0') GTEST_SKIP() << "set ZODDLE_SOAK_WINDOW_ROUNDS (make soak)";
    const long rounds = std::strtol(asked, nullptr, 10);
    Driver& d = freshRun();
    // Every window made and every picture decoded once before the first measurement; the prize needs
    // "Extended Dorl 2.0".
    openOptions(d);
    d.click("Form4", "Check1");
    closeWithOk(d, "Form4");
    for (int i = 0; i < 50; ++i) openAndCloseEveryWindow(d, i % 2 == 1);
    const Memory before = memoryNow();
    std::printf("memory soak: before %ld rounds: resident %s, heap in use %s\n", rounds,
                kib(before.residentKiB).c_str(), kib(before.heapKiB).c_str());
    for (long i = 1; i <= rounds; ++i) {
        openAndCloseEveryWindow(d, i % 2 == 1);
        if (i % (rounds / 4 > 0 ? rounds / 4 : 1) == 0) {
            const Memory now = memoryNow();
            std::printf("memory soak: after %ld rounds: resident %s, heap in use %s\n", i, kib(now.residentKiB).c_str(),
                        kib(now.heapKiB).c_str());
            std::fflush(stdout);
        }
    }
    const Memory after = memoryNow();
    std::printf("memory soak: growth over %ld rounds (each window opened and closed %ld times): resident %s, "
                "heap in use %s\n",
                rounds, rounds, kib(after.residentKiB - before.residentKiB, true).c_str(),
                before.heapKiB < 0 ? "unknown" : kib(after.heapKiB - before.heapKiB, true).c_str());
    ASSERT_FALSE(d.ended());
    for (const char* window : {"Form2", "Form3", "Form4", "Form5", "Form6"}) EXPECT_FALSE(d.visible(window)) << window;
    EXPECT_TRUE(d.enabled("Form1"));
    // A leak of even a few bytes per opening would show here as hundreds of KiB.
    if (before.heapKiB >= 0) {
        EXPECT_LT(after.heapKiB - before.heapKiB, 256);
    }
}

}  // namespace
}  // namespace zoddle::testing
