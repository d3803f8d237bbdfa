#include "toolkit/qt/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QStyleFactory>

#include "toolkit/qt/pictures.h"

namespace zoddle::qt {

void configureApplication(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The layouts were drawn for the classic eight-point dialog font, whose letters are about ten pixels
    // high at 96 dpi; Liberation Sans (Arial's metrics) at 7.5 points is the closest match, and every
    // caption fits its control in it. The program carries the face, so no desktop substitutes another.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/LiberationSans-Regular.ttf"));
    const QStringList carried = QFontDatabase::applicationFontFamilies(id);
    QFont font(carried.isEmpty() ? QStringLiteral("Liberation Sans") : carried.first());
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
