// The face every window draws in: the one the program carries, whatever fonts the desktop has. CTest runs
// these checks, like the rest of the Qt suite, with fontconfig knowing no font of the system at all, as on
// a desktop that has none of ours; a copy of the face that differs from ours would show in its tables.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QRawFont>
#include <QWidget>
#include <string>

#include "tests/behaviour/roads.h"
#include "tests/qt/qt_widgets.h"

namespace zoddle::testing {
namespace {

class CarriedFace : public ::testing::TestWithParam<std::string_view> {};

TEST_P(CarriedFace, EveryControlDrawsInTheLiberationSansTheProgramCarries) {
    QFile file(QStringLiteral(":/assets/fonts/LiberationSans-Regular.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program carries no font";
    const QRawFont carried(file.readAll(), 10);
    ASSERT_TRUE(carried.isValid());
    Driver& d = driver();
    openByClicking(d, GetParam());
    QWidget* window = windowWidget(GetParam());
    ASSERT_NE(window, nullptr);
    for (const ControlDescription& control : describe(GetParam()).controls) {
        SCOPED_TRACE(std::string(control.name));
        QWidget* widget = controlWidget(GetParam(), control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(utf8(QFontInfo(widget->font()).family()), "Liberation Sans");
        const QRawFont used = QRawFont::fromFont(widget->font());
        ASSERT_TRUE(used.isValid());
        EXPECT_EQ(used.fontTable("head"), carried.fontTable("head"));
        EXPECT_EQ(used.fontTable("name"), carried.fontTable("name"));
        // About ten pixels high at 96 dpi, the size the layouts were drawn for.
        EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CarriedFace, ::testing::ValuesIn(kAllWindows),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace zoddle::testing
