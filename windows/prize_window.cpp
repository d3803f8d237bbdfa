#include "windows/prize_window.h"

#include "toolkit/window_toolkit.h"

namespace zoddle {
namespace {

using enum ControlKind;

constexpr StoredColor kWhite = rgb(255, 255, 255);

constexpr ControlDescription kControls[] = {
    {.name = "Picture1", .kind = PictureBox, .left = 120, .top = 120, .width = 495, .height = 495, .tab = 11,
     .picture = Picture::PrizeIconYellow, .backColor = kWhite},
    {.name = "Picture2", .kind = PictureBox, .left = 3360, .top = 120, .width = 495, .height = 495, .tab = 10,
     .picture = Picture::PrizeIconGreen, .backColor = kWhite},
    {.name = "Picture8", .kind = PictureBox, .left = 720, .top = 120, .width = 2535, .height = 495, .tab = 9,
     .backColor = kWhite},
    {.name = "Picture7", .kind = PictureBox, .left = 3360, .top = 720, .width = 495, .height = 1095, .tab = 8,
     .backColor = kWhite},
    {.name = "Picture6", .kind = PictureBox, .left = 720, .top = 1920, .width = 2535, .height = 495, .tab = 7,
     .backColor = kWhite},
    {.name = "Picture5", .kind = PictureBox, .left = 120, .top = 720, .width = 495, .height = 1095, .tab = 6,
     .backColor = kWhite},
    {.name = "Command4", .kind = PushButton, .left = 720, .top = 720, .width = 1215, .height = 495, .tab = 5,
     .caption = "Dorl"},
    {.name = "Command3", .kind = PushButton, .left = 2040, .top = 1320, .width = 1215, .height = 495, .tab = 4,
     .caption = "Orvel"},
    {.name = "Command2", .kind = PushButton, .left = 2040, .top = 720, .width = 1215, .height = 495, .tab = 3,
     .caption = "Fezz"},
    {.name = "Command1", .kind = PushButton, .left = 720, .top = 1320, .width = 1215, .height = 495, .tab = 2,
     .caption = "Ebrin"},
    {.name = "Picture4", .kind = PictureBox, .left = 3360, .top = 1920, .width = 495, .height = 495, .tab = 1,
     .picture = Picture::CornerIcon, .backColor = kWhite},
    {.name = "Picture3", .kind = PictureBox, .left = 120, .top = 1920, .width = 495, .height = 495, .tab = 0,
     .picture = Picture::PrizeIconOrange, .backColor = kWhite},
};

constexpr EventBinding kEvents[] = {
    {"Command1", Event::Click, [](WindowToolkit& tk) { tk.messageBox("I like peanuts", "Ebrin"); }},
    {"Command2", Event::Click, [](WindowToolkit& tk) { tk.messageBox("Down with capitalism!", "Fezz"); }},
    {"Command3", Event::Click, [](WindowToolkit& tk) { tk.messageBox("No comment.", "Orvel"); }},
    {"Command4", Event::Click,
     [](WindowToolkit& tk) { tk.messageBox("Dorl The Yodeling Banjo Player", "Dorl"); }},
    // No button hides the prize; its close box does, and the next qualifying double-click brings it back.
    {"", Event::Close, [](WindowToolkit& tk) { tk.hideWindow("Form6"); }},
};

}  // namespace

extern constexpr WindowDescription kForm6{
    .name = "Form6",
    .caption = "You win a prize!!!!",
    .left = 3315, .top = 3510, .width = 3945, .height = 2490,
    .controls = kControls,
    .events = kEvents,
};
static_assert(bindsOnlyItsOwnControls(kForm6), "an event binding of Form6 names a control Form6 does not have");

void openPrizeIfExtended(WindowToolkit& tk) {
    if (tk.readValue(tk.control("Form4", "Check1")) == kChecked) tk.showWindow("Form6");
}

}  // namespace zoddle
