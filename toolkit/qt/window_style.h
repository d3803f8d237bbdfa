// The look every window is drawn in: Qt's Windows style in the classic system colours (a grey button
// face, white and grey bevels, black text, white text boxes, a navy selection), the look the Win32 build
// has. A user who names another style in QT_STYLE_OVERRIDE gets that one, in its own colours, as in any
// Qt program; a name Qt does not know leaves the program's own look.
// Whatever the style, a control of a disabled window is drawn as it was while the window was enabled. A
// window is disabled only while a window it opened is up; it stays on screen unchanged and takes no
// input, as a disabled window on Windows does.
#pragma once

#include <QPalette>
#include <QProxyStyle>
#include <QString>

class QApplication;

namespace zoddle::qt {

class WindowStyle final : public QProxyStyle {
public:
    // classic: base is the Windows style, and the controls Qt draws otherwise than the Win32 build
    // (option buttons, check boxes, push buttons and the default button's frame) are drawn here as it does.
    WindowStyle(QStyle* base, bool classic);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role = QPalette::NoRole) const override;

private:
    bool drawClassic(PrimitiveElement element, const QStyleOption* option, QPainter* painter) const;
    void drawOnWholePixels(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                           const QString& text, QPalette::ColorRole textRole) const;

    bool classic_;
};

// The classic system colours: button face 192 grey, 3-D light 223, highlight white, shadow 128, dark
// shadow black, window background white, text black, the selection navy with white text, disabled text
// 128 grey embossed in white.
QPalette classicPalette();

// The style a user asked for by name (QT_STYLE_OVERRIDE's value), or nullptr when the name is empty or
// names no style Qt has, built in or as a plugin.
QStyle* styleNamed(const QString& name);

// Gives the application its style (the one QT_STYLE_OVERRIDE names, or the program's own look) and, for
// the program's own look, its colours.
void applyWindowStyle(QApplication& application);

}  // namespace zoddle::qt
