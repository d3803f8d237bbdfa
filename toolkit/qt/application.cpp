#include "toolkit/qt/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QStyleFactory>
#include <fontconfig/fontconfig.h>

#include "toolkit/qt/pictures.h"

namespace zoddle::qt {

namespace {

// How fontconfig's stock configuration renders an outline face: slight hinting, grey antialiasing, the
// default LCD filter for when a screen asks for subpixel order. A screen's own Xft settings (hint style,
// antialiasing, subpixel order) still come first: Qt reads them from the X server.
constexpr char kRendering[] = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
</fontconfig>
)";

}  // namespace

void useOnlyTheCarriedFace() {
    // Every text of the program is drawn in the face it carries, so fontconfig is given a configuration
    // with no font folder at all: the system's configuration files and font caches are not read at start
    // (their parsing was most of the time before the first paint), nothing is written, and no font of
    // the system can stand in for ours.
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return;  // fontconfig then loads the system's configuration, as without this
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kRendering), FcTrue))
        FcConfigSetCurrent(config);
    // fontconfig keeps a reference of its own to its current configuration (Qt's font database releases
    // it at the end, as it does the one fontconfig would have loaded).
    FcConfigDestroy(config);
}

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
