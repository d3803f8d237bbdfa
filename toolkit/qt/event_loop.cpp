#include <QApplication>

#include <cstdio>
#include <memory>

#include "toolkit/event_loop.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/toolkit.h"

namespace zoddle {

int runEventLoop(const WindowRegistry& windows, void (*start)(WindowToolkit&)) {
    // The program takes no arguments: Qt sees only the program's name.
    static char name[] = "zoddle";
    static char* arguments[] = {name, nullptr};
    int count = 1;
    if (const std::string problem = qt::prepareStart(); !problem.empty()) {
        std::fprintf(stderr, "zoddle: %s\n", problem.c_str());
        return 1;
    }
    auto watch = std::make_unique<qt::StartWatch>();
    qt::startReadingFontRules();
    QApplication application(count, arguments);
    watch.reset();
    qt::configureApplication(application);
    qt::QtToolkit toolkit(windows);
    toolkit.setOnEnded([] { QCoreApplication::exit(0); });
    // A start-up that ends the program ends it here: the loop has not run yet, so there is nothing to quit.
    try {
        start(toolkit);
    } catch (const ProgramEnded&) {
        return 0;
    }
    return QApplication::exec();
}

}  // namespace zoddle
