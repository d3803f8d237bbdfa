#include "toolkit/qt/screen_place.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "toolkit/on_screen.h"

namespace zoddle::qt {
namespace {

// The frame a window manager puts round a window of the program, in the window's own pixels: one that
// has been on the screen knows its own; the others of the program have the same kind of frame.
QMargins frameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QMargins knownFrame(const QWidget& window) {
    if (!frameOf(window).isNull()) return frameOf(window);
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && !frameOf(*other).isNull()) return frameOf(*other);
    return {};
}

// A window's property of 32-bit items (Xlib hands them as longs), at most that many; none when it is not
// set or of another type.
std::vector<long> property(Display* display, Window window, Atom name, Atom type, long most) {
    Atom got = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, name, 0, most, False, type, &got, &format, &count, &after, &data) ==
            Success && data != nullptr) {
        if (got == type && format == 32) values.assign(reinterpret_cast<const long*>(data),
                                                       reinterpret_cast<const long*>(data) + count);
        XFree(data);
    }
    return values;
}

// Before the first window is mapped, an X11 window manager that offers it says how large a frame it will
// get (_NET_REQUEST_FRAME_EXTENTS, answered in _NET_FRAME_EXTENTS on the window). Nothing when the window
// manager does not offer it or gives no answer within the limit.
QMargins frameTheWindowManagerWillGive(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return {};
    const Window root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const std::vector<long> offers = property(display, root, supported, XA_ATOM, 1024);
    if (std::find(offers.begin(), offers.end(), static_cast<long>(request)) == offers.end()) return {};
    const auto id = static_cast<Window>(window.winId());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    // Qt reads this connection's events, so the answer is looked for rather than waited on: a window
    // manager that offers the request answers at once; the limit is only for one that does not.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    do {
        const std::vector<long> value = property(display, id, extents, XA_CARDINAL, 4);
        if (value.size() == 4) {
            // Device pixels; the window's are larger by the scale factor.
            const qreal scale = window.devicePixelRatioF();
            auto inWindowPixels = [scale](long device) { return static_cast<int>(std::ceil(device / scale)); };
            return {inWindowPixels(value[0]), inWindowPixels(value[2]), inWindowPixels(value[1]),
                    inWindowPixels(value[3])};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < limit);
    return {};
}

ScreenRect screenRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

}  // namespace

void keepOnScreen(QWidget& window) {
    const QRect client = window.geometry();
    QScreen* screen = QGuiApplication::screenAt(client.center());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    QMargins frame = knownFrame(window);
    // Nothing to ask when even a generous frame would leave the window inside the work area.
    constexpr int kRoomForAnyFrame = 64;
    if (frame.isNull() && !area.contains(client.marginsAdded(QMargins(kRoomForAnyFrame, kRoomForAnyFrame,
                                                                      kRoomForAnyFrame, kRoomForAnyFrame))))
        frame = frameTheWindowManagerWillGive(window);
    const QRect outer = client.marginsAdded(frame);
    const ScreenRect placed = zoddle::keepOnScreen(screenRect(outer), screenRect(area));
    if (placed.left == outer.left() && placed.top == outer.top()) return;
    window.setGeometry(QRect(QPoint(placed.left + frame.left(), placed.top + frame.top()), client.size()));
}

void centreOnWorkArea(QWidget& box, const QWidget* opener) {
    QScreen* screen = opener != nullptr ? opener->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    QMargins frame = knownFrame(box);
    if (frame.isNull()) frame = frameTheWindowManagerWillGive(box);
    const QSize outer = box.size().grownBy(frame);
    // Halves rounded down, the odd pixel to the right and below.
    const QPoint corner(area.left() + (area.width() - outer.width()) / 2,
                        area.top() + (area.height() - outer.height()) / 2);
    box.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), box.size()));
}

}  // namespace zoddle::qt
