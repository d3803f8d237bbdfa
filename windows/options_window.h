#pragma once

#include <array>
#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle {

// Form4: the language, Program Work, Extended Dorl 2.0 and MMX settings, and the registration jokes.
extern const WindowDescription kForm4;

// The Program Work rule, run first by every main-window button but Quit: with "Program Work" unchecked
// the program ends, and the calling handler goes no further.
void CheckProgramWork(WindowToolkit& toolkit);

// What a caption set writes onto the main window: its title (unless empty) and Command1 to Command6.
struct CaptionSet {
    std::string_view title;
    std::array<std::string_view, 6> buttons;
};

inline constexpr CaptionSet SetEnglish{"Zoddle", {"Zoddle", "Quit", "Help", "About", "Minimize", "Options"}};
inline constexpr CaptionSet SetSpanish{"Zoddito",
                                       {"Zoddito", "Salido", "Ayuda", "Sobre", "Haga Peque\u00f1o", "Opciones"}};
// German and French show the words for about, minimize and help on Help, About and Minimize: the words
// moved, the actions did not.
inline constexpr CaptionSet SetGerman{"Zoddelmann",
                                      {"Zoddelmann", "Beendet", "\u00dcber", "Herabsetzen", "Hilfe", "Optionen"}};
inline constexpr CaptionSet SetFrench{"Zoddeau",
                                      {"Zoddeau", "Quitt\u00e9", "Au sujet de", "Rendez Petit", "Aide", "Options"}};
inline constexpr CaptionSet SetItalian{"Zoddolino",
                                       {"Zoddolino", "Rinunciato", "Aiuto", "Circa", "Minimizzano", "Opzioni"}};
inline constexpr CaptionSet SetSpanglish{
    "Zoddlerama", {"Zoddlerama", "El Quit", "Los Help", "El About", "El Minimizo", "Los Opcions"}};
// With Program Work off every button becomes a way out; the title keeps its language.
inline constexpr CaptionSet SetAllQuit{"", {"Quit", "Quit", "Quit", "Quit", "Quit", "Quit"}};

void writeCaptionSet(WindowToolkit& toolkit, const CaptionSet& set);

}  // namespace zoddle
