// Reading another program's text from the X clipboard or primary selection for a paste, without waiting
// on it: Qt's own clipboard waits up to five seconds for an owner that does not answer, with the whole
// interface stopped, and takes in whatever an owner sends, however much. Here the request goes out and
// the program carries on; the answer is read as it comes, at most as many bytes as a text box can take,
// and an owner that has not finished within kPasteLimit is given up.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zoddle::qt {

// How long a paste may take before it is given up. A paste that shows within a second still follows the
// key that asked for it; one that has not come by then the user takes for failed and tries again. Another
// program's text on the same machine comes in milliseconds.
inline constexpr std::chrono::milliseconds kPasteLimit{1000};

class SelectionRead final : public QObject, public QAbstractNativeEventFilter {
public:
    // Called once: with the text (its first maxBytes at most, as UTF-8 read), or with nothing when there
    // is no text, the owner refused, or gave up.
    using Done = std::function<void(std::optional<QString>)>;

    // Whether reading is done here (on X11, for a selection another client owns); otherwise the caller
    // reads Qt's clipboard, which then answers at once.
    static bool readsHere(QClipboard::Mode mode);
    // Whether anyone owns the selection (the server answers that, never the owner).
    static bool hasOwner(QClipboard::Mode mode);

    // Starts reading; `done` is called later, from the event loop, never from start itself.
    static void start(QClipboard::Mode mode, std::size_t maxBytes, QObject* context, Done done);

    ~SelectionRead() override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    SelectionRead(QClipboard::Mode mode, std::size_t maxBytes, Done done);
    void ask(unsigned long target);
    void readProperty();
    void finish(std::optional<QString> text);

    void* display_ = nullptr;
    unsigned long window_ = 0, selection_ = 0, property_ = 0, target_ = 0, utf8_ = 0, incr_ = 0;
    std::size_t maxBytes_;
    bool incremental_ = false, finished_ = false;
    QByteArray bytes_;
    QTimer limit_;
    Done done_;
};

}  // namespace zoddle::qt
