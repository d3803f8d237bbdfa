// A window the program disables (the main window under Options, Help and About; the About window under
// Readme) stays on screen exactly as it was drawn, every control in its normal colours, and takes no
// input. Compared pixel for pixel with the same window drawn enabled, in the same (inactive) state.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>

#include "tests/behaviour/cases.h"
#include "tests/behaviour/roads.h"
#include "tests/behaviour/steps.h"
#include "tests/qt/qt_widgets.h"

namespace zoddle::testing {
namespace {

struct DisabledCase {
    const char* name;
    const char* opens;     // the window whose road leaves the other one disabled
    const char* disabled;  // the window left disabled
};

class DisabledWindow : public ::testing::TestWithParam<DisabledCase> {};

QImage drawn(QWidget* window) {
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_P(DisabledWindow, LooksAsItDidEnabled) {
    Driver& d = driver();
    const DisabledCase& c = GetParam();
    openByClicking(d, c.opens);
    ASSERT_FALSE(d.enabled(c.disabled));
    QWidget* window = windowWidget(c.disabled);
    ASSERT_NE(window, nullptr);
    const QImage disabled = drawn(window);
    window->setEnabled(true);  // the same window, drawn as an enabled one
    const QImage enabled = drawn(window);
    window->setEnabled(false);
    ASSERT_EQ(disabled.size(), enabled.size());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < enabled.height(); ++y)
        for (int x = 0; x < enabled.width(); ++x)
            if (disabled.pixel(x, y) != enabled.pixel(x, y) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "the first at " << firstX << "," << firstY << ": disabled "
                            << std::hex << disabled.pixel(firstX < 0 ? 0 : firstX, firstY < 0 ? 0 : firstY)
                            << ", enabled " << enabled.pixel(firstX < 0 ? 0 : firstX, firstY < 0 ? 0 : firstY);
    if (const std::string file = screenshotFile(std::string(c.disabled) + "-disabled-under-" + c.opens); !file.empty())
        disabled.save(QString::fromStdString(file));
}

// Clicks on the disabled window's controls do nothing: no window opens, nothing is checked, the
// program does not end.
TEST_P(DisabledWindow, TakesNoClicks) {
    Driver& d = driver();
    const DisabledCase& c = GetParam();
    openByClicking(d, c.opens);
    for (const ControlDescription& control : describe(c.disabled).controls) {
        if (control.kind != ControlKind::PushButton && control.kind != ControlKind::PictureBox) continue;
        SCOPED_TRACE(control.name);
        if (!d.visible(c.disabled, control.name)) continue;
        d.click(c.disabled, control.name);
        d.doubleClick(c.disabled, control.name);
        EXPECT_FALSE(d.ended());
        EXPECT_FALSE(d.enabled(c.disabled));
        EXPECT_TRUE(d.visible(c.opens));
        EXPECT_TRUE(d.enabled(c.opens));
    }
    EXPECT_TRUE(d.messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, DisabledWindow,
                         ::testing::Values(DisabledCase{"MainUnderOptions", "Form4", "Form1"},
                                           DisabledCase{"MainUnderHelp", "Form3", "Form1"},
                                           DisabledCase{"MainUnderAbout", "Form2", "Form1"},
                                           DisabledCase{"AboutUnderReadme", "Form5", "Form2"}),
                         byCaseName);

}  // namespace
}  // namespace zoddle::testing
