#include <QApplication>

#include "toolkit/event_loop.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/toolkit.h"

namespace zoddle {

int runEventLoop(const WindowRegistry& windows, void (*start)(WindowToolkit&)) {
    // The program takes no arguments: Qt sees only the program's name.
    static char name[] = "zoddle";
    static char* arguments[] = {name, nullptr};
    int count = 1;
    qt::useOnlyTheCarriedFace();
    QApplication application(count, arguments);
    qt::configureApplication(application);
    qt::QtToolkit toolkit(windows);
    toolkit.setOnEnded([] { QCoreApplication::exit(0); });
    start(toolkit);
    return QApplication::exec();
}

}  // namespace zoddle
