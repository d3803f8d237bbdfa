// Times the first opening of each window inside the real program: from the click that opens it to the end
// of its first paint (the frame painted and flushed to the screen). Runs the program's own start-up on the
// Qt toolkit, waits for the main window's first paint, then plays one road through the windows:
//
//   first_open options   Options from the main window                     Form4
//   first_open about     About from the main window, then its Readme      Form2, Form5
//   first_open help      Help from the main window; then Options, check
//                        "Extended Dorl 2.0", OK, Help again and a
//                        double-click on its corner picture               Form3, Form6
//
// Each road starts in a fresh process, so every figure is a real first opening: the first click of a run
// also builds the Options window hidden (the Program Work rule reads it), and About and Help pay for that.
// Prints "first_open_ms_FormN: value" lines. Meant for a real display (xcb on Xvfb): offscreen paints too,
// but never waits for the server.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/toolkit.h"

namespace {

// Sees every event the program gets: notes the first paint of the window being waited for, and the moment
// control went back to the event loop after it (the paint of every control and the flush are done by then).
class BenchApplication final : public QApplication {
public:
    using QApplication::QApplication;

    void waitFor(const char* window) {
        target_ = QString::fromLatin1(window);
        painted_ = done_ = false;
        paintedAt_ = doneAt_ = -1;
    }
    bool done() const { return done_; }
    qint64 doneAt() const { return doneAt_; }
    qint64 paintedAt() const { return paintedAt_; }
    QElapsedTimer clock;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (widget->isWindow() && widget->objectName() == target_) {
                painted_ = true;
                paintedAt_ = clock.nsecsElapsed();
            }
        }
        ++depth_;
        const bool result = QApplication::notify(receiver, event);
        if (--depth_ == 0 && painted_ && !done_) {
            done_ = true;
            doneAt_ = clock.nsecsElapsed();
        }
        return result;
    }

private:
    QString target_;
    bool painted_ = false, done_ = false;
    qint64 paintedAt_ = -1, doneAt_ = -1;
    int depth_ = 0;
};

BenchApplication* bench = nullptr;

QWidget* window(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name)) return widget;
    std::fprintf(stderr, "first_open: no window %s\n", name);
    std::exit(1);
}

QWidget* control(const char* form, const char* name) {
    QWidget* widget = window(form)->findChild<QWidget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        std::fprintf(stderr, "first_open: no control %s in %s\n", name, form);
        std::exit(1);
    }
    return widget;
}

void press(const char* form, const char* name, bool twice) {
    QWidget* widget = control(form, name);
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, widget->rect().center());
    if (twice) QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
    else QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
}

// Lets the program go idle: every posted event handled, the server's answers in.
void settle() {
    QTest::qWait(60);
}

bool waitUntilPainted(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!bench->done() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return bench->done();
}

void click(const char* form, const char* name) {
    press(form, name, false);
    settle();
}

// The click (or double-click) that opens a window for the first time, timed to the end of its first paint.
void timedOpen(const char* form, const char* name, const char* opens, bool twice = false) {
    bench->waitFor(opens);
    bench->clock.start();
    press(form, name, twice);
    if (!waitUntilPainted(10000)) {
        std::fprintf(stderr, "first_open: %s was not painted\n", opens);
        std::exit(1);
    }
    std::printf("first_open_ms_%s: %.2f\n", opens, static_cast<double>(bench->doneAt()) / 1e6);
    std::printf("first_paint_ms_%s: %.2f\n", opens, static_cast<double>(bench->paintedAt()) / 1e6);
    std::fflush(stdout);
    settle();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string road = argc > 1 ? argv[1] : "";
    if (road != "options" && road != "about" && road != "help") {
        std::fprintf(stderr, "usage: first_open options|about|help\n");
        return 2;
    }
    // Qt sees only the program's name, as in the program itself.
    static char name[] = "zoddle";
    static char* arguments[] = {name, nullptr};
    int count = 1;
    BenchApplication application(count, arguments);
    bench = &application;
    zoddle::qt::configureApplication(application);
    zoddle::qt::QtToolkit toolkit(zoddle::programWindows());
    toolkit.setOnEnded([] {});

    application.waitFor("Form1");
    application.clock.start();
    zoddle::startProgram(toolkit);
    if (!waitUntilPainted(10000)) {
        std::fprintf(stderr, "first_open: the main window was not painted\n");
        return 1;
    }
    std::printf("main_window_paint_ms: %.2f\n", static_cast<double>(application.doneAt()) / 1e6);
    settle();

    if (road == "options") {
        timedOpen("Form1", "Command6", "Form4");
    } else if (road == "about") {
        timedOpen("Form1", "Command4", "Form2");
        timedOpen("Form2", "Command3", "Form5");
    } else {
        timedOpen("Form1", "Command3", "Form3");
        click("Form3", "Command1");  // OK
        click("Form1", "Command6");  // Options
        click("Form4", "Check1");    // Extended Dorl 2.0
        click("Form4", "Command1");  // OK!
        click("Form1", "Command3");  // Help again
        timedOpen("Form3", "Picture1", "Form6", true);
    }
    return toolkit.hasEnded() ? 1 : 0;
}
