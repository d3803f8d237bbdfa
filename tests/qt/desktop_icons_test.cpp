// The desktop's icons as the picture tool draws them, read back by Qt's own image readers: the 32 x 32
// one is the AppIcon the windows show, pixel for pixel, and every size is a proper PNG of its size with
// the logo on a transparent ground.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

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

}  // namespace
}  // namespace zoddle::testing
