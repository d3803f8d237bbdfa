// The check every window's table passes while the program is compiled: each event binding names one of
// the window's own controls, or the window itself. Shown here on small tables, also while compiling.
#include "toolkit/window_description.h"

namespace zoddle {
namespace {

void nothing(WindowToolkit&) {}

constexpr ControlDescription kControls[] = {
    {.name = "Command1", .kind = ControlKind::PushButton},
    {.name = "Picture1", .kind = ControlKind::PictureBox},
};

constexpr EventBinding kOwnControls[] = {
    {"Command1", Event::Click, nothing},
    {"Picture1", Event::DoubleClick, nothing},
    {"", Event::Close, nothing},  // the window's close box
};
static_assert(bindsOnlyItsOwnControls({.name = "Test", .controls = kControls, .events = kOwnControls}));
static_assert(bindsOnlyItsOwnControls({.name = "Test", .controls = kControls}));

// A name of another window's control, a misspelt one, and a binding in a window without controls.
constexpr EventBinding kOtherControl[] = {{"Command1", Event::Click, nothing}, {"Command2", Event::Click, nothing}};
constexpr EventBinding kMisspelt[] = {{"command1", Event::Click, nothing}};
static_assert(!bindsOnlyItsOwnControls({.name = "Test", .controls = kControls, .events = kOtherControl}));
static_assert(!bindsOnlyItsOwnControls({.name = "Test", .controls = kControls, .events = kMisspelt}));
static_assert(!bindsOnlyItsOwnControls({.name = "Test", .events = kMisspelt}));

}  // namespace
}  // namespace zoddle
