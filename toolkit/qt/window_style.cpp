#include "toolkit/qt/window_style.h"

#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include "toolkit/qt/native_window.h"

namespace zoddle::qt {
namespace {

// Whether the control is greyed only because its window is disabled, not for a reason of its own.
bool disabledByItsWindow(const QWidget* widget) {
    if (widget == nullptr || widget->isEnabled()) return false;
    const QWidget* window = widget->window();
    if (dynamic_cast<const NativeWindow*>(window) == nullptr) return false;
    for (const QWidget* w = widget; w != window; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_ForceDisabled)) return false;
    return true;
}

// Draws with the option as an enabled control's, in the inactive colours of a background window. The
// option is the caller's own copy, made for this one drawing; it is put back as it was afterwards.
template <class Draw>
void drawAsEnabled(const QStyleOption* option, const QWidget* widget, Draw draw) {
    if (option == nullptr || !disabledByItsWindow(widget)) {
        draw(option);
        return;
    }
    auto* changed = const_cast<QStyleOption*>(option);
    const QStyle::State state = changed->state;
    const QPalette::ColorGroup group = changed->palette.currentColorGroup();
    changed->state = (state | QStyle::State_Enabled) & ~QStyle::State_Active;
    changed->palette.setCurrentColorGroup(QPalette::Inactive);
    draw(changed);
    changed->state = state;
    changed->palette.setCurrentColorGroup(group);
}

}  // namespace

WindowStyle::WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    drawAsEnabled(option, widget,
                  [&](const QStyleOption* o) { QProxyStyle::drawPrimitive(element, o, painter, widget); });
}

void WindowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    drawAsEnabled(option, widget,
                  [&](const QStyleOption* o) { QProxyStyle::drawControl(element, o, painter, widget); });
}

void WindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    drawAsEnabled(option, widget, [&](const QStyleOption* o) {
        QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(o), painter, widget);
    });
}

}  // namespace zoddle::qt
