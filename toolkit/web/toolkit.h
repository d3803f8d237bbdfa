// The browser backend: one positioned element per registry slot on a page that serves as the desktop,
// built from its description on first use.
#pragma once

#include <memory>

#include "toolkit/web/bridge.h"
#include "toolkit/web/handler_run.h"
#include "toolkit/window_instances.h"

namespace zoddle::web {

class NativeWindow;

// The handler the page delivered last, and how far the user has got with it (toolkit/web/handler_run.h).
struct HandlerInProgress {
    int slot = -1, control = -1;
    Event event = Event::Click;
    HandlerProgress progress;
};

class WebToolkit final : public WindowInstances<NativeWindow> {
public:
    explicit WebToolkit(const WindowRegistry& registry);
    ~WebToolkit() override;

    using Delivered = web::Delivered;  // what deliverFromPage and resume answer

    // Runs the handler of a user's click, double-click or close box.
    Delivered deliverFromPage(int slot, int control, Event event);
    // The user dismissed the message box: the handler goes on from there.
    Delivered resume();

    // Puts a message box up on the page; it stays up until the user dismisses it.
    void putUpMessageBox(std::string_view prompt, std::string_view title);
    // Handlers get their message boxes through the HandlerRun that calls them; this one serves nothing
    // but the interface.
    void messageBox(std::string_view prompt, std::string_view title) override;

    // The page's keyboard rules for a key pressed on a control (index -1: on the window itself); see
    // NativeWindow::keyAction.
    int keyAction(int slot, int index, int key, bool shift);

protected:
    std::unique_ptr<NativeWindow> makeWindow(int slot, const WindowDescription& description,
                                             NativeWindow* owner) override;

private:
    Delivered runHandler();

    HandlerInProgress handler_;
};

}  // namespace zoddle::web
