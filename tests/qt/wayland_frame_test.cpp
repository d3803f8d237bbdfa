// The windows' frames on a Wayland compositor, where the program draws them itself: the toolkit's own
// decorations are off (they would offer minimize and maximize boxes), the bar holds the icon, the whole
// title and one close box, and the close box acts as a window's close box does. Run on a headless weston
// (tests/accessibility/session.sh wayland ...); skipped on any other platform.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/model/expected_view.h"
#include "tests/model/user_model.h"
#include "tests/qt/qt_widgets.h"
#include "toolkit/qt/native_window.h"

namespace zoddle::testing {
namespace {

using qt::NativeWindow;

NativeWindow* nativeWindow(std::string_view window) {
    return dynamic_cast<NativeWindow*>(windowWidget(window));
}

class WaylandFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            GTEST_SKIP() << "not on Wayland but on " << utf8(QGuiApplication::platformName());
    }
};


// The columns of a row of the picture whose colour differs from the bar's own.
int markedColumns(const QImage& picture, int y, int fromX, int toX, QRgb bar) {
    int marked = 0;
    for (int x = fromX; x <= toX; ++x) marked += picture.pixel(x, y) != bar ? 1 : 0;
    return marked;
}

TEST_F(WaylandFrame, NoToolkitDecorationAndOneBarWithTheWholeTitleAndOnlyAClosebox) {
    Driver& d = driver();
    // Each window's title, as the model gives it, to be read whole in its title bar.
    for (std::string_view name : kAllWindows) {
        const model::ExpectedWindow& expected = model::expectedWindow(name);
        SCOPED_TRACE(std::string(name));
        openByClicking(d, name);
        NativeWindow* window = nativeWindow(name);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        ASSERT_NE(window->windowHandle(), nullptr);
        // No decorations from the toolkit: nothing around the window's own surface.
        EXPECT_EQ(window->windowHandle()->frameMargins(), QMargins());
        EXPECT_EQ(utf8(window->shownTitle()), expected.title);
        // The picture of the bar: the title is drawn, and between its end and the close box there is
        // nothing but the bar (no minimize or maximize box).
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect bar = window->titleBarRect(), text = window->titleTextRect(), close = window->closeBoxRect();
        ASSERT_FALSE(bar.isEmpty());
        ASSERT_TRUE(bar.contains(close));
        const QRgb background = picture.pixel(close.left() - 2, bar.top() + 1);
        int textEnd = text.left();
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (picture.pixel(x, y) != background) textEnd = std::max(textEnd, x);
        EXPECT_GT(textEnd, text.left() + 10) << "no title drawn";
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            EXPECT_EQ(markedColumns(picture, y, textEnd + 1, close.left() - 1, background), 0) << "row " << y;
        // Only the close box itself is drawn at the right of the bar, and it is drawn.
        EXPECT_GT(markedColumns(picture, close.center().y(), close.left(), close.right(), background), 0);
        EXPECT_EQ(markedColumns(picture, close.center().y(), close.right() + 1, bar.right(), background), 0);
        // The controls sit below the bar, inside the window.
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_GT(child->geometry().top(), bar.bottom()) << utf8(child->objectName());
    }
}

TEST_F(WaylandFrame, TheMainWindowsTitlesOfEveryLanguageFit) {
    Driver& d = driver();
    d.start();
    // The title each language option gives the main window, from the model.
    int option = 1;
    for (const model::CaptionSet& set : model::captionSets()) {
        SCOPED_TRACE(std::string(set.language));
        chooseLanguage(d, "Option" + std::to_string(option++));
        const std::string_view title = set.title;
        EXPECT_EQ(utf8(nativeWindow("Form1")->shownTitle()), title);
    }
}

TEST_F(WaylandFrame, TheCloseBoxClosesAsTheWindowsCloseBoxDoes) {
    Driver& d = driver();
    openByClicking(d, "Form2");
    NativeWindow* about = nativeWindow("Form2");
    ASSERT_NE(about, nullptr);
    const QPoint close = about->closeBoxRect().center();
    // A press on the box and a release elsewhere does nothing, as with any button.
    QTest::mousePress(about, Qt::LeftButton, {}, close);
    QTest::mouseRelease(about, Qt::LeftButton, {}, close - QPoint(40, 0));
    EXPECT_TRUE(d.visible("Form2"));
    // The About window's close box leaves the way its OK does.
    QTest::mouseClick(about, Qt::LeftButton, {}, close);
    EXPECT_FALSE(d.visible("Form2"));
    EXPECT_TRUE(d.enabled("Form1"));
}

}  // namespace
}  // namespace zoddle::testing
