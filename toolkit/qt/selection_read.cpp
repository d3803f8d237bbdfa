#include "toolkit/qt/selection_read.h"

#include <QCoreApplication>
#include <QGuiApplication>

// After Qt's headers: Xlib defines names Qt uses.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

#include "toolkit/qt/window_manager_hints.h"

namespace zoddle::qt {
namespace {

Atom selectionAtom(Display* display, QClipboard::Mode mode) {
    return mode == QClipboard::Selection ? XA_PRIMARY : XInternAtom(display, "CLIPBOARD", False);
}

}  // namespace

bool SelectionRead::readsHere(QClipboard::Mode mode) {
    Display* display = x11Display();
    if (display == nullptr) return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The program's own copy Qt gives back without asking the server.
    if (mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard()) return false;
    return true;
}

bool SelectionRead::hasOwner(QClipboard::Mode mode) {
    Display* display = x11Display();
    return display != nullptr && XGetSelectionOwner(display, selectionAtom(display, mode)) != None;
}

void SelectionRead::start(QClipboard::Mode mode, std::size_t maxBytes, QObject* context, Done done) {
    auto* read = new SelectionRead(mode, maxBytes, std::move(done));
    // A text box that goes meanwhile takes the paste with it.
    QObject::connect(context, &QObject::destroyed, read, [read] { read->done_ = nullptr; read->finish({}); });
}

SelectionRead::SelectionRead(QClipboard::Mode mode, std::size_t maxBytes, Done done)
    : maxBytes_(maxBytes), done_(std::move(done)) {
    auto* display = x11Display();
    display_ = display;
    selection_ = selectionAtom(display, mode);
    limit_.setSingleShot(true);
    QObject::connect(&limit_, &QTimer::timeout, this, [this] { finish({}); });
    if (XGetSelectionOwner(display, selection_) == None) {
        QMetaObject::invokeMethod(this, [this] { finish({}); }, Qt::QueuedConnection);
        return;
    }
    // A window of its own for each paste: once it is gone, an owner still sending writes to nothing.
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
    property_ = XInternAtom(display, "ZODDLE_PASTE", False);
    utf8_ = XInternAtom(display, "UTF8_STRING", False);
    incr_ = XInternAtom(display, "INCR", False);
    QCoreApplication::instance()->installNativeEventFilter(this);
    limit_.start(kPasteLimit);
    ask(utf8_);
}

SelectionRead::~SelectionRead() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (window_ != 0) {
        XDestroyWindow(static_cast<Display*>(display_), window_);
        XFlush(static_cast<Display*>(display_));
    }
}

void SelectionRead::ask(unsigned long target) {
    target_ = target;
    XConvertSelection(static_cast<Display*>(display_), selection_, target, property_, window_, CurrentTime);
    XFlush(static_cast<Display*>(display_));
}

bool SelectionRead::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (finished_ || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
        case XCB_SELECTION_NOTIFY: {
            const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
            if (notify->requestor != window_) return false;
            if (notify->property == XCB_NONE) {
                // No UTF-8 offered: ask once more for Latin-1 text.
                if (target_ == utf8_) ask(XA_STRING);
                else finish({});
            } else {
                readProperty();
            }
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
            if (notify->window != window_) return false;
            if (incremental_ && notify->atom == property_ && notify->state == XCB_PROPERTY_NEW_VALUE)
                readProperty();
            return true;
        }
        default: return false;
    }
}

// Reads what the owner put on the window: never more than is still wanted, and deletes it, which in an
// incremental transfer asks for the next piece.
void SelectionRead::readProperty() {
    auto* display = static_cast<Display*>(display_);
    const std::size_t wanted = maxBytes_ > static_cast<std::size_t>(bytes_.size()) ? maxBytes_ - bytes_.size() : 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const long words = static_cast<long>((wanted + 3) / 4);
    if (XGetWindowProperty(display, window_, property_, 0, words, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success) {
        finish({});
        return;
    }
    XDeleteProperty(display, window_, property_);
    XFlush(display);
    const std::size_t got = data != nullptr ? count * static_cast<std::size_t>(format / 8) : 0;
    if (type == incr_ && !incremental_) {
        // The owner sends it in pieces, each after the last is deleted.
        if (data != nullptr) XFree(data);
        incremental_ = true;
        return;
    }
    if (data != nullptr) {
        bytes_.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(std::min(got, wanted)));
        XFree(data);
    }
    const bool full = static_cast<std::size_t>(bytes_.size()) >= maxBytes_;
    // A whole value is read at once; an incremental transfer ends with an empty piece.
    if (!incremental_ || got == 0 || full) {
        finish(target_ == utf8_ ? QString::fromUtf8(bytes_) : QString::fromLatin1(bytes_));
    }
}

void SelectionRead::finish(std::optional<QString> text) {
    if (finished_) return;
    finished_ = true;
    limit_.stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
    Done done = std::move(done_);
    deleteLater();
    if (done) done(std::move(text));
}

}  // namespace zoddle::qt
