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
// unwinds here; nothing runs after it. Answers 1 while the handler waits for a message box's OK.
extern "C" EMSCRIPTEN_KEEPALIVE int zoddle_web_deliver(int slot, int control, int event) {
    if (zoddle::web::running == nullptr) return 0;
    return static_cast<int>(zoddle::web::running->deliverFromPage(slot, control, static_cast<zoddle::Event>(event)));
}

// The user has dismissed the message box the running handler put up. Answers as zoddle_web_deliver.
extern "C" EMSCRIPTEN_KEEPALIVE int zoddle_web_resume() {
    return zoddle::web::running == nullptr ? 0 : static_cast<int>(zoddle::web::running->resume());
}

extern "C" EMSCRIPTEN_KEEPALIVE int zoddle_web_key(int slot, int control, int key, int shift) {
    return zoddle::web::running == nullptr ? 0 : zoddle::web::running->keyAction(slot, control, key, shift != 0);
}
