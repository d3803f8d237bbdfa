// Zoddle 2.00. It reads no argument, file, setting or variable of its own: it shows the main window and
// waits for clicks.
#include "app/program.h"
#include "toolkit/event_loop.h"

int main() {
    return zoddle::runEventLoop(zoddle::programWindows(), zoddle::startProgram);
}
