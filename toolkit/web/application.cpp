#include "toolkit/web/application.h"

#include <emscripten.h>

#include "toolkit/web/native_window.h"
#include "toolkit/web/toolkit.h"

namespace zoddle::web {
namespace {

WebToolkit* running = nullptr;

EM_JS(void, connectPage, (), { ZoddleDesktop.module = Module; });

}  // namespace

void attachToolkit(WebToolkit& toolkit) {
    running = &toolkit;
    connectPage();
}

}  // namespace zoddle::web

// event: 0 click, 1 double-click, 2 the close box (Event's values). A handler that ends the program
// unwinds here; nothing runs after it.
extern "C" EMSCRIPTEN_KEEPALIVE void zoddle_web_deliver(int slot, int control, int event) {
    if (zoddle::web::running != nullptr)
        zoddle::web::running->deliver(slot, control, static_cast<zoddle::Event>(event));
}

extern "C" EMSCRIPTEN_KEEPALIVE int zoddle_web_key(int slot, int control, int key, int shift) {
    return zoddle::web::running == nullptr ? 0 : zoddle::web::running->keyAction(slot, control, key, shift != 0);
}
