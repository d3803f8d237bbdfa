#include "toolkit/qt/window_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleFactory>
#include <QTextLayout>
#include <QTextOption>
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

namespace {

// The text as drawn, without the mnemonic markers ("&&" is one "&").
QString shownText(const QString& text, int flags) {
    if (!(flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) || !text.contains(QLatin1Char('&'))) return text;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The room narrowed by a pixel when what is left over beside the text is odd, so that half of it is whole.
int evenRoom(int room, int used) {
    return (room - used) % 2 != 0 ? room - 1 : room;
}

}  // namespace

void WindowStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                               const QString& text, QPalette::ColorRole textRole) const {
    const bool across = (flags & Qt::AlignHCenter) != 0, down = (flags & Qt::AlignVCenter) != 0;
    if ((!across && !down) || text.isEmpty() || painter == nullptr) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const QFontMetrics metrics(painter->font());
    const int lineHeight = metrics.height();
    const bool wraps = (flags & Qt::TextWordWrap) != 0 || text.contains(QLatin1Char('\n'));
    if (!wraps) {
        QRect room = rect;
        if (across) room.setWidth(evenRoom(room.width(), metrics.horizontalAdvance(shownText(text, flags))));
        if (down) room.setHeight(evenRoom(room.height(), lineHeight));
        QProxyStyle::drawItemText(painter, room, flags, palette, enabled, text, textRole);
        return;
    }
    if (text.contains(QLatin1Char('&')) && (flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic))) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    // Broken into lines as Qt breaks them, then each line drawn on its own.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, painter->font());
    QTextOption option;
    option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<qsizetype, qsizetype>> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    int top = rect.top();
    if (down) top += (rect.height() - lineHeight * static_cast<int>(lines.size())) / 2;
    const int lineFlags = (flags & ~(Qt::TextWordWrap | Qt::AlignVertical_Mask)) | Qt::AlignTop;
    for (const auto& [start, length] : lines) {
        QString line = laidOut.mid(start, length);  // without the spaces that end it, as Qt centres it
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        QRect room(rect.left(), top, rect.width(), lineHeight);
        if (across) room.setWidth(evenRoom(room.width(), metrics.horizontalAdvance(line)));
        QProxyStyle::drawItemText(painter, room, lineFlags, palette, enabled, line, textRole);
        top += lineHeight;
    }
}

}  // namespace zoddle::qt
