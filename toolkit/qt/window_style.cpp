#include "toolkit/qt/window_style.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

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

// The classic controls' small pictures, a character a pixel at 96 dpi: d shadow, # dark shadow, h
// highlight, l 3-D light, w the inside (the window background, the button face while pressed or
// disabled), o the mark (the text colour), space nothing.
// An option button: a 12-pixel circle, its dot in the middle.
constexpr const char* kOptionButton[] = {
    "    dddd    ",
    "  dd####dd  ",
    " dd#wwww# h ",
    " d#wwwwwwlh ",
    "d#wwwoowwwlh",
    "d#wwoooowwlh",
    "d#wwoooowwlh",
    "d#wwwoowwwlh",
    " d#wwwwwwlh ",
    " hhlwwwwlhh ",
    "  hhllllhh  ",
    "    hhhh    ",
};
// A check box: a 13-pixel sunken square, its tick.
constexpr const char* kCheckBox[] = {
    "ddddddddddddh",
    "d##########lh",
    "d#wwwwwwwwwlh",
    "d#wwwwwwwowlh",
    "d#wwwwwwoowlh",
    "d#wwwwwooowlh",
    "d#wowwooowwlh",
    "d#wooooowwwlh",
    "d#woooowwwwlh",
    "d#wwoowwwwwlh",
    "d#wwwwwwwwwlh",
    "dlllllllllllh",
    "hhhhhhhhhhhhh",
};

constexpr int kIndicatorSize = 13;

// Draws one of the pictures above at the top-left corner given; `marked` draws its o pixels.
template <std::size_t Rows>
void drawPicture(QPainter* painter, QPoint corner, const char* const (&rows)[Rows], const QPalette& palette,
                 bool pressed, bool marked) {
    const bool enabled = palette.currentColorGroup() != QPalette::Disabled;
    const QColor inside = pressed || !enabled ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
    for (std::size_t y = 0; y < Rows; ++y)
        for (int x = 0; rows[y][x] != '\0'; ++x) {
            QColor colour;
            switch (rows[y][x]) {
                case 'd': colour = palette.color(QPalette::Dark); break;
                case '#': colour = palette.color(QPalette::Shadow); break;
                case 'h': colour = palette.color(QPalette::Light); break;
                case 'l': colour = palette.color(QPalette::Midlight); break;
                case 'w': colour = inside; break;
                case 'o': colour = marked ? palette.color(QPalette::Text) : inside; break;
                default: continue;
            }
            painter->fillRect(corner.x() + x, corner.y() + static_cast<int>(y), 1, 1, colour);
        }
}

// A push button's raised bevel: highlight and 3-D light above and left, dark shadow and shadow below
// and right; pressed, the same turned round.
void drawBevel(QPainter* painter, QRect r, const QPalette& palette, bool pressed) {
    const QColor outerLight = palette.color(pressed ? QPalette::Shadow : QPalette::Light),
                 outerDark = palette.color(pressed ? QPalette::Light : QPalette::Shadow),
                 innerLight = palette.color(pressed ? QPalette::Dark : QPalette::Midlight),
                 innerDark = palette.color(pressed ? QPalette::Midlight : QPalette::Dark);
    auto edge = [&](QRect box, const QColor& light, const QColor& dark) {
        painter->fillRect(box.left(), box.top(), box.width() - 1, 1, light);
        painter->fillRect(box.left(), box.top(), 1, box.height() - 1, light);
        painter->fillRect(box.left(), box.bottom(), box.width(), 1, dark);
        painter->fillRect(box.right(), box.top(), 1, box.height(), dark);
    };
    edge(r, outerLight, outerDark);
    edge(r.adjusted(1, 1, -1, -1), innerLight, innerDark);
}

}  // namespace

WindowStyle::WindowStyle(QStyle* base, bool classic) : QProxyStyle(base), classic_(classic) {}

bool WindowStyle::drawClassic(PrimitiveElement element, const QStyleOption* option, QPainter* painter) const {
    if (!classic_ || option == nullptr) return false;
    const QRect r = option->rect;
    // The small pictures are drawn pixel for pixel where a pixel of ours is a whole number of the
    // screen's; on a screen of 1.5 device pixels a pixel they would come out ragged, and Qt's own smooth
    // drawing of them is used.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const bool wholePixels = ratio == std::floor(ratio);
    switch (element) {
        case PE_IndicatorRadioButton:
        case PE_IndicatorCheckBox:
        case PE_IndicatorArrowUp:
        case PE_IndicatorArrowDown:
            if (!wholePixels) return false;
            break;
        default:
            break;
    }
    switch (element) {
        case PE_IndicatorRadioButton:
            // The circle one pixel in from the left of the 13-pixel place a check box's square takes.
            drawPicture(painter, r.topLeft() + QPoint(1, 1), kOptionButton, option->palette,
                        (option->state & State_Sunken) != 0, (option->state & State_On) != 0);
            return true;
        case PE_IndicatorCheckBox: {
            QPalette palette = option->palette;
            // The third state: the tick in grey on the button face.
            const bool third = (option->state & State_NoChange) != 0;
            if (third) palette.setColor(QPalette::Text, palette.color(QPalette::Dark));
            drawPicture(painter, r.topLeft(), kCheckBox, palette, (option->state & State_Sunken) != 0 || third,
                        (option->state & (State_On | State_NoChange)) != 0);
            return true;
        }
        case PE_FrameDefaultButton:
            painter->fillRect(r.left(), r.top(), r.width(), 1, option->palette.color(QPalette::Shadow));
            painter->fillRect(r.left(), r.bottom(), r.width(), 1, option->palette.color(QPalette::Shadow));
            painter->fillRect(r.left(), r.top(), 1, r.height(), option->palette.color(QPalette::Shadow));
            painter->fillRect(r.right(), r.top(), 1, r.height(), option->palette.color(QPalette::Shadow));
            return true;
        case PE_PanelButtonCommand: {
            const bool pressed = (option->state & (State_Sunken | State_On)) != 0;
            painter->fillRect(r, option->palette.brush(QPalette::Button));
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            if (pressed && button != nullptr && (button->features & QStyleOptionButton::DefaultButton) != 0) {
                // The default button held down: flat, inside a line of shadow.
                const QColor shadow = option->palette.color(QPalette::Dark);
                painter->fillRect(r.left(), r.top(), r.width(), 1, shadow);
                painter->fillRect(r.left(), r.bottom(), r.width(), 1, shadow);
                painter->fillRect(r.left(), r.top(), 1, r.height(), shadow);
                painter->fillRect(r.right(), r.top(), 1, r.height(), shadow);
            } else {
                drawBevel(painter, r, option->palette, pressed);
            }
            return true;
        }
        case PE_Frame:
        case PE_FrameLineEdit: {
            // A text box's sunken border, two pixels: shadow and dark shadow above and left, highlight
            // and 3-D light below and right.
            if ((option->state & State_Sunken) == 0) return false;
            const QPalette& p = option->palette;
            auto edge = [&](QRect box, const QColor& light, const QColor& dark) {
                painter->fillRect(box.left(), box.top(), box.width() - 1, 1, light);
                painter->fillRect(box.left(), box.top(), 1, box.height() - 1, light);
                painter->fillRect(box.left(), box.bottom(), box.width(), 1, dark);
                painter->fillRect(box.right(), box.top(), 1, box.height(), dark);
            };
            edge(r, p.color(QPalette::Dark), p.color(QPalette::Light));
            edge(r.adjusted(1, 1, -1, -1), p.color(QPalette::Shadow), p.color(QPalette::Midlight));
            return true;
        }
        case PE_IndicatorArrowUp:
        case PE_IndicatorArrowDown: {
            // A scroll bar's arrow: four rows of 1, 3, 5 and 7 pixels, in the middle of the 9-pixel square Qt
            // gives it, the up arrow's point in its second row, the down arrow's in its seventh; a disabled
            // one grey over its white shadow.
            const bool up = element == PE_IndicatorArrowUp;
            const int centre = r.left() + r.width() / 2, first = up ? r.top() + 1 : r.top() + 3;
            auto arrow = [&](QPoint offset, const QColor& colour) {
                for (int row = 0; row < 4; ++row) {
                    const int half = up ? row : 3 - row;
                    painter->fillRect(centre - half + offset.x(), first + row + offset.y(), 2 * half + 1, 1, colour);
                }
            };
            if ((option->state & State_Enabled) == 0) arrow(QPoint(1, 1), option->palette.color(QPalette::Light));
            arrow(QPoint(0, 0), option->palette.color(QPalette::ButtonText));
            return true;
        }
        case PE_FrameFocusRect: {
            // A dotted line in the inverse of what lies beneath, every other pixel of the control's own
            // grid, as the system draws a focus rectangle.
            const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
            QColor beneath = focus != nullptr && focus->backgroundColor.isValid()
                                 ? focus->backgroundColor
                                 : option->palette.color(QPalette::Button);
            const QColor dots(beneath.red() ^ 0xFF, beneath.green() ^ 0xFF, beneath.blue() ^ 0xFF);
            auto dot = [&](int x, int y) {
                if ((x + y) % 2 == 0) painter->fillRect(x, y, 1, 1, dots);
            };
            for (int x = r.left(); x <= r.right(); ++x) dot(x, r.top()), dot(x, r.bottom());
            for (int y = r.top() + 1; y < r.bottom(); ++y) dot(r.left(), y), dot(r.right(), y);
            return true;
        }
        default:
            return false;
    }
}

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    drawAsEnabled(option, widget, [&](const QStyleOption* o) {
        if (!drawClassic(element, o, painter)) QProxyStyle::drawPrimitive(element, o, painter, widget);
    });
}

void WindowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    drawAsEnabled(option, widget, [&](const QStyleOption* o) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(o);
        if (classic_ && element == CE_PushButtonBevel && button != nullptr) {
            // The default button's black frame round the bevel, one pixel wide.
            QStyleOptionButton inside = *button;
            if ((button->features & QStyleOptionButton::DefaultButton) != 0) {
                proxy()->drawPrimitive(PE_FrameDefaultButton, button, painter, widget);
                inside.rect = button->rect.adjusted(1, 1, -1, -1);
            }
            proxy()->drawPrimitive(PE_PanelButtonCommand, &inside, painter, widget);
            return;
        }
        if (classic_ && (element == CE_CheckBox || element == CE_RadioButton) && button != nullptr) {
            // As Qt draws them, with the mark where the Win32 build has it.
            const bool check = element == CE_CheckBox;
            QStyleOptionButton part = *button;
            part.rect = subElementRect(check ? SE_CheckBoxIndicator : SE_RadioButtonIndicator, button, widget);
            proxy()->drawPrimitive(check ? PE_IndicatorCheckBox : PE_IndicatorRadioButton, &part, painter, widget);
            // The caption four pixels after the box, a pixel nearer than Qt puts it.
            part.rect = baseStyle()
                            ->subElementRect(check ? SE_CheckBoxContents : SE_RadioButtonContents, button, widget)
                            .adjusted(-1, 0, 0, 0);
            proxy()->drawControl(check ? CE_CheckBoxLabel : CE_RadioButtonLabel, &part, painter, widget);
            if ((button->state & State_HasFocus) != 0) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*button);
                focus.rect = baseStyle()
                                 ->subElementRect(check ? SE_CheckBoxFocusRect : SE_RadioButtonFocusRect, button, widget)
                                 .translated(-1, 0);
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
            return;
        }
        QProxyStyle::drawControl(element, o, painter, widget);
        // A scroll bar's arrow buttons and box stand out with 3-D light outside the highlight, as the
        // system draws them (Qt gives them the button face there).
        const bool raised = (o->state & (State_Sunken | State_On)) == 0 && (o->state & State_Enabled) != 0;
        if (classic_ && raised && (element == CE_ScrollBarAddLine || element == CE_ScrollBarSubLine ||
                                   element == CE_ScrollBarSlider)) {
            const QRect r = o->rect;
            const QColor light = o->palette.color(QPalette::Midlight);
            painter->fillRect(r.left(), r.top(), r.width() - 1, 1, light);
            painter->fillRect(r.left(), r.top(), 1, r.height() - 1, light);
        }
    });
}

void WindowStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                               const QString& text, QPalette::ColorRole role) const {
    // A text Qt draws with no word of its control: one in a window drawn while disabled as when inactive
    // has the inactive colours in its palette's disabled ones, and is drawn as enabled, not embossed.
    if (!enabled && palette.brush(QPalette::Disabled, role) == palette.brush(QPalette::Inactive, role)) {
        QPalette inactive = palette;
        inactive.setCurrentColorGroup(QPalette::Inactive);
        drawOnWholePixels(painter, rect, flags, inactive, true, text, role);
        return;
    }
    drawOnWholePixels(painter, rect, flags, palette, enabled, text, role);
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

// Centred text stands on whole pixels, each line where Windows puts it: when the room left over is odd,
// the extra pixel goes to the right (below, when centred vertically).
void WindowStyle::drawOnWholePixels(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                    bool enabled, const QString& text, QPalette::ColorRole textRole) const {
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


int WindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // The system's scroll bars are 17 pixels wide at 96 dpi.
    if (classic_ && metric == PM_ScrollBarExtent) return 17;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect WindowStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    const QRect r = QProxyStyle::subElementRect(element, option, widget);
    if (!classic_ || option == nullptr || (element != SE_CheckBoxIndicator && element != SE_RadioButtonIndicator))
        return r;
    // A 13-pixel square at the left, half a pixel above the middle of the control's height.
    const QRect control = option->rect;
    return QRect(r.left(), control.top() + (control.height() - kIndicatorSize - 1) / 2, kIndicatorSize,
                 kIndicatorSize);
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
        application.setStyle(new WindowStyle(asked, false));
        return;
    }
    application.setStyle(new WindowStyle(QStyleFactory::create(QStringLiteral("Windows")), true));
    QApplication::setPalette(classicPalette());
}

}  // namespace zoddle::qt
