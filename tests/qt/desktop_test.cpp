// The Qt build on a desktop: an X display with a window manager (Openbox) that frames, titles and
// activates the windows, and input through the X server's test extension (a real pointer and keyboard
// as far as the program can tell). Run by tests/qt/on_desktop.sh.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/drawn_look.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/qt/qt_widgets.h"
#include "tests/qt/window_manager_sync.h"

namespace zoddle::testing {
namespace {

// How long anything the program, the window manager or an X tool does may take before it counts as not
// done: ZODDLE_START_LIMIT seconds (120), as for the scripts. A loaded machine is slow, not broken; the
// limit is the failure's only, and costs nothing when what is waited for comes at once.
int limitMs() {
    static const int limit = [] {
        const char* seconds = std::getenv("ZODDLE_START_LIMIT");
        return (seconds != nullptr && std::atoi(seconds) > 0 ? std::atoi(seconds) : 120) * 1000;
    }();
    return limit;
}

// Every wait is for something that must happen, the program's events handled meanwhile.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = limitMs()) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

// The window manager has handled every event it had been sent (a click, a window taking the focus, a
// request to activate one) and drawn what it draws in answer, and the program has then been given and has
// handled all that came of it (QGuiApplication::sync: a round trip to the X server, and the events).
void caughtUp() {
    EXPECT_TRUE(windowManagerCaughtUp(limitMs())) << "the window manager did not answer";
    QGuiApplication::sync();
}

// The window with the window manager's frame around it, from the frame's extents the window manager
// reports. Asked of the window each time: a widget's frameGeometry() keeps the extents it first read, and
// on a busy machine that can be before the window manager had set them.
QMargins frameExtents(QWidget* window) {
    return window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
}
QRect framedRect(QWidget* window) { return window->geometry().marginsAdded(frameExtents(window)); }

// Framed by the window manager, shown and active.
bool framedAndActive(QWidget* window) {
    return window->isVisible() && window->isActiveWindow() && !frameExtents(window).isNull();
}

// A property of a window as the window manager and the X server hold it (xprop).
QString xprop(QWidget* window, const char* property);

// Active for the program and for the window manager alike, framed, and drawn so; the window manager's
// active window.
bool activeForBoth(QWidget* window);
QString activeWindowId();

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << utf8(arguments.join(QLatin1Char(' ')));
}

// A click of the real pointer at a point of the screen.
void clickAt(QPoint global) {
    // Away first: a move that waits for the pointer to arrive never ends where it already is.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void pressKey(const char* key) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
}

void saveShot(const QImage& image, const std::string& name) {
    if (const std::string file = screenshotFile(name); !file.empty()) image.save(QString::fromStdString(file));
}

// ---------------------------------------------------------------------------------------------------
// A message box's title as the window manager draws it in the box's title bar: the same pixels as in
// the title bar of a window wide enough for any title, so nothing cut and no ellipsis.

// The title bar of a framed window as it is on the screen.
QImage titleBar(QWidget* window) {
    const QRect frame = framedRect(window);
    const int height = window->geometry().top() - frame.top();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// For each column, whether anything is drawn there: a pixel unlike the most common one of its row (a
// title bar's background changes from row to row, not from column to column).
std::vector<bool> inkedColumns(const QImage& bar) {
    std::vector<bool> inked(static_cast<std::size_t>(bar.width()), false);
    for (int y = 0; y < bar.height(); ++y) {
        std::map<QRgb, int> counts;
        for (int x = 0; x < bar.width(); ++x) ++counts[bar.pixel(x, y)];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        for (int x = 0; x < bar.width(); ++x)
            if (bar.pixel(x, y) != background) inked[static_cast<std::size_t>(x)] = true;
    }
    return inked;
}

struct Span {
    int first = -1, last = -1;  // columns, inclusive
    int width() const { return last - first + 1; }
};

// Runs of inked columns, runs closer than `gap` columns joined.
std::vector<Span> runs(const std::vector<bool>& inked, int gap) {
    std::vector<Span> found;
    for (int x = 0; x < static_cast<int>(inked.size()); ++x) {
        if (!inked[static_cast<std::size_t>(x)]) continue;
        if (!found.empty() && x - found.back().last <= gap) found.back().last = x;
        else found.push_back({x, x});
    }
    return found;
}

struct TitleCase {
    const char* name;
    const char* opens;                    // the window opened first
    const char* window; const char* button;  // the click that brings up the box
};

class MessageBoxTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MessageBoxTitle, IsWholeInTheTitleBar) {
    Driver& d = driver();
    const TitleCase& c = GetParam();
    const model::ExpectedBox expected = modelBoxAfter(c.opens, c.window, c.button);
    const QString title = QString::fromStdString(expected.title);

    // The title in a title bar with room to spare, as the window manager draws it for a box like ours.
    QWidget reference(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    reference.setWindowTitle(title);
    reference.setFixedSize(700, 60);
    reference.move(200, 600);
    reference.show();
    reference.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(&reference); })) << "no window manager frames windows";
    const QImage wide = titleBar(&reference);
    reference.hide();
    // Its runs of ink, far apart: the window's icon, the title, the close box.
    const std::vector<Span> parts = runs(inkedColumns(wide), 12);
    ASSERT_EQ(parts.size(), 3u) << "the window's icon, the title and the close box expected in the title bar";
    const Span text = parts[1];
    const int iconEnd = parts.front().last, closeFromRight = wide.width() - parts.back().first;

    openByClicking(d, c.opens);
    QImage box;
    d.whileNextMessageBoxIsUp([&] {
        QWidget* up = QApplication::activeModalWidget();
        ASSERT_NE(up, nullptr);
        ASSERT_TRUE(waitUntil([&] { return activeForBoth(up); }))
            << "shown " << up->isVisible() << ", active " << up->isActiveWindow() << " (the program's active window: "
            << (QApplication::activeWindow() ? utf8(QApplication::activeWindow()->windowTitle()) : std::string("none"))
            << "), framed " << !frameExtents(up).isNull() << "; the window manager's: "
            << utf8(xprop(up, "_NET_WM_STATE")) << " " << utf8(xprop(up, "WM_STATE").simplified()) << " " << utf8(xprop(up, "_NET_FRAME_EXTENTS"))
            << ", its active window " << utf8(activeWindowId());
        box = titleBar(up);
        const QRect frame = framedRect(up);
        saveShot(QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage(),
                 std::string("message-box-") + c.name);
    });
    d.click(c.window, c.button);
    expectOneOkBox(d, expected.title, expected.text);  // on a desktop too: one OK button, no picture beside it or on it
    ASSERT_FALSE(box.isNull());
    saveShot(box, std::string("message-box-title-") + c.name);
    ASSERT_EQ(box.height(), wide.height());

    // The title in the box's bar: the ink between the icon and the close box, which sit where they do
    // in the wide bar.
    std::vector<bool> inked = inkedColumns(box);
    const int from = iconEnd + 1, to = box.width() - closeFromRight - 1;
    ASSERT_LT(from, to) << "the box's title bar has no room for a title at all";
    Span drawn;
    for (int x = from; x <= to; ++x) {
        if (!inked[static_cast<std::size_t>(x)]) continue;
        if (drawn.first < 0) drawn.first = x;
        drawn.last = x;
    }
    ASSERT_GE(drawn.first, 0) << "no title drawn";
    ASSERT_EQ(drawn.width(), text.width()) << "the title drawn is " << drawn.width() << " px wide, whole it is "
                                           << text.width() << " px; the box is " << box.width() << " px wide";
    ASSERT_GT(drawn.first - 1, from) << "the title touches the window's icon";
    ASSERT_LT(drawn.last + 1, to) << "the title touches the close box";
    int differing = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            differing += box.pixel(drawn.first + x, y) != wide.pixel(text.first + x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels of the title unlike the whole title's";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTitle,
    ::testing::Values(
        TitleCase{"Register", "Form4", "Form4", "Command3"}, TitleCase{"Unregister", "Form4", "Form4", "Command4"},
        TitleCase{"Ebrin", "Form6", "Form6", "Command1"}, TitleCase{"Fezz", "Form6", "Form6", "Command2"},
        TitleCase{"Orvel", "Form6", "Form6", "Command3"}, TitleCase{"Dorl", "Form6", "Form6", "Command4"}),
    byCaseName);

// ---------------------------------------------------------------------------------------------------
// What the X server shows of each window, read from the root window once the window manager has framed
// and activated it: every control's background, its text's alignment and its border as the model says.

class DrawnOnTheScreen : public ::testing::TestWithParam<std::string_view> {};

TEST_P(DrawnOnTheScreen, EveryControlWithItsColourAlignmentAndBorder) {
    Driver& d = driver();
    openByClicking(d, GetParam());
    QWidget* window = windowWidget(GetParam());
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(window); }));
    caughtUp();
    const ScreenPixels shot = d.clientOnScreen(GetParam());
    ASSERT_EQ(shot.width, model::pixels(model::expectedWindow(GetParam()).width));
    QImage image(shot.width, shot.height, QImage::Format_RGB32);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) image.setPixel(x, y, 0xFF000000u | shot.at(x, y));
    saveShot(image, "on-screen-" + std::string(GetParam()));
    for (const std::string& problem :
         drawn::problems(GetParam(), shot, [&](std::string_view control) { return d.visible(GetParam(), control); }))
        ADD_FAILURE() << GetParam() << "." << problem;
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawnOnTheScreen, ::testing::ValuesIn(kAllWindows), byCaseName);

// ---------------------------------------------------------------------------------------------------
// The real pointer's double-click on About's corner: the right button's leaves the pictures as they are,
// the left button's swaps them.

void doubleClickAt(QPoint global, const char* button) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("50"), QString::fromLatin1(button)});
}

TEST(RealPointer, OnlyTheLeftButtonDoubleClicksAboutsCorner) {
    Driver& d = driver();
    openByClicking(d, "Form2");
    QWidget* about = windowWidget("Form2");
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(about); }));
    QWidget* corner = controlWidget("Form2", "Picture2");
    const QPoint centre = corner->mapToGlobal(corner->rect().center());
    doubleClickAt(centre, "3");
    caughtUp();
    EXPECT_TRUE(d.visible("Form2", "Picture2")) << "the right button's double-click swapped the pictures";
    doubleClickAt(centre, "1");
    EXPECT_TRUE(waitUntil([&] { return !d.visible("Form2", "Picture2"); }))
        << "the left button's double-click did not reach the picture";
    EXPECT_TRUE(d.visible("Form2", "Picture1"));
}

// ---------------------------------------------------------------------------------------------------
// Every window has a fixed single border and a title bar with its caption and the close box alone: no
// minimize box, no maximize box, no resizing. What the window asks for is read back from the X server by
// another client, as a window manager reads it; what the window manager grants, from its answer there.

// A property of a window as xprop prints it: "NAME = value", or "" when the window has none.
// What an X tool prints; a tool that fails fails the test.
QString toolOutput(const QString& tool, const QStringList& arguments) {
    QProcess run;
    run.start(tool, arguments);
    if (!run.waitForFinished(limitMs()) || run.exitCode() != 0) {
        ADD_FAILURE() << utf8(tool) << " " << utf8(arguments.join(QLatin1Char(' ')))
                      << " failed: " << run.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(run.readAllStandardOutput());
}

QString xprop(QWidget* window, const char* property) {
    return toolOutput(QStringLiteral("xprop"), {QStringLiteral("-notype"), QStringLiteral("-id"),
                                                QString::number(window->winId()), QString::fromLatin1(property)})
        .trimmed();
}

// The window the window manager holds for the active one (_NET_ACTIVE_WINDOW of the root window), "0x..."
// as xprop prints it.
QString activeWindowId() {
    const QString line = toolOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                              QStringLiteral("_NET_ACTIVE_WINDOW")});
    return line.section(QLatin1Char('#'), 1).trimmed();
}

// The window manager sets the active window where it draws that window's frame as the active one. The
// program and the window manager are first brought level with each other: the program's requests handled
// by the X server and the window manager, then the window manager's answers by the program. Until then
// either can be a step behind (the program even keeps a window it has just lost the focus from for active
// a moment, in case the focus comes back to another of its windows).
bool activeForBoth(QWidget* window) {
    QGuiApplication::sync();
    if (!windowManagerCaughtUp(limitMs())) return false;
    QGuiApplication::sync();
    bool ok = false;
    return framedAndActive(window) && activeWindowId().toULongLong(&ok, 16) == window->winId() && ok;
}

// The five 32-bit fields of _MOTIF_WM_HINTS (flags, functions, decorations, input mode, status).
std::vector<unsigned long> motifHints(QWidget* window) {
    const QString line = xprop(window, "_MOTIF_WM_HINTS");
    std::vector<unsigned long> fields;
    const qsizetype equals = line.indexOf(QLatin1String(" = "));
    if (equals < 0) return fields;
    for (const QString& field : line.mid(equals + 3).split(QLatin1Char(','))) {
        bool ok = false;
        fields.push_back(field.trimmed().toULong(&ok, 0));
        if (!ok) return {};
    }
    return fields;
}

// The Motif hint bits, as every window manager that reads them knows them.
constexpr unsigned long kHasFunctions = 1 << 0, kHasDecorations = 1 << 1;
constexpr unsigned long kFuncAll = 1 << 0, kFuncResize = 1 << 1, kFuncMove = 1 << 2, kFuncMinimize = 1 << 3,
                        kFuncMaximize = 1 << 4, kFuncClose = 1 << 5;
constexpr unsigned long kDecorAll = 1 << 0, kDecorBorder = 1 << 1, kDecorResizeHandles = 1 << 2,
                        kDecorTitle = 1 << 3, kDecorMinimize = 1 << 5, kDecorMaximize = 1 << 6;

class WindowFrame : public ::testing::TestWithParam<std::string_view> {};

TEST_P(WindowFrame, OffersTheCloseBoxAloneAndNoResizing) {
    Driver& d = driver();
    const std::string name(GetParam());
    const std::string caption(model::expectedWindow(GetParam()).title);  // when the window first opens
    openByClicking(d, name);
    QWidget* window = windowWidget(name);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && !frameExtents(window).isNull(); }))
        << "no window manager frames " << name;
    // The window opened is the active one: its title bar is pictured as such.
    EXPECT_TRUE(waitUntil([&] { return activeForBoth(window); }))
        << name << " is not the active window: for the program " << window->isActiveWindow() << " (its active window "
        << (QApplication::activeWindow() ? utf8(QApplication::activeWindow()->objectName()) : std::string("none"))
        << "), for the window manager " << utf8(activeWindowId()) << " (the window is " << std::hex << window->winId() << ")";
    saveShot(titleBar(window), std::string("title-bar-") + name);

    EXPECT_EQ(xprop(window, "_NET_WM_NAME"), QStringLiteral("_NET_WM_NAME = \"%1\"").arg(QString::fromStdString(caption)));

    // Asked of the window manager: a border, a title and the close box; moving; nothing else.
    const std::vector<unsigned long> hints = motifHints(window);
    ASSERT_EQ(hints.size(), 5u) << utf8(xprop(window, "_MOTIF_WM_HINTS"));
    const unsigned long flags = hints[0], functions = hints[1], decorations = hints[2];
    EXPECT_EQ(flags & (kHasFunctions | kHasDecorations), kHasFunctions | kHasDecorations);
    EXPECT_EQ(functions & (kFuncAll | kFuncResize | kFuncMinimize | kFuncMaximize), 0u) << std::hex << functions;
    EXPECT_EQ(functions & (kFuncMove | kFuncClose), kFuncMove | kFuncClose) << std::hex << functions;
    EXPECT_EQ(decorations & (kDecorAll | kDecorResizeHandles | kDecorMinimize | kDecorMaximize), 0u)
        << std::hex << decorations;
    EXPECT_EQ(decorations & (kDecorBorder | kDecorTitle), kDecorBorder | kDecorTitle) << std::hex << decorations;

    // The size the window has is the only one it takes.
    const QString size = QStringLiteral("%1 by %2").arg(window->width()).arg(window->height());
    const QString normal = xprop(window, "WM_NORMAL_HINTS");
    EXPECT_TRUE(normal.contains(QStringLiteral("minimum size: ") + size)) << utf8(normal);
    EXPECT_TRUE(normal.contains(QStringLiteral("maximum size: ") + size)) << utf8(normal);

    // Granted by the window manager: closing and moving, neither resizing nor maximizing.
    const QString allowed = xprop(window, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"})
        EXPECT_TRUE(allowed.contains(QLatin1String(action))) << action << " missing: " << utf8(allowed);
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(allowed.contains(QLatin1String(action))) << action << " granted: " << utf8(allowed);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowFrame,
                         ::testing::ValuesIn(kAllWindows), byCaseName);

// What the window manager says of a window: WM_STATE "Normal" or "Iconic".
bool windowManagerSays(QWidget* window, const char* state) {
    return xprop(window, "WM_STATE").contains(QLatin1String(state));
}

// As waitUntil, but with the program kept busy meanwhile: nothing it is sent is handled until it is over.
bool waitWhileBusy(const std::function<bool()>& condition, int milliseconds = limitMs()) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);  // busy: the program's events wait
    }
    return true;
}

// What xwininfo prints of a window.
QString windowInfo(const QStringList& arguments) { return toolOutput(QStringLiteral("xwininfo"), arguments); }

// The window manager's frame around a window: the window's ancestor that is a child of the root.
QString frameOf(QWidget* window) {
    QString id = QString::number(window->winId());
    for (int depth = 0; depth < 8; ++depth) {
        const QString tree = windowInfo({QStringLiteral("-tree"), QStringLiteral("-id"), id});
        const qsizetype at = tree.indexOf(QLatin1String("Parent window id: "));
        if (at < 0) break;
        const QString parent = tree.mid(at + 18).section(QLatin1Char(' '), 0, 0);
        if (tree.mid(at).section(QLatin1Char('\n'), 0, 0).contains(QLatin1String("(the root window)"))) return id;
        id = parent;
    }
    ADD_FAILURE() << "no frame around the window";
    return {};
}

// The size of a window on the screen now, which the window manager's animations change.
QSize sizeOnScreen(const QString& id) {
    const QString info = windowInfo({QStringLiteral("-id"), id});
    auto field = [&](const char* name) {
        const qsizetype at = info.indexOf(QLatin1String(name));
        return at < 0 ? -1 : info.mid(at + qsizetype(strlen(name))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return {field("Width:"), field("Height:")};
}

// The taskbar's click on the main window's button: it asks the window manager to activate the window.
// A request that reaches the window manager while it is still iconifying the window can be dropped there:
// once the window manager has handled it, the window is still iconic. A user clicks the taskbar button
// again then, and so does this.
bool restoreFromTheTaskbar(QWidget* main) {
    for (int click = 0; click < 4; ++click) {
        xdotool({QStringLiteral("windowactivate"), QString::number(main->winId())});
        if (!windowManagerCaughtUp(limitMs())) return false;
        if (windowManagerSays(main, "Iconic")) continue;
        return waitUntil([&] { return windowManagerSays(main, "Normal") && activeForBoth(main); });
    }
    return false;
}

// The window manager grows the frame back from the taskbar, and the window takes clicks where it stands
// once the frame has its size again, as a user sees.
bool restoredInFull(QWidget* main, const QString& frame, QSize frameSize) {
    return waitUntil([&] { return activeForBoth(main) && sizeOnScreen(frame) == frameSize; });
}

struct MinimizeCase {
    const char* name;
    bool busy;  // the program is busy from the click on "Minimize" until the taskbar has brought it back
};

class MainWindowWithoutAMinimizeBox : public ::testing::TestWithParam<MinimizeCase> {};

// Without a minimize box, the main window's "Minimize" button still minimizes it, the taskbar (which asks
// the window manager to activate the window) brings it back as it was, and the button works again then.
// A program too busy to see the window go and come back must not take it for minimized still.
TEST_P(MainWindowWithoutAMinimizeBox, MinimizesByItsButtonAndIsRestoredFromTheTaskbar) {
    freshRun();
    QWidget* main = windowWidget("Form1");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(main); }));
    const QRect before = main->geometry();
    QWidget* button = controlWidget("Form1", "Command5");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(utf8(qobject_cast<QAbstractButton*>(button)->text()), *model::expectedControl("Form1", "Command5")->caption);
    const QString frame = frameOf(main);
    const QSize frameSize = sizeOnScreen(frame);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "the first minimize" : "minimized again once restored");
        clickAt(button->mapToGlobal(button->rect().center()));
        if (GetParam().busy && round == 1) {
            // Busy from the moment the click has been handled: what the window manager does next waits.
            ASSERT_TRUE(waitWhileBusy([&] {
                QCoreApplication::processEvents();
                return main->isMinimized();
            })) << "the click did not reach the button";
            ASSERT_TRUE(waitWhileBusy([&] { return windowManagerSays(main, "Iconic"); })) << utf8(xprop(main, "WM_STATE"));
            xdotool({QStringLiteral("windowactivate"), QString::number(main->winId())});
            ASSERT_TRUE(waitWhileBusy([&] { return windowManagerSays(main, "Normal"); })) << utf8(xprop(main, "WM_STATE"));
        } else {
            ASSERT_TRUE(waitUntil([&] { return windowManagerSays(main, "Iconic"); }))
                << "the window manager did not minimize it: " << utf8(xprop(main, "WM_STATE")) << "; the program takes it for "
                << (main->isMinimized() ? "minimized" : "not minimized");
            ASSERT_TRUE(restoreFromTheTaskbar(main)) << utf8(xprop(main, "WM_STATE"));
        }
        ASSERT_TRUE(restoredInFull(main, frame, frameSize)) << "frame of " << sizeOnScreen(frame).width() << "x"
                                                            << sizeOnScreen(frame).height();
        EXPECT_EQ(main->geometry(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, MainWindowWithoutAMinimizeBox,
                         ::testing::Values(MinimizeCase{"Idle", false}, MinimizeCase{"Busy", true}), byCaseName);

// ---------------------------------------------------------------------------------------------------
// A click on a window the program disabled hands the activation on to the window that takes input, as
// Windows does: the keyboard then works there at once.

// A point of the window's client area that the window above it does not cover.
QPoint uncoveredPoint(QWidget* window, QWidget* above) {
    const QRect client = window->geometry();
    for (int y = client.top() + 10; y < client.bottom(); y += 10)
        for (int x = client.left() + 10; x < client.right(); x += 10)
            if (!framedRect(above).contains(x, y)) return {x, y};
    ADD_FAILURE() << "every point of the window is covered";
    return client.center();
}

struct HandOnCase {
    const char* name;
    const char* opens;     // the window opened, which leaves the next one disabled
    const char* clicked;   // disabled
    const char* afterTab;  // the control of the opened window that Tab moves the focus to
};

class ClickOnADisabledWindow : public ::testing::TestWithParam<HandOnCase> {};

TEST_P(ClickOnADisabledWindow, HandsTheActivationToTheWindowThatTakesInput) {
    Driver& d = driver();
    const HandOnCase& c = GetParam();
    openByClicking(d, c.opens);
    QWidget* opened = windowWidget(c.opens);
    QWidget* clicked = windowWidget(c.clicked);
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(opened) && !clicked->isActiveWindow(); }));
    ASSERT_FALSE(d.enabled(c.clicked));
    const std::string focusBefore = d.focused(c.opens);

    clickAt(uncoveredPoint(clicked, opened));
    caughtUp();  // whatever the window manager does with the click, it has done it, and the program seen it
    EXPECT_TRUE(waitUntil([&] { return activeForBoth(opened); }))
        << c.opens << " is not the active window (for the program: " << d.active(c.opens) << ")";
    EXPECT_FALSE(d.active(c.clicked));
    EXPECT_EQ(d.focused(c.opens), focusBefore);

    // The keyboard works in the window that took the activation.
    pressKey("Tab");
    EXPECT_TRUE(waitUntil([&] { return d.focused(c.opens) == c.afterTab; }))
        << "Tab left the focus on '" << d.focused(c.opens) << "'";
    EXPECT_FALSE(d.enabled(c.clicked));
}

INSTANTIATE_TEST_SUITE_P(Windows, ClickOnADisabledWindow,
                         ::testing::Values(HandOnCase{"MainUnderOptions", "Form4", "Form1", "Command2"},
                                           HandOnCase{"MainUnderHelp", "Form3", "Form1", "Command2"},
                                           HandOnCase{"MainUnderAbout", "Form2", "Form1", "Command2"},
                                           HandOnCase{"AboutUnderReadme", "Form5", "Form2", "Command1"}),
                         byCaseName);

// While a message box is up, a click on any window of the program brings the box back to the front and
// the keyboard to it: Enter dismisses it.
TEST(ClickOnAWindowUnderAMessageBox, HandsTheActivationToTheBox) {
    Driver& d = driver();
    openByClicking(d, "Form4");
    bool boxActiveAfterClick = false;
    d.whileNextMessageBoxIsUp([&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(waitUntil([&] { return activeForBoth(box); }));
        clickAt(uncoveredPoint(windowWidget("Form1"), box));
        caughtUp();
        boxActiveAfterClick = waitUntil([&] { return activeForBoth(box); });
    });
    d.click("Form4", "Command3");  // "Register..."
    EXPECT_TRUE(boxActiveAfterClick);
    EXPECT_EQ(d.messageBoxes().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// A message box stands in the middle of the screen's work area, its frame and title bar counted, wherever
// the window that opened it is: as the X server and the window manager hold its place, not as Qt does.

struct BoxPlaceCase {
    const char* name;
    const char* window; const char* button;  // the click that brings up the box
    bool openerToTheCorner;                   // the window that opens it moved to the screen's far corner first
};

class MessageBoxPlace : public ::testing::TestWithParam<BoxPlaceCase> {};

// The numbers of a property as xprop prints them ("NAME = 1, 2, 3").
std::vector<int> numbers(const QString& line) {
    std::vector<int> found;
    for (const QString& part : line.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        found.push_back(part.trimmed().toInt());
    return found;
}

// A window's client rectangle on the screen, as xwininfo reads it from the X server.
QRect onTheServer(QWidget* window) {
    const QString info = toolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    auto field = [&](const char* name) {
        const qsizetype at = info.indexOf(QLatin1String(name));
        return at < 0 ? -1 : info.mid(at + qsizetype(std::strlen(name))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
}

TEST_P(MessageBoxPlace, IsInTheMiddleOfTheWorkArea) {
    Driver& d = driver();
    const BoxPlaceCase& c = GetParam();
    openByClicking(d, c.window);
    QWidget* opener = windowWidget(c.window);
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(opener); }));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (c.openerToTheCorner) {
        const QRect framed = framedRect(opener);
        opener->move(screen.right() - framed.width() - 10, screen.bottom() - framed.height() - 10);
        ASSERT_TRUE(waitUntil([&] { return onTheServer(opener).right() > screen.center().x(); }));
    }
    // The work area as the window manager gives it (x, y, width, height of the first desktop).
    const std::vector<int> area = numbers(toolOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                                             QStringLiteral("_NET_WORKAREA")}));
    ASSERT_GE(area.size(), 4u) << "the window manager gives no work area";
    QRect frame, openerOnServer;
    d.whileNextMessageBoxIsUp([&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(waitUntil([&] { return activeForBoth(box); }));
        const std::vector<int> extents = numbers(xprop(box, "_NET_FRAME_EXTENTS"));  // left, right, top, bottom
        ASSERT_EQ(extents.size(), 4u);
        const QRect client = onTheServer(box);
        frame = client.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
        openerOnServer = onTheServer(opener);
        saveShot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), std::string("message-box-place-") + c.name);
    });
    d.click(c.window, c.button);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.left(), area[0] + (area[2] - frame.width()) / 2) << "the box's frame spans x " << frame.left()
        << " to " << frame.right() << "; the window that opened it x " << openerOnServer.left() << " to " << openerOnServer.right();
    EXPECT_EQ(frame.top(), area[1] + (area[3] - frame.height()) / 2) << "the box's frame spans y " << frame.top()
        << " to " << frame.bottom() << "; the window that opened it y " << openerOnServer.top() << " to " << openerOnServer.bottom();
}

INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxPlace,
                         ::testing::Values(BoxPlaceCase{"Register", "Form4", "Command3", false},
                                           BoxPlaceCase{"RegisterFromTheCorner", "Form4", "Command3", true},
                                           BoxPlaceCase{"Orvel", "Form6", "Command3", false}),
                         byCaseName);

// ---------------------------------------------------------------------------------------------------
// The classic 3-D edges as the screen shows them, read across the middle of each control from the
// outside in: a push button raised (highlight, 3-D light ... shadow, dark shadow), the one that takes
// Enter inside a black line as well; a text box and a picture box sunken two pixels deep (shadow, dark
// shadow ... 3-D light, highlight); a check box's square sunken the same way.

constexpr unsigned kHighlight = 0xFFFFFF, kLight3D = 0xDFDFDF, kShadow = 0x808080, kDarkShadow = 0x000000;

std::string colours(const std::vector<unsigned>& line) {
    std::string out;
    for (unsigned c : line) out += (out.empty() ? "" : " ") + drawn::hex(c);
    return out;
}

class ClassicEdges : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ClassicEdges, AsTheSystemDrawsThem) {
    Driver& d = driver();
    const std::string_view name = GetParam();
    openByClicking(d, name);
    QWidget* window = windowWidget(name);
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(window); }));
    caughtUp();
    const ScreenPixels shot = d.clientOnScreen(name);
    const std::string withDefaultLook = d.defaultLook(name);
    int checked = 0;
    for (const model::ExpectedControl& control : model::expectedWindow(name).controls) {
        if (!d.visible(name, control.name)) continue;
        model::PixelRect r = model::pixelArea(name, control);
        std::vector<unsigned> outside, inside;  // from the left and top edges in; from the right and bottom in
        switch (control.kind) {
            case model::Kind::PushButton:
                outside = {kHighlight, kLight3D};
                inside = {kDarkShadow, kShadow};
                if (withDefaultLook == control.name) {
                    outside.insert(outside.begin(), kDarkShadow);
                    inside.insert(inside.begin(), kDarkShadow);
                }
                break;
            case model::Kind::TextBox:
            case model::Kind::PictureBox:
                outside = {kShadow, kDarkShadow};
                inside = {kHighlight, kLight3D};
                break;
            case model::Kind::CheckBox:
                // The square, 13 pixels, at the left, its top half a pixel above the middle.
                r = {r.x, r.y + (r.height - 14) / 2, 13, 13};
                outside = {kShadow, kDarkShadow};
                inside = {kHighlight, kLight3D};
                break;
            default:
                continue;
        }
        const int midX = r.x + r.width / 2, midY = r.y + r.height / 2;
        const int n = static_cast<int>(outside.size());
        std::vector<unsigned> top, left, bottom, right;
        for (int i = 0; i < n; ++i) {
            left.push_back(shot.at(r.x + i, midY));
            top.push_back(shot.at(midX, r.y + i));
            right.push_back(shot.at(r.x + r.width - 1 - i, midY));
            bottom.push_back(shot.at(midX, r.y + r.height - 1 - i));
        }
        const std::string what = std::string(name) + "." + std::string(control.name);
        EXPECT_EQ(colours(left), colours(outside)) << what << ": its left edge";
        EXPECT_EQ(colours(top), colours(outside)) << what << ": its top edge";
        EXPECT_EQ(colours(right), colours(inside)) << what << ": its right edge";
        EXPECT_EQ(colours(bottom), colours(inside)) << what << ": its bottom edge";
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no control with a 3-D edge seen";
}

INSTANTIATE_TEST_SUITE_P(Windows, ClassicEdges, ::testing::ValuesIn(kAllWindows), byCaseName);

// The Readme's text selected from the real keyboard (Ctrl+A in the focused box): white on navy, as the
// system's selection colours are.
TEST(SelectedText, IsWhiteOnNavy) {
    Driver& d = driver();
    openByClicking(d, "Form5");
    QWidget* window = windowWidget("Form5");
    ASSERT_TRUE(waitUntil([&] { return activeForBoth(window); }));
    ASSERT_EQ(d.focused("Form5"), "Text1");
    pressKey("ctrl+a");
    caughtUp();
    const model::PixelRect r = model::pixelArea("Form5", *model::expectedControl("Form5", "Text1"));
    constexpr unsigned kNavy = 0x000080, kWhite = 0xFFFFFF;
    int navy = 0, whiteOnNavy = 0;
    const bool drawn = waitUntil([&] {
        const ScreenPixels shot = d.clientOnScreen("Form5");
        navy = whiteOnNavy = 0;
        // Inside the border, left of the scroll bar: a whitish pixel with navy a few pixels either side of
        // it is a letter's (the letters' strokes are blended into the navy).
        auto navyNear = [&](int x, int y, int step) {
            for (int i = 1; i <= 4; ++i)
                if (shot.at(x + i * step, y) == kNavy) return true;
            return false;
        };
        for (int y = r.y + 2; y < r.y + r.height - 2; ++y)
            for (int x = r.x + 7; x < r.x + r.width - 24; ++x) {
                const unsigned c = shot.at(x, y);
                navy += c == kNavy ? 1 : 0;
                whiteOnNavy += drawn::near(c, kWhite, 64) && navyNear(x, y, -1) && navyNear(x, y, 1) ? 1 : 0;
            }
        return navy > 1000 && whiteOnNavy > 20;
    });
    EXPECT_TRUE(drawn) << navy << " navy pixels in the text box, " << whiteOnNavy << " whitish ones with navy either side";
}

}  // namespace
}  // namespace zoddle::testing
