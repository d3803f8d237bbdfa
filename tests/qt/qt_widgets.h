// The Qt widgets behind what the driver shows, for the checks that only make sense on the Qt build
// (what a screen reader is told, what a high-density screen gets). Windows and controls are found by the
// names the tables give them, after the driver has opened them through real clicks.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <string>
#include <string_view>

#include "tests/behaviour/steps.h"

namespace zoddle::testing {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

inline QWidget* windowWidget(std::string_view window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == qs(window) && !(qobject_cast<QDialog*>(widget) != nullptr)) return widget;
    ADD_FAILURE() << "no window " << window;
    return nullptr;
}

inline QWidget* controlWidget(std::string_view window, std::string_view control) {
    QWidget* top = windowWidget(window);
    QWidget* widget = top == nullptr ? nullptr : top->findChild<QWidget*>(qs(control));
    if (widget == nullptr) ADD_FAILURE() << "no control " << control << " in " << window;
    return widget;
}

}  // namespace zoddle::testing
