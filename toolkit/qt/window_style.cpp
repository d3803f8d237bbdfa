#include "toolkit/qt/window_style.h"

#include <QApplication>
#include <QColor>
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

WindowStyle::WindowStyle(QStyle* base) : QProxyStyle(base) {}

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

QPalette classicPalette() {
    const QColor face(192, 192, 192), light(223, 223, 223), highlight(255, 255, 255), shadow(128, 128, 128),
        darkShadow(0, 0, 0), window(255, 255, 255), text(0, 0, 0), selection(0, 0, 128), selected(255, 255, 255);
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor& shown = group == QPalette::Disabled ? shadow : text;
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::Light, highlight);
        palette.setColor(group, QPalette::Midlight, light);
        palette.setColor(group, QPalette::Mid, shadow);
        palette.setColor(group, QPalette::Dark, shadow);
        palette.setColor(group, QPalette::Shadow, darkShadow);
        palette.setColor(group, QPalette::Base, group == QPalette::Disabled ? face : window);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::WindowText, shown);
        palette.setColor(group, QPalette::ButtonText, shown);
        palette.setColor(group, QPalette::Text, shown);
        palette.setColor(group, QPalette::BrightText, highlight);
        palette.setColor(group, QPalette::Highlight, selection);
        palette.setColor(group, QPalette::HighlightedText, selected);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, shadow);
        palette.setColor(group, QPalette::Link, selection);
        palette.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
    }
    return palette;
}

QStyle* styleNamed(const QString& name) {
    // Qt's own names (Windows, Fusion) are made at once; any other is looked for among the style plugins.
    return name.isEmpty() ? nullptr : QStyleFactory::create(name);
}

void applyWindowStyle(QApplication& application) {
    if (QStyle* asked = styleNamed(qEnvironmentVariable("QT_STYLE_OVERRIDE"))) {
        application.setStyle(new WindowStyle(asked));
        return;
    }
    application.setStyle(new WindowStyle(QStyleFactory::create(QStringLiteral("Windows"))));
    QApplication::setPalette(classicPalette());
}

}  // namespace zoddle::qt
