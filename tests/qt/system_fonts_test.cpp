// The Qt build on a user's X display with the system's own fonts and fontconfig configuration (CTest runs
// these through on_desktop.sh with no FONTCONFIG_FILE of the tests): what the carried face lacks is drawn
// from the system's fonts, and the user's own rendering rules reach the captions. Everything is read back
// from the screen (the X server's pixels of the window), not from Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRawFont>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/qt/qt_widgets.h"
#include "toolkit/qt/application.h"

namespace zoddle::testing {
namespace {

// A widget's pixels as the X server has them.
QImage onScreen(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool dark(QRgb pixel) {
    return qGray(pixel) < 200;
}

// One drawn character: its box of dark pixels and the pattern of them, left to right, top to bottom.
struct Glyph {
    QRect box;
    std::vector<bool> ink;
    bool operator==(const Glyph&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Glyph& g) {
        return out << g.box.width() << "x" << g.box.height() << " pixels, "
                   << std::count(g.ink.begin(), g.ink.end(), true) << " inked";
    }
};

// The characters drawn on the text's first line, split where a column of the line has no dark pixel.
std::vector<Glyph> glyphsOf(const QImage& image) {
    std::vector<Glyph> glyphs;
    const auto inked = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            if (dark(image.pixel(x, y))) return true;
        return false;
    };
    for (int x = 0; x < image.width();) {
        if (!inked(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < image.width() && inked(end)) ++end;
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int column = x; column < end; ++column)
                if (dark(image.pixel(column, y))) top = std::min(top, y), bottom = std::max(bottom, y);
        Glyph glyph{QRect(x, top, end - x, bottom - top + 1), {}};
        for (int y = top; y <= bottom; ++y)
            for (int column = x; column < end; ++column) glyph.ink.push_back(dark(image.pixel(column, y)));
        glyph.box.moveTo(0, 0);
        glyphs.push_back(glyph);
        x = end;
    }
    return glyphs;
}

// The box Qt draws for a missing glyph: an outline, its sides inked (antialiased, so up to two pixels
// wide, at any position within a pixel) and nothing inside.
bool isMissingGlyphBox(const Glyph& g) {
    const int w = g.box.width(), h = g.box.height();
    if (w < 4 || h < 5) return false;
    const auto at = [&](int x, int y) { return bool(g.ink[std::size_t(y * w + x)]); };
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int x = 0; x < w; ++x) top += at(x, 0) || at(x, 1), bottom += at(x, h - 1) || at(x, h - 2);
    for (int y = 0; y < h; ++y) left += at(0, y) || at(1, y), right += at(w - 1, y) || at(w - 2, y);
    if (top < w * 3 / 4 || bottom < w * 3 / 4 || left < h * 3 / 4 || right < h * 3 / 4) return false;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            if (at(x, y)) return false;
    return true;
}

// A character no font of this system has: Qt draws the carried face's "missing glyph" box for it.
constexpr char32_t kInNoFont = 0xE000;

bool someSystemFontHas(char32_t character) {
    std::unique_ptr<FcConfig, void (*)(FcConfig*)> system(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    std::unique_ptr<FcCharSet, void (*)(FcCharSet*)> wanted(FcCharSetCreate(), FcCharSetDestroy);
    FcCharSetAddChar(wanted.get(), character);
    std::unique_ptr<FcPattern, void (*)(FcPattern*)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(FcObjectSetBuild(FC_FILE, nullptr), FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> fonts(FcFontList(system.get(), pattern.get(), objects.get()),
                                                           FcFontSetDestroy);
    return fonts && fonts->nfont > 0;
}

// "✓ ★ ☃" typed into the Help text: the carried face has none of them, the system's fonts have them all
// (fonts-dejavu-core, on every Debian desktop). Each is drawn as itself, not as the box of a missing
// glyph, and the captions keep the carried face.
TEST(SystemFonts, TypedCharactersTheCarriedFaceLacksAreDrawnFromThem) {
    ASSERT_FALSE(someSystemFontHas(kInNoFont));
    for (char32_t symbol : {U'✓', U'★', U'☃'})
        ASSERT_TRUE(someSystemFontHas(symbol)) << "no font of this system has U+" << std::hex << unsigned(symbol);
    Driver& d = driver();
    openByClicking(d, "Form3");
    auto* text = qobject_cast<QPlainTextEdit*>(controlWidget("Form3", "Text1"));
    ASSERT_NE(text, nullptr);
    const QRawFont carried = QRawFont::fromFont(text->font());
    for (char32_t symbol : {U'✓', U'★', U'☃'}) ASSERT_FALSE(carried.supportsCharacter(symbol));

    // The box emptied, the symbols typed, then the focus moved on so that no text cursor is drawn.
    d.click("Form3", "Text1");
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Delete);
    d.type("Form3", "\u2713 \u2605 \u2603 \uE000");
    ASSERT_EQ(d.text("Form3", "Text1"), "\u2713 \u2605 \u2603 \uE000");
    d.press("Form3", Key::Tab);
    ASSERT_NE(d.focused("Form3"), "Text1");

    // What the screen shows of the first line, painted now (the X server takes the paint before the
    // capture that follows it on the same connection).
    text->viewport()->repaint();
    const QImage box = onScreen(text->viewport());
    const QImage line = box.copy(0, 0, box.width(), text->fontMetrics().height() + 6);
    if (const std::string file = screenshotFile("help-typed-symbols"); !file.empty())
        line.scaled(line.size() * 4).save(QString::fromStdString(file));
    keepScreenshot(d, "Form3", "help-typed-symbols-window");
    const std::vector<Glyph> glyphs = glyphsOf(line);
    ASSERT_EQ(glyphs.size(), 4u) << "four characters drawn apart on the first line";
    // The character no font has is drawn as the carried face's box; the symbols are not.
    EXPECT_TRUE(isMissingGlyphBox(glyphs[3])) << "U+E000 is not drawn as the box of a missing glyph";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(isMissingGlyphBox(glyphs[i])) << "symbol " << i + 1 << " drawn as a box";
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) EXPECT_NE(glyphs[i], glyphs[j]) << "symbols " << i + 1 << " and " << j + 1;

    // The captions are still drawn in the carried face: the one the program's resources hold.
    QFile file(QString::fromUtf16(qt::kDialogFaceFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRawFont ours(file.readAll(), 10);
    for (const char* control : {"Command1", "Command2"}) {
        const QRawFont used = QRawFont::fromFont(controlWidget("Form3", control)->font());
        EXPECT_EQ(used.fontTable("head"), ours.fontTable("head")) << control;
        EXPECT_EQ(used.fontTable("name"), ours.fontTable("name")) << control;
    }
}

// The main window of a second run of this program, on the same display, with XDG_CONFIG_HOME as given
// ("" for none): the PNG file it writes of its pixels on the screen.
QImage mainWindowOfARunWith(const QString& configHome, const QString& picture) {
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (configHome.isEmpty()) environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    else environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("ZODDLE_MAIN_WINDOW_PICTURE"), picture);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=SystemFontsRun.MainWindowPicture")});
    if (!run.waitForFinished(120000) || run.exitCode() != 0) {
        ADD_FAILURE() << "the run with XDG_CONFIG_HOME='" << utf8(configHome) << "' failed";
        return {};
    }
    return QImage(picture);
}

// A user's own fontconfig rules (~/.config/fontconfig/fonts.conf: full hinting, subpixel order RGB) change
// how the captions are drawn, as they do for any program on the desktop.
TEST(SystemFonts, TheUsersFontconfigRulesChangeTheCaptions) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString rules = scratch.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(rules + QStringLiteral("/fontconfig")));
    QFile conf(rules + QStringLiteral("/fontconfig/fonts.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font"><edit name="rgba" mode="assign"><const>rgb</const></edit></match>
  <match target="font"><edit name="hintstyle" mode="assign"><const>hintfull</const></edit></match>
</fontconfig>
)");
    conf.close();
    const QImage plain = mainWindowOfARunWith(QString(), scratch.filePath(QStringLiteral("plain.png")));
    const QImage again = mainWindowOfARunWith(scratch.filePath(QStringLiteral("empty")), scratch.filePath(QStringLiteral("again.png")));
    const QImage ruled = mainWindowOfARunWith(rules, scratch.filePath(QStringLiteral("ruled.png")));
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(again.size(), plain.size());
    ASSERT_EQ(ruled.size(), plain.size());
    if (const std::string file = screenshotFile("main-window-user-font-rules"); !file.empty())
        ruled.save(QString::fromStdString(file));
    const auto differing = [&](const QImage& other) {
        int count = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) count += plain.pixel(x, y) != other.pixel(x, y);
        return count;
    };
    // Two runs without rules of their own draw the same pixels; the user's rules change the captions'.
    EXPECT_EQ(differing(again), 0);
    EXPECT_GT(differing(ruled), 50);
    // Subpixel order RGB: coloured fringes, which greyscale antialiasing never draws.
    int coloured = 0;
    for (int y = 0; y < ruled.height(); ++y)
        for (int x = 0; x < ruled.width(); ++x) {
            const QRgb p = ruled.pixel(x, y);
            coloured += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 40 &&
                        plain.pixel(x, y) != p;
        }
    EXPECT_GT(coloured, 20);
}

// Run by the test above in a process of its own: the main window, shown, painted and captured from the
// screen into ZODDLE_MAIN_WINDOW_PICTURE.
TEST(SystemFontsRun, MainWindowPicture) {
    const char* picture = std::getenv("ZODDLE_MAIN_WINDOW_PICTURE");
    if (picture == nullptr) GTEST_SKIP() << "run by SystemFonts.TheUsersFontconfigRulesChangeTheCaptions";
    Driver& d = driver();
    openByClicking(d, "Form1");
    QWidget* window = windowWidget("Form1");
    ASSERT_NE(window, nullptr);
    // Painted now; the X server takes the paint before the capture that follows it on the same connection.
    window->repaint();
    const QImage shown = onScreen(window);
    ASSERT_TRUE(shown.save(QString::fromLocal8Bit(picture), "PNG"));
}

}  // namespace
}  // namespace zoddle::testing
