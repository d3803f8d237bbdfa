#include "windows/about_window.h"

#include "toolkit/window_toolkit.h"
#include "windows/texts.h"

namespace zoddle {
namespace {

using enum ControlKind;

constexpr ControlDescription kControls[] = {
    {.name = "Picture3", .kind = PictureBox, .left = 240, .top = 3120, .width = 1335, .height = 975, .tab = 25,
     .picture = Picture::PortraitPicture},
    {.name = "Frame4", .kind = Frame, .left = 120, .top = 2880, .width = 1575, .height = 1335, .tab = 24,
     .caption = "Picture of Ebrin"},
    {.name = "Frame3", .kind = Frame, .left = 1800, .top = 2880, .width = 3975, .height = 1335, .tab = 18,
     .caption = "Contact Information"},
    {.name = "Label16", .kind = Label, .container = "Frame3", .left = 1440, .top = 960, .width = 2415,
     .height = 255, .tab = 23, .caption = "http://zoddle.quob.example/"},
    {.name = "Label15", .kind = Label, .container = "Frame3", .left = 1440, .top = 720, .width = 2055,
     .height = 255, .tab = 22, .caption = "http://www.quob.example/"},
    {.name = "Label14", .kind = Label, .container = "Frame3", .left = 120, .top = 720, .width = 855,
     .height = 255, .tab = 21, .caption = "Web sites:"},
    {.name = "Label13", .kind = Label, .container = "Frame3", .left = 1440, .top = 360, .width = 1575,
     .height = 255, .tab = 20, .caption = "ebrin@quob.example"},
    {.name = "Label12", .kind = Label, .container = "Frame3", .left = 120, .top = 360, .width = 1095,
     .height = 255, .tab = 19, .caption = "E-mail address:"},
    {.name = "Command3", .kind = PushButton, .left = 2760, .top = 4320, .width = 1215, .height = 495, .tab = 17,
     .caption = "Readme"},
    // Two icons at one place: Picture2 lies above Picture1, so AppIcon is what shows first.
    {.name = "Picture2", .kind = PictureBox, .left = 5280, .top = 4320, .width = 495, .height = 495, .tab = 15,
     .picture = Picture::AppIcon},
    {.name = "Picture1", .kind = PictureBox, .left = 5280, .top = 4320, .width = 495, .height = 495, .tab = 14,
     .picture = Picture::CornerIcon},
    {.name = "Command2", .kind = PushButton, .left = 1440, .top = 4320, .width = 1215, .height = 495, .tab = 13,
     .caption = "Help"},
    {.name = "Command1", .kind = PushButton, .left = 120, .top = 4320, .width = 1215, .height = 495, .tab = 12,
     .caption = "OK!", .isDefault = true},
    {.name = "Frame2", .kind = Frame, .left = 3000, .top = 1320, .width = 2775, .height = 1455, .tab = 8,
     .caption = "Version Information"},
    {.name = "Label10", .kind = Label, .container = "Frame2", .left = 120, .top = 840, .width = 855,
     .height = 255, .tab = 16, .caption = "Win 32-bit"},
    {.name = "Label11", .kind = Label, .container = "Frame2", .left = 120, .top = 1080, .width = 1575,
     .height = 255, .tab = 11, .caption = "Build Date: 6/11/98"},
    {.name = "Label9", .kind = Label, .container = "Frame2", .left = 120, .top = 600, .width = 1575,
     .height = 255, .tab = 10, .caption = "Subversion 2.00.00"},
    {.name = "Label8", .kind = Label, .container = "Frame2", .left = 120, .top = 360, .width = 2415,
     .height = 255, .tab = 9, .caption = "Zoddle v2.0"},
    {.name = "Frame1", .kind = Frame, .left = 120, .top = 1320, .width = 2775, .height = 1455, .tab = 1,
     .caption = "Credits"},
    {.name = "Label7", .kind = Label, .container = "Frame1", .left = 1440, .top = 1080, .width = 495,
     .height = 255, .tab = 7, .caption = "Dorl"},
    {.name = "Label6", .kind = Label, .container = "Frame1", .left = 1440, .top = 840, .width = 1095,
     .height = 255, .tab = 6, .caption = "Orvel Pimby"},
    {.name = "Label5", .kind = Label, .container = "Frame1", .left = 120, .top = 840, .width = 855,
     .height = 255, .tab = 5, .caption = "Inspiration:"},
    {.name = "Label4", .kind = Label, .container = "Frame1", .left = 1440, .top = 480, .width = 1095,
     .height = 255, .tab = 4, .caption = "Ferrik Quorl"},
    {.name = "Label3", .kind = Label, .container = "Frame1", .left = 1440, .top = 240, .width = 855,
     .height = 255, .tab = 3, .caption = "Ebrin Vosk"},
    {.name = "Label2", .kind = Label, .container = "Frame1", .left = 120, .top = 240, .width = 975,
     .height = 255, .tab = 2, .caption = "Programming:"},
    {.name = "Label1", .kind = Label, .left = 120, .top = 120, .width = 5655, .height = 1095, .tab = 0,
     .caption = kDisclaimerText, .backColor = rgb(192, 192, 192), .borderStyle = 1,
     .alignment = TextAlignment::Center},
};

void ok(WindowToolkit& tk) {
    tk.hideWindow("Form2");
    tk.setEnabled("Form1", true);
}

constexpr EventBinding kEvents[] = {
    {"Command1", Event::Click, ok},
    // On to Help; the main window stays disabled until Help or About is left with OK.
    {"Command2", Event::Click,
     [](WindowToolkit& tk) {
         tk.hideWindow("Form2");
         tk.showWindow("Form3");
     }},
    {"Command3", Event::Click,
     [](WindowToolkit& tk) {
         tk.showWindow("Form5");
         tk.setEnabled("Form2", false);
     }},
    {"Picture1", Event::DoubleClick,
     [](WindowToolkit& tk) {
         tk.setPictureVisible(tk.control("Form2", "Picture1"), false);
         tk.setPictureVisible(tk.control("Form2", "Picture2"), true);
     },
     "Swap picture"},
    {"Picture2", Event::DoubleClick,
     [](WindowToolkit& tk) {
         tk.setPictureVisible(tk.control("Form2", "Picture1"), true);
         tk.setPictureVisible(tk.control("Form2", "Picture2"), false);
     },
     "Swap picture"},
    // The close box leaves the way OK does.
    {"", Event::Close, ok},
};

}  // namespace

extern constexpr WindowDescription kForm2{
    .name = "Form2",
    .caption = "Zoddle v2.0",
    .left = 2160, .top = 1995, .width = 5895, .height = 4905,
    .showInTaskbar = false,
    .controls = kControls,
    .events = kEvents,
};
static_assert(bindsOnlyItsOwnControls(kForm2), "an event binding of Form2 names a control Form2 does not have");

}  // namespace zoddle
