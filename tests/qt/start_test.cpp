// The Qt event loop's start-up: a start that ends the program ends it cleanly, as the Win32 one does.
#include <gtest/gtest.h>


#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/program.h"
#include "toolkit/event_loop.h"
#include "toolkit/qt/application.h"
#include "toolkit/window_toolkit.h"

namespace zoddle {
namespace {

// Shows the main window and ends the program at once; a start that went on after endProgram would leave
// with exit code 3.
void startAndEnd(WindowToolkit& toolkit) {
    toolkit.showWindow("Form1");
    toolkit.endProgram();
    std::_Exit(3);
}

TEST(QtStart, AProgramEndedDuringStartUpExitsCleanlyWithNothingRunAfter) {
    EXPECT_EXIT(std::exit(runEventLoop(programWindows(), startAndEnd)), ::testing::ExitedWithCode(0), "");
}

// The blocks of the heap of at least `watchedSize` bytes asked for while `watching` is set and not
// given back since: a copy of the face, made by Qt reading a resource file into memory or by FreeType
// reading a file, lies in one of them.
struct Block {
    void* at;
    std::size_t size;
};
std::size_t watchedSize = 0;
bool watching = false;
Block blocks[256];
int blockCount = 0;

[[maybe_unused]] void note(void* at, std::size_t size) {
    if (watching && at != nullptr && size >= watchedSize && blockCount < 256) blocks[blockCount++] = {at, size};
}

[[maybe_unused]] void forget(void* at) {
    for (int i = 0; i < blockCount; ++i)
        if (blocks[i].at == at) {
            blocks[i] = blocks[--blockCount];
            return;
        }
}

}  // namespace
}  // namespace zoddle

// The heap's blocks are watched through the C library's allocator; under AddressSanitizer the sanitizer's
// own allocator serves them (and calls malloc before it is ready itself), so nothing is put in its place.
#ifndef __SANITIZE_ADDRESS__
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void __libc_free(void* block);

extern "C" void* malloc(std::size_t size) {
    void* at = __libc_malloc(size);
    zoddle::note(at, size);
    return at;
}

extern "C" void* realloc(void* block, std::size_t size) {
    zoddle::forget(block);
    void* at = __libc_realloc(block, size);
    zoddle::note(at, size);
    return at;
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    void* at = __libc_calloc(count, size);
    zoddle::note(at, count * size);
    return at;
}

extern "C" void free(void* block) {
    zoddle::forget(block);
    __libc_free(block);
}
#endif

namespace zoddle {
namespace {

// Sets up the application as the program does and lays out its first text; ends with 0 when no block of
// the heap left after it holds a copy of the face the program carries.
[[noreturn]] void setUpAndMeasureTheHeap() {
    qt::startReadingFontRules();
    int argc = 1;
    char name[] = "zoddle";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QFile file(QString::fromUtf16(qt::kDialogFaceFile));
    const QByteArray face = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
    // The font rules are read on a thread beside the application's start: that reading is over before
    // the watch begins, however far a busy machine let it get by now.
    qt::useFontRules();
    watchedSize = static_cast<std::size_t>(file.size());
    watching = face.size() == 4096;
    qt::configureApplication(application);
    const bool laidOut = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Zoddle")) > 0;
    watching = false;
    int copies = 0;
    for (int i = 0; i < blockCount; ++i)
        if (memmem(blocks[i].at, blocks[i].size, face.constData(), static_cast<std::size_t>(face.size())) != nullptr) ++copies;
    if (copies != 0) std::fprintf(stderr, "%d copies of the face in the heap\n", copies);
    std::_Exit(face.size() == 4096 && laidOut && copies == 0 ? 0 : 1);
}

// The face the program carries is drawn from where it lies in the program file: setting the program's
// font and laying out its first text make no copy of it in the heap.
TEST(QtStart, TheCarriedFaceIsNotCopiedIntoTheHeap) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator serves the heap here; the plain build watches it";
#endif
    EXPECT_EXIT(setUpAndMeasureTheHeap(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zoddle
