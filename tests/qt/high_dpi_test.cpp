// The windows on a high-density screen: run with Qt's scale factor set (QT_SCALE_FACTOR=2 or 1.5, read
// when the application starts), every window keeps its layout in proportion and every caption fits, and
// the pixel-art pictures are blown up with hard edges, not smoothed into a blur. Without a scale factor
// these tests have nothing to say and skip.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <set>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/model/expected_view.h"
#include "tests/qt/qt_widgets.h"
#include "toolkit/qt/controls.h"
#include "toolkit/window_description.h"

namespace zoddle::testing {
namespace {

double scaleFactor() {
    return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();  // 0 when unset
}

std::string scaleName(double scale) {
    std::string name = std::to_string(scale);
    while (name.back() == '0') name.pop_back();
    if (name.back() == '.') name.pop_back();
    return name;
}

class HighDpi : public ::testing::TestWithParam<std::string_view> {
protected:
    void SetUp() override {
        scale_ = scaleFactor();
        if (scale_ <= 1.0) GTEST_SKIP() << "run with QT_SCALE_FACTOR=2 or 1.5";
    }
    double scale_ = 1.0;
};

TEST_P(HighDpi, EveryWindowKeepsItsLayoutInProportionAndEveryCaptionFits) {
    Driver& d = driver();
    const std::string_view window = GetParam();
    const model::ExpectedWindow& expected = model::expectedWindow(window);
    openByClicking(d, window);
    QWidget* top = windowWidget(window);
    ASSERT_NE(top, nullptr);
    // The scale factor really reached the window: otherwise the rest proves nothing.
    ASSERT_DOUBLE_EQ(top->devicePixelRatioF(), scale_);

    // In logical pixels nothing moves: the client area and every control stand where the model says.
    const Rect client = d.clientArea(window);
    EXPECT_EQ(client.width, model::pixels(expected.width));
    EXPECT_EQ(client.height, model::pixels(expected.height));
    for (const model::ExpectedControl& control : expected.controls) {
        SCOPED_TRACE(std::string(window) + "." + std::string(control.name));
        const model::PixelRect area = model::pixelArea(window, control);
        EXPECT_EQ(d.controlArea(window, control.name), (Rect{area.x, area.y, area.width, area.height}));
        EXPECT_EQ(d.fitProblem(window, control.name), "");
    }

    // On the screen it is all scale times larger.
    const QPixmap grab = top->grab();
    EXPECT_DOUBLE_EQ(grab.devicePixelRatio(), scale_);
    EXPECT_NEAR(grab.width(), client.width * scale_, 1.0);
    EXPECT_NEAR(grab.height(), client.height * scale_, 1.0);
    for (const model::ExpectedControl& control : expected.controls) {
        QWidget* widget = controlWidget(window, control.name);
        if (widget == nullptr || !widget->isVisible()) continue;
        SCOPED_TRACE(std::string(window) + "." + std::string(control.name));
        const QPixmap controlGrab = widget->grab();
        EXPECT_NEAR(controlGrab.width(), widget->width() * scale_, 1.0);
        EXPECT_NEAR(controlGrab.height(), widget->height() * scale_, 1.0);
    }

    if (const std::string file = screenshotFile(std::string(window) + "@" + scaleName(scale_) + "x"); !file.empty()) {
        EXPECT_TRUE(grab.save(QString::fromStdString(file)));
    }
}

// Every picture a window shows, as the screen gets it: each device pixel of the picture is one of the
// picture's own pixels near that place (or the box's background, where the icon is transparent), never
// a blend of neighbours; at a whole scale factor it is exactly the pixel it blows up, so each 2 x 2
// block at 2x is one colour.
TEST_P(HighDpi, PicturesAreBlownUpWithHardEdges) {
    Driver& d = driver();
    const std::string_view window = GetParam();
    openByClicking(d, window);
    const bool wholeScale = std::floor(scale_) == scale_;
    int checkedPictures = 0;
    // The picture boxes the model says show a picture.
    for (const model::ExpectedControl& control : model::expectedWindow(window).controls) {
        if (control.kind != model::Kind::PictureBox || control.picture == model::Shown::Blank) continue;
        auto* box = dynamic_cast<qt::PictureBox*>(controlWidget(window, control.name));
        ASSERT_NE(box, nullptr);
        if (!box->isVisible()) continue;
        SCOPED_TRACE(std::string(window) + "." + std::string(control.name));
        ASSERT_FALSE(box->picture().isNull()) << "no picture shown";
        const QImage source = box->picture().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect inside = box->contentsRect();
        const QRect picture = QRect(inside.topLeft(), source.size()).intersected(inside);
        const QRgb background = shown.pixel(static_cast<int>(std::ceil(inside.left() * scale_)),
                                            static_cast<int>(std::ceil(inside.top() * scale_)));
        int wrong = 0, firstX = -1, firstY = -1;
        const int x0 = static_cast<int>(std::ceil(picture.left() * scale_));
        const int x1 = static_cast<int>(std::floor((picture.right() + 1) * scale_));
        const int y0 = static_cast<int>(std::ceil(picture.top() * scale_));
        const int y1 = static_cast<int>(std::floor((picture.bottom() + 1) * scale_));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const QRgb seen = shown.pixel(x, y);
                // The source pixel under this device pixel's centre, and (at a fractional scale) its
                // neighbours, which nearest-pixel scaling may round to.
                const int sx = static_cast<int>(std::floor((x + 0.5) / scale_)) - inside.left();
                const int sy = static_cast<int>(std::floor((y + 0.5) / scale_)) - inside.top();
                const int reach = wholeScale ? 0 : 1;
                bool matches = false;
                for (int dy = -reach; dy <= reach && !matches; ++dy) {
                    for (int dx = -reach; dx <= reach && !matches; ++dx) {
                        const int px = sx + dx, py = sy + dy;
                        if (px < 0 || py < 0 || px >= source.width() || py >= source.height()) continue;
                        const QRgb want = source.pixel(px, py);
                        matches = qAlpha(want) == 0 ? seen == background : seen == want;
                    }
                }
                if (!matches && wrong++ == 0) firstX = x, firstY = y;
            }
        }
        EXPECT_EQ(wrong, 0) << "blended pixels, the first at device " << firstX << "," << firstY << " of a "
                            << (x1 - x0) << " x " << (y1 - y0) << " picture";
        EXPECT_GE(x1 - x0, static_cast<int>(picture.width() * scale_) - 1);
        ++checkedPictures;
    }
    EXPECT_GE(checkedPictures, window == "Form2" || window == "Form6" ? 3 : 1);  // About and Prize show several
}

INSTANTIATE_TEST_SUITE_P(Windows, HighDpi, ::testing::ValuesIn(kAllWindows),
                         byCaseName);

}  // namespace
}  // namespace zoddle::testing
