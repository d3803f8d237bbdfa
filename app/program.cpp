#include "app/program.h"

#include "toolkit/window_toolkit.h"
#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/options_window.h"
#include "windows/prize_window.h"
#include "windows/readme_window.h"

namespace zoddle {

const WindowRegistry& programWindows() {
    static constexpr const WindowDescription* kWindows[] = {&kForm1, &kForm2, &kForm3, &kForm4, &kForm5, &kForm6};
    static const WindowRegistry registry{kWindows};
    return registry;
}

void startProgram(WindowToolkit& toolkit) {
    toolkit.showWindow("Form1");
}

}  // namespace zoddle
