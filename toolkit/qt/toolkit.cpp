#include "toolkit/qt/toolkit.h"

#include <QApplication>

#include "toolkit/qt/controls.h"
#include "toolkit/qt/message_box.h"
#include "toolkit/qt/native_window.h"
#include "toolkit/qt/screen_place.h"

namespace zoddle::qt {

QtToolkit::QtToolkit(const WindowRegistry& registry) : WindowInstances(registry) {}

QtToolkit::~QtToolkit() = default;

std::unique_ptr<NativeWindow> QtToolkit::makeWindow(int slot, const WindowDescription& description,
                                                    NativeWindow* owner) {
    return std::make_unique<NativeWindow>(*this, slot, description, owner);
}

void QtToolkit::messageBox(std::string_view prompt, std::string_view title) {
    hidePendingWindows();
    QWidget* opener = QApplication::activeWindow();
    MessageBox box(fromUtf8(prompt), fromUtf8(title), opener);
    centreOnWorkArea(box, opener);
    box.exec();
}

}  // namespace zoddle::qt
