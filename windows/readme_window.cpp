#include "windows/readme_window.h"

#include "toolkit/window_toolkit.h"
#include "windows/texts.h"

namespace zoddle {
namespace {

using enum ControlKind;

// No push button is the default here: Enter in the document does nothing at all.
constexpr ControlDescription kControls[] = {
    {.name = "Picture1", .kind = PictureBox, .left = 6240, .top = 2520, .width = 495, .height = 495, .tab = 2,
     .picture = Picture::CornerIcon},
    {.name = "Command1", .kind = PushButton, .left = 120, .top = 2520, .width = 1215, .height = 495, .tab = 1,
     .caption = "OK!"},
    {.name = "Text1", .kind = TextBox, .left = 120, .top = 120, .width = 6615, .height = 2295, .tab = 0,
     .text = kReadmeDocument, .multiLine = true, .scrollBars = ScrollBars::Vertical, .maxLength = 65535,
     .locked = true},
};

void ok(WindowToolkit& tk) {
    tk.hideWindow("Form5");
    tk.showWindow("Form2");
    tk.setEnabled("Form2", true);
}

constexpr EventBinding kEvents[] = {
    {"Command1", Event::Click, ok},
    // The close box leaves the way OK does.
    {"", Event::Close, ok},
};

}  // namespace

extern constexpr WindowDescription kForm5{
    .name = "Form5",
    .caption = "Readme",
    .left = 1665, .top = 3270, .width = 6870, .height = 3135,
    .controls = kControls,
    .events = kEvents,
};
static_assert(bindsOnlyItsOwnControls(kForm5), "an event binding of Form5 names a control Form5 does not have");

}  // namespace zoddle
