// The desktop's icons as the picture tool draws them, read back by Qt's own image readers: the 32 x 32
// one is the AppIcon the windows show, pixel for pixel, and every size is a proper PNG of its size with
// the logo on a transparent ground. And the icons the windows show, which the Qt build carries as PNG
// files converted from the icon files: the same pixels as Qt's own icon-file reader finds in those.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "tests/behaviour/cases.h"
#include "toolkit/qt/pictures.h"

namespace zoddle::testing {
namespace {

QImage desktopIcon(int size) {
    return QImage(QStringLiteral(ZODDLE_DESKTOP_ICONS "/logo_%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
}

TEST(DesktopIcons, The32PixelOneIsTheAppIconPixelForPixel) {
    const QImage png = desktopIcon(32);
    const QImage icon = qt::pixmapFor(Picture::AppIcon).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.size(), QSize(32, 32));
    ASSERT_EQ(icon.size(), QSize(32, 32));
    int differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb a = png.pixel(x, y), b = icon.pixel(x, y);
            // Transparent is transparent, whatever colour it hides.
            differ += qAlpha(a) != qAlpha(b) || (qAlpha(a) != 0 && a != b) ? 1 : 0;
        }
    EXPECT_EQ(differ, 0);
}

class EverySize : public ::testing::TestWithParam<int> {};

TEST_P(EverySize, IsAPngOfItsSizeWithTheLogoOnATransparentGround) {
    const int size = GetParam();
    const QImage png = desktopIcon(size);
    ASSERT_EQ(png.size(), QSize(size, size)) << "unreadable or the wrong size";
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.pixel(0, size - 1)), 0);
    // The middle of the letter, on the disc: opaque and orange (red above blue), as in the AppIcon.
    const QRgb middle = png.pixel(size / 2, size * 54 / 100);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_GT(qRed(middle), qBlue(middle) + 60);
    // The disc's rim at the bottom: opaque and blue.
    const QRgb rim = png.pixel(size * 47 / 100, size * 92 / 100);
    EXPECT_EQ(qAlpha(rim), 255);
    EXPECT_GT(qBlue(rim), qRed(rim));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EverySize, ::testing::Values(16, 32, 48, 64, 128, 256));

struct CarriedIcon {
    Picture picture;
    const char* name;  // the icon file, in assets/
};

class EveryIcon : public ::testing::TestWithParam<CarriedIcon> {};

TEST_P(EveryIcon, ShowsThePixelsOfItsIconFile) {
    // Qt's image format plugin for icon files, asked explicitly.
    QImage file(QStringLiteral(ZODDLE_SOURCE_DIR "/assets/%1").arg(QString::fromLatin1(GetParam().name)), "ico");
    ASSERT_FALSE(file.isNull()) << "Qt cannot read the icon file";
    const QImage expected = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage shown = qt::pixmapFor(GetParam().picture).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), expected.size());
    int differ = 0, transparent = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            differ += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            transparent += qAlpha(expected.pixel(x, y)) == 0 ? 1 : 0;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(transparent, 0);  // the corners: the mask came through
}

INSTANTIATE_TEST_SUITE_P(Pictures, EveryIcon,
                         ::testing::Values(CarriedIcon{Picture::AppIcon, "app_icon.ico"},
                                           CarriedIcon{Picture::CornerIcon, "corner_icon.ico"},
                                           CarriedIcon{Picture::PrizeIconYellow, "prize_icon_yellow.ico"},
                                           CarriedIcon{Picture::PrizeIconGreen, "prize_icon_green.ico"},
                                           CarriedIcon{Picture::PrizeIconOrange, "prize_icon_orange.ico"}));

}  // namespace
}  // namespace zoddle::testing
