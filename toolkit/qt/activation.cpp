// Showing, hiding, enabling and disabling a window, and where the activation goes then: a disabled
// window hands it on to the window that takes input.
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include "toolkit/qt/native_window.h"
#include "toolkit/qt/screen_place.h"
#include "toolkit/qt/toolkit.h"

namespace zoddle::qt {

void NativeWindow::showAndActivate() {
    if (!shownBefore_) keepOnScreen(*this);
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();  // offscreen has no stacking
    activateWindow();
    if (!shownBefore_) {
        shownBefore_ = true;
        focusControl(firstFocus(description_, [this](int i) { return stateOf(i); }), Qt::OtherFocusReason);
    }
}

bool NativeWindow::activeWithOwnerDisabled() const {
    return isActiveWindow() && owner_ != nullptr && owner_->isVisible() && !owner_->isEnabled();
}

void NativeWindow::setInputEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    if (!enabled) focusWhileDisabled_ = focusWidget();
    setEnabled(enabled);
    if (enabled && focusWhileDisabled_ && focusWhileDisabled_->isVisibleTo(this))
        focusWhileDisabled_->setFocus(Qt::OtherFocusReason);
    if (enabled) focusWhileDisabled_ = nullptr;
}

void QtToolkit::activated(NativeWindow& window) {
    if (window.isEnabled()) {
        std::erase(lastActive_, window.slot());
        lastActive_.insert(lastActive_.begin(), window.slot());
        return;
    }
    QWidget* takesInput = QApplication::activeModalWidget();
    for (auto slot = lastActive_.begin(); takesInput == nullptr && slot != lastActive_.end(); ++slot) {
        NativeWindow* other = existing(*slot);
        if (other != nullptr && other != &window && other->isVisible() && other->isEnabled() && !other->isMinimized())
            takesInput = other;
    }
    if (takesInput == nullptr) return;
    // After the window manager's own activation has been handled.
    QPointer<QWidget> target = takesInput;
    QMetaObject::invokeMethod(
        takesInput,
        [target] {
            if (!target || !target->isVisible()) return;
            target->raise();
            target->activateWindow();
        },
        Qt::QueuedConnection);
}

}  // namespace zoddle::qt
