// A check box or an option button takes a click anywhere in its rectangle, as a user aims at it: on its
// caption, in the blank space after the caption, and near each edge (a Windows check box does; Qt's own
// takes clicks only on the box and the caption's text).
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "tests/behaviour/roads.h"
#include "tests/qt/qt_widgets.h"

namespace zoddle::testing {
namespace {

struct Aim {
    const char* where;
    int x, y;  // from the rectangle's left and top; negative: from its right or bottom
};
constexpr Aim kAims[] = {
    {"top left", 1, 1},
    {"after the caption", -3, 8},
    {"bottom right", -2, -2},
    {"right edge, top", -1, 1},
};

TEST(ClickAnywhere, CheckBoxesAndOptionButtonsTakeAClickAnywhereInTheirRectangle) {
    Driver& d = driver();
    for (const char* control : {"Check1", "Check2", "Check3", "Option1", "Option2", "Option3", "Option4", "Option5",
                                "Option6"}) {
        for (const Aim& aim : kAims) {
            SCOPED_TRACE(std::string(control) + ", " + aim.where);
            openByClicking(d, "Form4");
            const bool option = std::string(control).starts_with("Option");
            // An option that is already chosen shows nothing new: start from another one.
            if (std::string(control) == "Option1") d.click("Form4", "Option2");
            const int before = d.value("Form4", control);
            QWidget* widget = controlWidget("Form4", control);
            ASSERT_NE(widget, nullptr);
            const QPoint at(aim.x >= 0 ? aim.x : widget->width() + aim.x, aim.y >= 0 ? aim.y : widget->height() + aim.y);
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
            // A check box turns from unchecked (0) to checked (1) and back; an option becomes True (-1).
            EXPECT_EQ(d.value("Form4", control), option ? -1 : (before == 0 ? 1 : 0));
        }
    }
}

}  // namespace
}  // namespace zoddle::testing
