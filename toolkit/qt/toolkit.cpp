#include "toolkit/qt/toolkit.h"

#include <QApplication>
#include <QPointer>

#include "toolkit/qt/controls.h"
#include "toolkit/qt/message_box.h"
#include "toolkit/qt/native_window.h"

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

void QtToolkit::messageBox(std::string_view prompt, std::string_view title) {
    MessageBox box(fromUtf8(prompt), fromUtf8(title), QApplication::activeWindow());
    box.exec();
}

}  // namespace zoddle::qt
