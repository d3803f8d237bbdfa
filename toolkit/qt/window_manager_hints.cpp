#include "toolkit/qt/window_manager_hints.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib last: its macros (None, Bool, Status...) clash with Qt's names.
#include <X11/Xlib.h>

namespace zoddle::qt {
namespace {

// The window manager hints of the Motif toolkit (_MOTIF_WM_HINTS), which EWMH window managers read for
// the functions and decorations a window wants: five 32-bit fields.
constexpr long kFunctionsPresent = 1L << 0, kDecorationsPresent = 1L << 1;
constexpr long kFunctionMove = 1L << 2, kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1, kDecorTitle = 1L << 3, kDecorMenu = 1L << 4;

}  // namespace

void announceFixedFrame(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return;
    const auto id = static_cast<Window>(window.winId());
    // Format 32 properties travel as longs in Xlib.
    const long hints[5] = {kFunctionsPresent | kDecorationsPresent, kFunctionMove | kFunctionClose,
                           kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, id, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(display);
}

}  // namespace zoddle::qt
