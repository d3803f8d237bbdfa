// The Qt event loop's start-up: a start that ends the program ends it cleanly, as the Win32 one does.
#include <gtest/gtest.h>

#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <cstdlib>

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

std::size_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// Sets up the application as the program does and lays out its first text; ends with 0 when the heap grew
// by less than the size of the face the program carries (one copy of it alone would take that much).
[[noreturn]] void setUpAndMeasureTheHeap() {
    qt::startReadingFontRules();
    int argc = 1;
    char name[] = "zoddle";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const qint64 faceSize = QFile(QString::fromUtf16(qt::kDialogFaceFile)).size();
    // The font rules are read on a thread beside the application's start: what that reading takes is
    // in the heap before the measure begins, however far a busy machine let it get by now.
    qt::useFontRules();
    const std::size_t before = heapInUse();
    qt::configureApplication(application);
    const bool laidOut = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Zoddle")) > 0;
    const std::size_t grown = heapInUse() - before;
    std::_Exit(faceSize > 100000 && laidOut && grown < static_cast<std::size_t>(faceSize) ? 0 : 1);
}

// The face the program carries is drawn from where it lies in the program file: setting the program's
// font and laying out its first text take less heap than one copy of the face would.
TEST(QtStart, TheCarriedFaceIsNotCopiedIntoTheHeap) {
    EXPECT_EXIT(setUpAndMeasureTheHeap(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zoddle
