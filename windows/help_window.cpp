#include "windows/help_window.h"

#include "toolkit/window_toolkit.h"
#include "windows/prize_window.h"
#include "windows/texts.h"

namespace zoddle {
namespace {

using enum ControlKind;

constexpr ControlDescription kControls[] = {
    {.name = "Text1", .kind = TextBox, .left = 120, .top = 120, .width = 3135, .height = 2055, .tab = 3,
     .text = kHelpText, .multiLine = true, .scrollBars = ScrollBars::Vertical},
    {.name = "Picture1", .kind = PictureBox, .left = 2760, .top = 2280, .width = 495, .height = 495, .tab = 2,
     .picture = Picture::CornerIcon},
    {.name = "Command2", .kind = PushButton, .left = 1440, .top = 2280, .width = 1215, .height = 495, .tab = 1,
     .caption = "About", .backColor = kSystemWindowBackground},
    {.name = "Command1", .kind = PushButton, .left = 120, .top = 2280, .width = 1215, .height = 495, .tab = 0,
     .caption = "OK!", .isDefault = true},
};

void ok(WindowToolkit& tk) {
    tk.hideWindow("Form3");
    tk.setEnabled("Form1", true);
}

constexpr EventBinding kEvents[] = {
    {"Command1", Event::Click, ok},
    // On to About; the main window stays disabled until About or Help is left with OK.
    {"Command2", Event::Click,
     [](WindowToolkit& tk) {
         tk.hideWindow("Form3");
         tk.showWindow("Form2");
     }},
    // Offered to a screen reader by what the mouse does there: the prize stays hidden to it as to the eye.
    {"Picture1", Event::DoubleClick, openPrizeIfExtended, "Double-click"},
    // The close box leaves the way OK does; the window is only hidden, so the text typed into it stays.
    {"", Event::Close, ok},
};

}  // namespace

extern constexpr WindowDescription kForm3{
    .name = "Form3",
    .caption = "You DO need help...",
    .left = 2940, .top = 4050, .width = 3375, .height = 2850,
    .showInTaskbar = false,
    .controls = kControls,
    .events = kEvents,
};
static_assert(bindsOnlyItsOwnControls(kForm3), "an event binding of Form3 names a control Form3 does not have");

}  // namespace zoddle
