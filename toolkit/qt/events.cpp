// What a window does with the events it and its controls are sent: the close box, activation and focus,
// keys handed to the keyboard rules.
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QWindow>

#include "toolkit/qt/native_window.h"
#include "toolkit/qt/toolkit.h"
#include "toolkit/qt/window_manager_hints.h"

namespace zoddle::qt {

void NativeWindow::closeEvent(QCloseEvent* event) {
    // The window is never destroyed: its close box runs the window's own close handler instead. A
    // disabled window takes no input, its close box included (the window manager still offers it).
    event->ignore();
    if (isEnabled()) toolkit_.deliver(slot_, -1, Event::Close);
}

bool NativeWindow::eventFilter(QObject* watched, QEvent* event) {
    // Sent before the window is mapped, each time it is shown: the window manager frames it by these hints.
    if (watched == this && event->type() == QEvent::Show && !drawsOwnTitleBar()) {
        announceFixedFrame(*this);
        if (!description_.showInTaskbar) announceNoTaskbarButton(*this);
    }
    // The window on the screen is watched too (installing the filter again only moves it to the front).
    if (watched == this && event->type() == QEvent::Show && windowHandle() != nullptr)
        windowHandle()->installEventFilter(this);
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // A window on the screen is not minimized. Qt can still take it for minimized, though, if the
        // window manager gave it back (from the taskbar) before Qt had seen it go: Qt reads the state only
        // when it gets to the window manager's notice, and then finds it unchanged. A screen reader would
        // be given the window's icon text for its name, and activation would pass the window over.
        if (windowHandle()->isExposed() && isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
        return false;
    }
    if (watched == this && event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) toolkit_.activated(*this);
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // The focused push button shows that Enter clicks it; any other control gives the look back to
        // the window's Default button.
        if (const int index = indexOf(qobject_cast<QWidget*>(watched)); index >= 0) showDefaultLookFor(index);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys that a control passed on to its container were seen already, on the control.
    if (widget == nullptr || (widget != this && widget != focusWidget())) return false;
    // A disabled window takes no keyboard input at all.
    if (!isEnabled()) return true;
    return handleKey(widget, static_cast<QKeyEvent*>(event));
}

}  // namespace zoddle::qt
