#include "toolkit/web/application.h"

#include <emscripten.h>

#include <string>

#include "toolkit/web/bridge.h"
#include "toolkit/web/native_window.h"
#include "toolkit/web/toolkit.h"

namespace zoddle::web {
namespace {

WebToolkit* running = nullptr;

EM_JS(void, connectPage, (const char* codes), { ZoddleDesktop.connect(Module, JSON.parse(UTF8ToString(codes))); });

}  // namespace

void attachToolkit(WebToolkit& toolkit) {
    running = &toolkit;
    const std::string codes = pageCodes();
    connectPage(codes.c_str());
}

}  // namespace zoddle::web

// event: an Event, as the page numbers it (kPageEvents). A handler that ends the program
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
