// The style every window is drawn in: Fusion, except that a control of a disabled window is drawn as it
// was while the window was enabled. A window is disabled only while a window it opened is up; it stays
// on screen unchanged and takes no input, as a disabled window on Windows does.
#pragma once

#include <QProxyStyle>

namespace zoddle::qt {

class WindowStyle final : public QProxyStyle {
public:
    WindowStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    // Centred text stands on whole pixels, each line where Windows puts it: when the room left over is
    // odd, the extra pixel goes to the right (below, when centred vertically).
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

}  // namespace zoddle::qt
