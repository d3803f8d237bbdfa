#include "toolkit/qt/application.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include "toolkit/qt/pictures.h"
#include "toolkit/qt/window_style.h"

namespace zoddle::qt {

void configureApplication(QApplication& application) {
    application.setStyle(new WindowStyle);
    // The layouts were drawn for the classic eight-point dialog font, whose letters are about ten pixels
    // high at 96 dpi; Liberation Sans (Arial's metrics) at 7.5 points is the closest match, and every
    // caption fits its control in it.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSizeF(7.5);
    QApplication::setFont(font);
    QApplication::setWindowIcon(iconFor(Picture::AppIcon));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Zoddle"));
    QApplication::setApplicationVersion(QStringLiteral("2.00"));
    QApplication::setOrganizationName(QStringLiteral("Quobsoft"));
    // The desktop entry's id (without ".desktop"): Wayland and X11 shells match our windows to the entry,
    // and so to its name and icon, by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZODDLE_APP_ID));
}

}  // namespace zoddle::qt
