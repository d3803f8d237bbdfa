#include "toolkit/qt/window_manager_hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <vector>

// Xlib last: its macros (None, Bool, Status...) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zoddle::qt {

Display* x11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

namespace {

// The window manager hints of the Motif toolkit (_MOTIF_WM_HINTS), which EWMH window managers read for
// the functions and decorations a window wants: five 32-bit fields.
constexpr long kFunctionsPresent = 1L << 0, kDecorationsPresent = 1L << 1;
constexpr long kFunctionMove = 1L << 2, kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1, kDecorTitle = 1L << 3, kDecorMenu = 1L << 4;

}  // namespace

void announceFixedFrame(QWidget& window) {
    Display* display = x11Display();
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

void announceNoTaskbarButton(QWidget& window) {
    Display* display = x11Display();
    if (display == nullptr) return;
    const auto id = static_cast<Window>(window.winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skip[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                         XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> atoms;
    if (XGetWindowProperty(display, id, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const auto* held = reinterpret_cast<const long*>(data);
            atoms.assign(held, held + count);
        }
        XFree(data);
    }
    for (const Atom wanted : skip)
        if (std::find(atoms.begin(), atoms.end(), static_cast<long>(wanted)) == atoms.end())
            atoms.push_back(static_cast<long>(wanted));
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    XFlush(display);
}

}  // namespace zoddle::qt
