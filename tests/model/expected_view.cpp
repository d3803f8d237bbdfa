#include "tests/model/expected_view.h"

#include <cstdlib>

namespace zoddle::testing::model {
namespace {

using enum Kind;
using S = Shown;
constexpr std::optional<std::string_view> kAuthors = std::nullopt;  // the authors' own words

const ExpectedWindow kExpected[6] = {
    {"Form1", "Zoddle", 1440, 1785, 7350, 5970, true,
     {
         {"Picture1", PictureBox, "", 6720, 5400, 495, 495, std::nullopt, S::CornerIcon},
         {"Command6", PushButton, "", 5400, 5400, 1215, 495, "Options"},
         {"Command5", PushButton, "", 4080, 5400, 1215, 495, "Minimize"},
         {"Command4", PushButton, "", 2760, 5400, 1215, 495, "About"},
         {"Command3", PushButton, "", 1440, 5400, 1215, 495, "Help"},
         {"Command2", PushButton, "", 120, 5400, 1215, 495, "Quit"},
         {"Command1", PushButton, "", 120, 120, 7095, 5175, "Zoddle"},
     }},
    {"Form2", "Zoddle v2.0", 2160, 1995, 5895, 4905, false,
     {
         {"Picture3", PictureBox, "", 240, 3120, 1335, 975, std::nullopt, S::Portrait},
         {"Frame4", Frame, "", 120, 2880, 1575, 1335, "Picture of Ebrin"},
         {"Frame3", Frame, "", 1800, 2880, 3975, 1335, "Contact Information"},
         {"Label16", Label, "Frame3", 1440, 960, 2415, 255, kAuthors},
         {"Label15", Label, "Frame3", 1440, 720, 2055, 255, kAuthors},
         {"Label14", Label, "Frame3", 120, 720, 855, 255, "Web sites:"},
         {"Label13", Label, "Frame3", 1440, 360, 1575, 255, kAuthors},
         {"Label12", Label, "Frame3", 120, 360, 1095, 255, "E-mail address:"},
         {"Command3", PushButton, "", 2760, 4320, 1215, 495, "Readme"},
         {"Picture2", PictureBox, "", 5280, 4320, 495, 495, std::nullopt, S::AppIcon},
         {"Picture1", PictureBox, "", 5280, 4320, 495, 495, std::nullopt, S::CornerIcon},
         {"Command2", PushButton, "", 1440, 4320, 1215, 495, "Help"},
         {"Command1", PushButton, "", 120, 4320, 1215, 495, "OK!"},
         {"Frame2", Frame, "", 3000, 1320, 2775, 1455, "Version Information"},
         {"Label10", Label, "Frame2", 120, 840, 855, 255, "Win 32-bit"},
         {"Label11", Label, "Frame2", 120, 1080, 1575, 255, "Build Date: 6/11/98"},
         {"Label9", Label, "Frame2", 120, 600, 1575, 255, "Subversion 2.00.00"},
         {"Label8", Label, "Frame2", 120, 360, 2415, 255, "Zoddle v2.0"},
         {"Frame1", Frame, "", 120, 1320, 2775, 1455, "Credits"},
         {"Label7", Label, "Frame1", 1440, 1080, 495, 255, "Dorl"},
         {"Label6", Label, "Frame1", 1440, 840, 1095, 255, "Orvel Pimby"},
         {"Label5", Label, "Frame1", 120, 840, 855, 255, "Inspiration:"},
         {"Label4", Label, "Frame1", 1440, 480, 1095, 255, "Ferrik Quorl"},
         {"Label3", Label, "Frame1", 1440, 240, 855, 255, "Ebrin Vosk"},
         {"Label2", Label, "Frame1", 120, 240, 975, 255, "Programming:"},
         {"Label1", Label, "", 120, 120, 5655, 1095, kAuthors},
     }},
    {"Form3", "You DO need help...", 2940, 4050, 3375, 2850, false,
     {
         {"Text1", TextBox, "", 120, 120, 3135, 2055, std::nullopt},
         {"Picture1", PictureBox, "", 2760, 2280, 495, 495, std::nullopt, S::CornerIcon},
         {"Command2", PushButton, "", 1440, 2280, 1215, 495, "About"},
         {"Command1", PushButton, "", 120, 2280, 1215, 495, "OK!"},
     }},
    {"Form4", "Options", 5340, 2325, 2775, 4650, false,
     {
         {"Frame3", Frame, "", 120, 1680, 2535, 855, "Registration"},
         {"Command4", PushButton, "Frame3", 1320, 240, 1095, 495, "Unregister..."},
         {"Command3", PushButton, "Frame3", 120, 240, 1095, 495, "Register..."},
         {"Option6", OptionButton, "", 1320, 1200, 1095, 255, "Spanglish"},
         {"Option5", OptionButton, "", 1320, 840, 735, 255, "Italian"},
         {"Option4", OptionButton, "", 1320, 480, 855, 255, "French"},
         {"Option3", OptionButton, "", 240, 1200, 855, 255, "German"},
         {"Option2", OptionButton, "", 240, 840, 975, 255, "Spanish"},
         {"Option1", OptionButton, "", 240, 480, 855, 255, "English"},
         {"Picture1", PictureBox, "", 2040, 2880, 495, 495, std::nullopt, S::CornerIcon},
         {"Command2", PushButton, "", 1440, 4080, 1215, 495, "Cancel"},
         {"Command1", PushButton, "", 120, 4080, 1215, 495, "OK!"},
         {"Frame2", Frame, "", 120, 2640, 2535, 1335, "General Options"},
         {"Check3", CheckBox, "Frame2", 120, 960, 2175, 255, "MMX Extensions Enabled"},
         {"Check2", CheckBox, "Frame2", 120, 600, 1335, 255, "Program Work"},
         {"Check1", CheckBox, "Frame2", 120, 240, 1695, 255, "Extended Dorl 2.0"},
         {"Frame1", Frame, "", 120, 120, 2535, 1455, "Language Options"},
     }},
    {"Form5", "Readme", 1665, 3270, 6870, 3135, true,
     {
         {"Picture1", PictureBox, "", 6240, 2520, 495, 495, std::nullopt, S::CornerIcon},
         {"Command1", PushButton, "", 120, 2520, 1215, 495, "OK!"},
         {"Text1", TextBox, "", 120, 120, 6615, 2295, std::nullopt},
     }},
    {"Form6", "You win a prize!!!!", 3315, 3510, 3945, 2490, true,
     {
         {"Picture1", PictureBox, "", 120, 120, 495, 495, std::nullopt, S::PrizeIconYellow},
         {"Picture2", PictureBox, "", 3360, 120, 495, 495, std::nullopt, S::PrizeIconGreen},
         {"Picture8", PictureBox, "", 720, 120, 2535, 495, std::nullopt},
         {"Picture7", PictureBox, "", 3360, 720, 495, 1095, std::nullopt},
         {"Picture6", PictureBox, "", 720, 1920, 2535, 495, std::nullopt},
         {"Picture5", PictureBox, "", 120, 720, 495, 1095, std::nullopt},
         {"Command4", PushButton, "", 720, 720, 1215, 495, "Dorl"},
         {"Command3", PushButton, "", 2040, 1320, 1215, 495, "Orvel"},
         {"Command2", PushButton, "", 2040, 720, 1215, 495, "Fezz"},
         {"Command1", PushButton, "", 720, 1320, 1215, 495, "Ebrin"},
         {"Picture4", PictureBox, "", 3360, 1920, 495, 495, std::nullopt, S::CornerIcon},
         {"Picture3", PictureBox, "", 120, 1920, 495, 495, std::nullopt, S::PrizeIconOrange},
     }},
};

bool showing(const UserModel& model, std::string_view window, const ExpectedControl& control) {
    if (window == "Form2" && (control.name == "Picture1" || control.name == "Picture2"))
        return model.aboutPictureVisible(control.name == "Picture1" ? 1 : 2);
    return true;
}

// The colour of the disc at the reference point, per scheme (from the drawn icons).
struct Reference {
    Shown picture;
    int r, g, b;
};
constexpr Reference kReferences[] = {
    {S::AppIcon, 87, 141, 233},          // blue
    {S::CornerIcon, 234, 94, 88},        // red
    {S::PrizeIconYellow, 250, 234, 116}, // yellow
    {S::PrizeIconGreen, 72, 162, 76},    // green
    {S::PrizeIconOrange, 251, 241, 209}, // cream
};

}  // namespace

std::string_view nameOf(Shown picture) {
    switch (picture) {
        case S::Blank: return "none";
        case S::AppIcon: return "AppIcon";
        case S::CornerIcon: return "CornerIcon";
        case S::PrizeIconYellow: return "PrizeIconYellow";
        case S::PrizeIconGreen: return "PrizeIconGreen";
        case S::PrizeIconOrange: return "PrizeIconOrange";
        case S::Portrait: return "PortraitPicture";
    }
    return "?";
}

// The settings the window tables give: the disclaimer's light grey (RGB 192, 192, 192), single border and
// centred text; the prize's white picture boxes; every other control in the default colours, a label's
// text to the left (Alignment 0), a picture box in the toolkit's default single border, a frame, check box
// and option button on the window's own surface. The default colour of a text box, locked or not, is the
// window background (system colour 5), white.
ExpectedLook expectedLook(std::string_view window, const ExpectedControl& control) {
    constexpr unsigned kLightGrey = 0xC0C0C0u, kWhite = 0xFFFFFFu;
    switch (control.kind) {
        case Label:
            if (window == "Form2" && control.name == "Label1") return {kLightGrey, Alignment::Centre, true};
            return {kSurface, Alignment::Left, false};
        case TextBox: return {kWhite, std::nullopt, std::nullopt};
        // Opaque, in the window's colours.
        case Frame:
        case CheckBox:
        case OptionButton: return {kSurface, std::nullopt, std::nullopt};
        case PictureBox:
            if (window == "Form6") return {kWhite, std::nullopt, true};
            return {std::nullopt, std::nullopt, true};
        default: return {};
    }
}

std::string_view nameOf(Alignment alignment) {
    switch (alignment) {
        case Alignment::Left: return "left";
        case Alignment::Centre: return "centred";
        case Alignment::Right: return "right";
    }
    return "?";
}

const ExpectedWindow& expectedWindow(std::string_view window) { return kExpected[windowIndex(window)]; }

std::string_view defaultButton(std::string_view window) {
    // The main window's large button and the OK! of Options, Help and About; the Readme's OK! is not one,
    // and the prize window has none.
    constexpr std::string_view kDefaults[6] = {"Command1", "Command1", "Command1", "Command1", "", ""};
    return kDefaults[windowIndex(window)];
}

const ExpectedControl* expectedControl(std::string_view window, std::string_view control) {
    for (const ExpectedControl& c : expectedWindow(window).controls)
        if (c.name == control) return &c;
    return nullptr;
}

PixelRect pixelArea(std::string_view window, const ExpectedControl& control) {
    PixelRect area{pixels(control.left), pixels(control.top), pixels(control.width), pixels(control.height)};
    if (!control.container.empty()) {
        const ExpectedControl* frame = expectedControl(window, control.container);
        if (frame == nullptr) std::abort();
        area.x += pixels(frame->left);
        area.y += pixels(frame->top);
    }
    return area;
}

const ExpectedControl* controlAt(const UserModel& model, std::string_view window, int x, int y) {
    const std::vector<ExpectedControl>& controls = expectedWindow(window).controls;
    for (const ExpectedControl& control : controls) {
        if (!control.container.empty() || !showing(model, window, control)) continue;
        if (!pixelArea(window, control).contains(x, y)) continue;
        if (control.kind == Frame)
            for (const ExpectedControl& child : controls)
                if (child.container == control.name && pixelArea(window, child).contains(x, y)) return &child;
        return &control;
    }
    return nullptr;
}

Shown iconByReferenceColour(unsigned rgb) {
    const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    Shown best = S::Blank;
    int bestDistance = 60 * 60;  // farther than this from every scheme: none of them
    for (const Reference& ref : kReferences) {
        const int d = (r - ref.r) * (r - ref.r) + (g - ref.g) * (g - ref.g) + (b - ref.b) * (b - ref.b);
        if (d < bestDistance) bestDistance = d, best = ref.picture;
    }
    return best;
}

}  // namespace zoddle::testing::model
