#include "toolkit/qt/toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>

#include "toolkit/qt/controls.h"
#include "toolkit/qt/message_box.h"
#include "toolkit/qt/native_window.h"
#include "toolkit/qt/pictures.h"

namespace zoddle::qt {

QtToolkit::QtToolkit(const WindowRegistry& registry) : WindowInstances(registry) {}

QtToolkit::~QtToolkit() = default;

std::unique_ptr<NativeWindow> QtToolkit::makeWindow(int slot, const WindowDescription& description,
                                                    NativeWindow* owner) {
    return std::make_unique<NativeWindow>(*this, slot, description, owner);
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

void QtToolkit::showWindow(WindowRef window) {
    instance(window).showAndActivate();
}

void QtToolkit::hideWindow(WindowRef window) {
    instance(window).hide();
}

void QtToolkit::setEnabled(WindowRef window, bool enabled) {
    instance(window).setInputEnabled(enabled);
}

void QtToolkit::setCaption(WindowRef window, std::string_view text) {
    instance(window).setWindowTitle(fromUtf8(text));
}

void QtToolkit::setCaption(ControlRef button, std::string_view text) {
    if (auto* widget = qobject_cast<QAbstractButton*>(instance(button.window).controlAt(button.index)))
        widget->setText(literalCaption(text));
}

void QtToolkit::minimizeWindow(WindowRef window) {
    instance(window).showMinimized();
}

void QtToolkit::setPictureVisible(ControlRef pictureBox, bool visible) {
    instance(pictureBox.window).setControlVisible(pictureBox.index, visible);
}

int QtToolkit::readValue(ControlRef control) {
    QWidget* widget = instance(control.window).controlAt(control.index);
    if (auto* option = qobject_cast<QRadioButton*>(widget)) return option->isChecked() ? kTrue : kFalse;
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        switch (check->checkState()) {
            case Qt::Unchecked: return kUnchecked;
            case Qt::Checked: return kChecked;
            case Qt::PartiallyChecked: return kGrayed;
        }
    }
    return 0;
}

void QtToolkit::messageBox(std::string_view prompt, std::string_view title) {
    MessageBox box(fromUtf8(prompt), fromUtf8(title), QApplication::activeWindow());
    box.exec();
}

}  // namespace zoddle::qt
