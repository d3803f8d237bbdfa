#include "windows/options_window.h"

#include "toolkit/window_toolkit.h"

namespace zoddle {
namespace {

using enum ControlKind;

constexpr ControlDescription kControls[] = {
    {.name = "Frame3", .kind = Frame, .left = 120, .top = 1680, .width = 2535, .height = 855, .tab = 14,
     .caption = "Registration"},
    {.name = "Command4", .kind = PushButton, .container = "Frame3", .left = 1320, .top = 240, .width = 1095,
     .height = 495, .tab = 16, .caption = "Unregister..."},
    {.name = "Command3", .kind = PushButton, .container = "Frame3", .left = 120, .top = 240, .width = 1095,
     .height = 495, .tab = 15, .caption = "Register..."},
    {.name = "Option6", .kind = OptionButton, .left = 1320, .top = 1200, .width = 1095, .height = 255, .tab = 10,
     .caption = "Spanglish"},
    {.name = "Option5", .kind = OptionButton, .left = 1320, .top = 840, .width = 735, .height = 255, .tab = 9,
     .caption = "Italian"},
    {.name = "Option4", .kind = OptionButton, .left = 1320, .top = 480, .width = 855, .height = 255, .tab = 8,
     .caption = "French"},
    {.name = "Option3", .kind = OptionButton, .left = 240, .top = 1200, .width = 855, .height = 255, .tab = 7,
     .caption = "German"},
    {.name = "Option2", .kind = OptionButton, .left = 240, .top = 840, .width = 975, .height = 255, .tab = 6,
     .caption = "Spanish"},
    {.name = "Option1", .kind = OptionButton, .left = 240, .top = 480, .width = 855, .height = 255, .tab = 5,
     .caption = "English", .value = kTrue},
    {.name = "Picture1", .kind = PictureBox, .left = 2040, .top = 2880, .width = 495, .height = 495, .tab = 4,
     .picture = Picture::CornerIcon},
    {.name = "Command2", .kind = PushButton, .left = 1440, .top = 4080, .width = 1215, .height = 495, .tab = 3,
     .caption = "Cancel"},
    {.name = "Command1", .kind = PushButton, .left = 120, .top = 4080, .width = 1215, .height = 495, .tab = 2,
     .caption = "OK!", .isDefault = true},
    {.name = "Frame2", .kind = Frame, .left = 120, .top = 2640, .width = 2535, .height = 1335, .tab = 1,
     .caption = "General Options"},
    {.name = "Check3", .kind = CheckBox, .container = "Frame2", .left = 120, .top = 960, .width = 2175,
     .height = 255, .tab = 13, .caption = "MMX Extensions Enabled"},
    {.name = "Check2", .kind = CheckBox, .container = "Frame2", .left = 120, .top = 600, .width = 1335,
     .height = 255, .tab = 12, .caption = "Program Work", .value = kChecked},
    {.name = "Check1", .kind = CheckBox, .container = "Frame2", .left = 120, .top = 240, .width = 1695,
     .height = 255, .tab = 11, .caption = "Extended Dorl 2.0"},
    {.name = "Frame1", .kind = Frame, .left = 120, .top = 120, .width = 2535, .height = 1455, .tab = 0,
     .caption = "Language Options"},
};

struct LanguageChoice {
    std::string_view option;
    const CaptionSet& set;
};

// OK tests the six options one after another, in this order.
constexpr LanguageChoice kLanguages[] = {
    {"Option1", SetEnglish}, {"Option2", SetSpanish}, {"Option3", SetGerman},
    {"Option4", SetFrench},  {"Option5", SetItalian}, {"Option6", SetSpanglish},
};

void cancel(WindowToolkit& tk) {
    tk.hideWindow("Form4");
    tk.setEnabled("Form1", true);
}

constexpr EventBinding kEvents[] = {
    {"Command1", Event::Click,
     [](WindowToolkit& tk) {
         for (const LanguageChoice& language : kLanguages)
             if (tk.readValue(tk.control("Form4", language.option)) == kTrue) writeCaptionSet(tk, language.set);
         if (tk.readValue(tk.control("Form4", "Check2")) == kUnchecked) writeCaptionSet(tk, SetAllQuit);
         tk.setEnabled("Form1", true);
         tk.hideWindow("Form4");
     }},
    {"Command2", Event::Click, cancel},
    {"Command3", Event::Click,
     [](WindowToolkit& tk) { tk.messageBox("This program is freeware you dolt!", "Weren't you listening?"); }},
    {"Command4", Event::Click,
     [](WindowToolkit& tk) { tk.messageBox("Can you say 'bonehead'?", "Don't you EVER learn?"); }},
    // The close box leaves the way Cancel does: hidden, settings kept, main window enabled again.
    {"", Event::Close, cancel},
};

}  // namespace

extern constexpr WindowDescription kForm4{
    .name = "Form4",
    .caption = "Options",
    .left = 5340, .top = 2325, .width = 2775, .height = 4650,
    .showInTaskbar = false,
    .controls = kControls,
    .events = kEvents,
};
static_assert(bindsOnlyItsOwnControls(kForm4), "an event binding of Form4 names a control Form4 does not have");

void CheckProgramWork(WindowToolkit& tk) {
    if (tk.readValue(tk.control("Form4", "Check2")) == kUnchecked) tk.endProgram();
}

void writeCaptionSet(WindowToolkit& tk, const CaptionSet& set) {
    static constexpr std::string_view kButtons[] = {"Command1", "Command2", "Command3",
                                                    "Command4", "Command5", "Command6"};
    const WindowRef form1 = tk.windowFor("Form1");
    if (!set.title.empty()) tk.setCaption(form1, set.title);
    for (std::size_t i = 0; i < set.buttons.size(); ++i) tk.setCaption(tk.control(form1, kButtons[i]), set.buttons[i]);
}

}  // namespace zoddle
