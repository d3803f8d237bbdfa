// The page's side of the program: the one toolkit of the run, and the entry points the page calls (a
// user's click, double-click or close box; the dismissal of a message box; and a key the program's
// rules answer).
#pragma once

namespace zoddle::web {

class WebToolkit;

// Makes the run's toolkit known to the page's entry points.
void attachToolkit(WebToolkit& toolkit);

}  // namespace zoddle::web
