// The face every window draws in: the one the program carries, whatever fonts the desktop has. CTest runs
// these checks, like the rest of the Qt suite, with fontconfig knowing no font of the system at all, as on
// a desktop that has none of ours; a copy of the face that differs from ours would show in its tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QFontInfo>
#include <QRawFont>
#include <QWidget>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/qt/qt_widgets.h"
#include "toolkit/qt/application.h"

namespace zoddle::testing {
namespace {

class CarriedFace : public ::testing::TestWithParam<std::string_view> {};

TEST_P(CarriedFace, EveryControlDrawsInTheFaceTheProgramCarries) {
    QFile file(QString::fromUtf16(qt::kDialogFaceFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program carries no font";
    const QRawFont carried(file.readAll(), 11);
    ASSERT_TRUE(carried.isValid());
    Driver& d = driver();
    openByClicking(d, GetParam());
    QWidget* window = windowWidget(GetParam());
    ASSERT_NE(window, nullptr);
    for (const ControlDescription& control : describe(GetParam()).controls) {
        SCOPED_TRACE(std::string(control.name));
        QWidget* widget = controlWidget(GetParam(), control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(utf8(QFontInfo(widget->font()).family()), "Zoddle Sans Serif");
        const QRawFont used = QRawFont::fromFont(widget->font());
        ASSERT_TRUE(used.isValid());
        EXPECT_EQ(used.fontTable("head"), carried.fontTable("head"));
        EXPECT_EQ(used.fontTable("name"), carried.fontTable("name"));
        // Eleven pixels to the em at 96 dpi: the eight-point strike's character height, where each of the
        // face's squares is one pixel.
        EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), 11);
    }
}

// Every glyph of the face, as Qt's font engine renders it at the application's font (the system's
// rendering rules applied, hinting included), is whole pixels: fully covered or not at all. A size
// off the grid, or a hinter that moved an edge, leaves grey in it.
TEST(CarriedFaceGlyphs, AreWholePixelsAtTheDialogSize) {
    const QRawFont face = QRawFont::fromFont(QApplication::font());
    ASSERT_TRUE(face.isValid());
    EXPECT_EQ(face.ascent(), 11);
    EXPECT_EQ(face.descent(), 2);
    for (char32_t character = 0x21; character <= 0xFF; ++character) {
        if (character >= 0x7F && character < 0xA1) continue;
        SCOPED_TRACE(static_cast<unsigned>(character));
        const QList<quint32> glyphs = face.glyphIndexesForString(QString::fromUcs4(&character, 1));
        ASSERT_EQ(glyphs.size(), 1);
        ASSERT_NE(glyphs.first(), 0u) << "the face lacks it";
        // One byte of coverage a pixel (an alpha map, or indexes into a grey ramp).
        const QImage alpha = face.alphaMapForGlyph(glyphs.first(), QRawFont::PixelAntialiasing);
        ASSERT_TRUE(alpha.format() == QImage::Format_Alpha8 || alpha.format() == QImage::Format_Indexed8 ||
                    alpha.format() == QImage::Format_Grayscale8);
        int grey = 0, full = 0;
        for (int y = 0; y < alpha.height(); ++y)
            for (int x = 0; x < alpha.width(); ++x) {
                const int value = alpha.constScanLine(y)[x];
                if (value != 0 && value != 255) ++grey;
                if (value == 255) ++full;
            }
        EXPECT_EQ(grey, 0);
        EXPECT_GT(full, 0);

    }
}

// Centred text as the application's style draws it, black on white: each line where Windows puts it
// (the same pixels as the line drawn from the left at half the room left over, rounded down), and no
// pixel of it grey, whether the room left over is odd or even.
struct CentredCase {
    const char* name;
    const char* text;
    int flags;
    int width, height;
};

QImage drawnByTheStyle(const CentredCase& c, const QString& text, int flags, const QRect& rect) {
    QImage image(c.width, c.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    QApplication::style()->drawItemText(&painter, rect, flags, palette, true, text, QPalette::WindowText);
    return image;
}

class CentredText : public ::testing::TestWithParam<CentredCase> {};

TEST_P(CentredText, StandsOnWholePixelsWhereWindowsPutsIt) {
    const CentredCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QImage centred = drawnByTheStyle(c, text, c.flags, QRect(0, 0, c.width, c.height));
    const QFontMetrics metrics(QApplication::font());
    QImage expected(c.width, c.height, QImage::Format_RGB32);
    expected.fill(Qt::white);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int height = metrics.height() * static_cast<int>(lines.size());
    int top = (c.flags & Qt::AlignVCenter) ? (c.height - height) / 2 : 0;
    for (const QString& line : lines) {
        const int left = (c.width - metrics.horizontalAdvance(line)) / 2;
        const QImage one = drawnByTheStyle(c, line, Qt::AlignLeft | Qt::AlignTop, QRect(left, top, c.width, metrics.height()));
        QPainter(&expected).drawImage(QRect(0, top, c.width, metrics.height()), one, QRect(0, top, c.width, metrics.height()));
        top += metrics.height();
    }
    int grey = 0;
    for (int y = 0; y < centred.height(); ++y)
        for (int x = 0; x < centred.width(); ++x) {
            const QRgb pixel = centred.pixel(x, y);
            if (pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255)) ++grey;
        }
    EXPECT_EQ(grey, 0);
    EXPECT_TRUE(centred == expected) << "not where the line drawn from the left at the rounded-down half stands";
    if (const std::string file = screenshotFile(std::string("centred-") + c.name); !file.empty() && centred != expected) {
        centred.save(QString::fromStdString(file + "-drawn.png"));
        expected.save(QString::fromStdString(file + "-expected.png"));
    }
}

// In the face "Quit" is 19 pixels wide and "Options" 36: in 60 pixels the one leaves 41 over, the other
// 24; in 61, 42 and 25; a line 13 high leaves 11 over in 24 and 10 in 23. Of the wrapped lines, 65 and 74
// pixels wide, the one leaves 56 over in 121, the other 47.
const CentredCase kCentredCases[] = {
    {"odd_room_left", "Quit", Qt::AlignHCenter | Qt::AlignTop, 60, 20},
    {"even_room_left", "Quit", Qt::AlignHCenter | Qt::AlignTop, 61, 20},
    {"both_ways_odd", "Options", Qt::AlignCenter, 61, 24},
    {"both_ways_even", "Options", Qt::AlignCenter, 60, 23},
    {"two_lines", "You are using\nthe most stupid,", Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, 121, 30},
};

INSTANTIATE_TEST_SUITE_P(Cases, CentredText, ::testing::ValuesIn(kCentredCases),
                         [](const ::testing::TestParamInfo<CentredCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Windows, CarriedFace, ::testing::ValuesIn(kAllWindows),
                         byCaseName);

// The face Qt gave fontconfig, read from the program's resources (fontconfig's set of added fonts).
FcPattern* carriedFacePattern() {
    FcFontSet* added = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    return added != nullptr && added->nfont == 1 ? added->fonts[0] : nullptr;
}

// What fontconfig tells Qt's font engine about the face when it asks for it at a pixel size: every
// setting of the answer that changes the pixels of its glyphs ("unset" where the answer has none).
std::string renderingOf(FcConfig* config, FcPattern* face, double pixelSize) {
    std::unique_ptr<FcPattern, void (*)(FcPattern*)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("Zoddle Sans Serif"));
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    std::unique_ptr<FcPattern, void (*)(FcPattern*)> match(FcFontRenderPrepare(config, pattern.get(), face),
                                                           FcPatternDestroy);
    if (!match) return "no answer";
    std::string text;
    for (const char* object : {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER,
                               FC_EMBOLDEN, FC_EMBEDDED_BITMAP, FC_MATRIX}) {
        FcValue value;
        text += std::string(object) + "=";
        if (FcPatternGet(match.get(), object, 0, &value) != FcResultMatch) {
            text += "unset ";
            continue;
        }
        switch (value.type) {
            case FcTypeBool: text += value.u.b ? "true " : "false "; break;
            case FcTypeInteger: text += std::to_string(value.u.i) + " "; break;
            case FcTypeDouble: text += std::to_string(value.u.d) + " "; break;
            case FcTypeMatrix:
                text += std::to_string(value.u.m->xx) + "," + std::to_string(value.u.m->xy) + "," +
                        std::to_string(value.u.m->yx) + "," + std::to_string(value.u.m->yy) + " ";
                break;
            default: text += "? "; break;
        }
    }
    return text;
}

// The program starts fontconfig on the system's configuration without its font folders, so that it knows
// only the carried face; its glyphs must be rendered as the system's configuration renders that face
// (hinting, antialiasing, LCD filter...), or every caption would change by a few pixels.
TEST(CarriedFaceConfiguration, RendersTheFaceAsTheStockSystemConfigurationDoes) {
    const char* stockFile = "/etc/fonts/fonts.conf";
    if (!std::filesystem::exists(stockFile)) GTEST_SKIP() << "this system has no stock fontconfig configuration";
    std::unique_ptr<FcConfig, void (*)(FcConfig*)> stock(FcConfigCreate(), FcConfigDestroy);
    ASSERT_TRUE(FcConfigParseAndLoad(stock.get(), reinterpret_cast<const FcChar8*>(stockFile), FcTrue));
    FcPattern* face = carriedFacePattern();
    ASSERT_NE(face, nullptr);
    for (double pixelSize : {11.0, 14.0, 22.0}) {  // the dialog font, at scales 1, 1.25 and 2
        SCOPED_TRACE(pixelSize);
        EXPECT_EQ(renderingOf(nullptr, face, pixelSize), renderingOf(stock.get(), face, pixelSize));
    }
}

// At start fontconfig reads the system's rules but no font folder or cache: the system's fonts are read
// only once a text needs a character the carried face lacks (tests/qt/system_fonts_test.cpp).
TEST(CarriedFaceConfiguration, KnowsOnlyTheCarriedFaceAndScansNoFolderAtStart) {
    FcConfig* current = FcConfigGetCurrent();
    FcStrList* folders = FcConfigGetFontDirs(current);
    const FcChar8* folder = FcStrListNext(folders);
    EXPECT_EQ(folder, nullptr) << "scans " << reinterpret_cast<const char*>(folder);
    FcStrListDone(folders);
    FcFontSet* system = FcConfigGetFonts(current, FcSetSystem);
    EXPECT_TRUE(system == nullptr || system->nfont == 0);
    // Qt has given fontconfig the carried face, read from the program's resources, and no other.
    FcPattern* face = carriedFacePattern();
    ASSERT_NE(face, nullptr);
    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(face, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Zoddle Sans Serif");
}

}  // namespace
}  // namespace zoddle::testing
