// The Qt event loop's start-up: a start that ends the program ends it cleanly, as the Win32 one does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/program.h"
#include "toolkit/event_loop.h"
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

}  // namespace
}  // namespace zoddle
