#include "windows/main_window.h"

#include "toolkit/window_toolkit.h"
#include "windows/options_window.h"

namespace zoddle {
namespace {

using enum ControlKind;

constexpr ControlDescription kControls[] = {
    {.name = "Picture1", .kind = PictureBox, .left = 6720, .top = 5400, .width = 495, .height = 495, .tab = 6,
     .picture = Picture::CornerIcon},
    {.name = "Command6", .kind = PushButton, .left = 5400, .top = 5400, .width = 1215, .height = 495, .tab = 5,
     .caption = "Options"},
    {.name = "Command5", .kind = PushButton, .left = 4080, .top = 5400, .width = 1215, .height = 495, .tab = 4,
     .caption = "Minimize"},
    {.name = "Command4", .kind = PushButton, .left = 2760, .top = 5400, .width = 1215, .height = 495, .tab = 3,
     .caption = "About"},
    {.name = "Command3", .kind = PushButton, .left = 1440, .top = 5400, .width = 1215, .height = 495, .tab = 2,
     .caption = "Help"},
    {.name = "Command2", .kind = PushButton, .left = 120, .top = 5400, .width = 1215, .height = 495, .tab = 1,
     .caption = "Quit"},
    {.name = "Command1", .kind = PushButton, .left = 120, .top = 120, .width = 7095, .height = 5175, .tab = 0,
     .caption = "Zoddle", .isDefault = true},
};

constexpr EventBinding kEvents[] = {
    // The large button: the Program Work rule is all it does.
    {"Command1", Event::Click, [](WindowToolkit& tk) { CheckProgramWork(tk); }},
    {"Command2", Event::Click, [](WindowToolkit& tk) { tk.endProgram(); }},
    {"Command3", Event::Click,
     [](WindowToolkit& tk) {
         CheckProgramWork(tk);
         tk.setEnabled("Form1", false);
         tk.showWindow("Form3");
     }},
    {"Command4", Event::Click,
     [](WindowToolkit& tk) {
         CheckProgramWork(tk);
         tk.showWindow("Form2");
         tk.setEnabled("Form1", false);
     }},
    {"Command5", Event::Click,
     [](WindowToolkit& tk) {
         CheckProgramWork(tk);
         tk.minimizeWindow("Form1");
     }},
    {"Command6", Event::Click,
     [](WindowToolkit& tk) {
         CheckProgramWork(tk);
         tk.setEnabled("Form1", false);
         tk.showWindow("Form4");
     }},
    // The close box (and Alt+F4) ends the program like Quit: with the main window gone the other
    // windows would be left with no way back.
    {"", Event::Close, [](WindowToolkit& tk) { tk.endProgram(); }},
};

}  // namespace

extern constexpr WindowDescription kForm1{
    .name = "Form1",
    .caption = "Zoddle",
    .left = 1440, .top = 1785, .width = 7350, .height = 5970,
    .controls = kControls,
    .events = kEvents,
};
static_assert(bindsOnlyItsOwnControls(kForm1), "an event binding of Form1 names a control Form1 does not have");

}  // namespace zoddle
