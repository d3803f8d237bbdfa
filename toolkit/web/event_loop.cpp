#include <emscripten.h>

#include "toolkit/event_loop.h"
#include "toolkit/web/application.h"
#include "toolkit/web/toolkit.h"

namespace zoddle {
namespace {

EM_JS(void, endOnPage, (), { ZoddleDesktop.end(); });
// The main window is up and the page's listeners deliver from now on, the clicks kept while the
// program loaded first.
EM_JS(void, startedOnPage, (), { ZoddleDesktop.started(); });

}  // namespace

// The browser runs the loop: start-up shows the main window and returns, and the page's listeners
// deliver every later click. The toolkit lives as long as the page.
int runEventLoop(const WindowRegistry& windows, void (*start)(WindowToolkit&)) {
    static web::WebToolkit toolkit(windows);
    web::attachToolkit(toolkit);
    toolkit.setOnEnded([] { endOnPage(); });
    start(toolkit);
    startedOnPage();
    return 0;
}

}  // namespace zoddle
