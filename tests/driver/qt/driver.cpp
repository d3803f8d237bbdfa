// The Qt driver: input goes through QWindow-level test events (the path a real mouse and keyboard take,
// with modality and disabled windows applied by Qt); what a user sees is read from the widgets.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/program.h"
#include "tests/driver/driver.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/controls.h"
#include "toolkit/qt/toolkit.h"

namespace zoddle::testing {
namespace {

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

class QtDriver final : public Driver, public QObject {
public:
    QtDriver() { qApp->installEventFilter(this); }

    void start() override {
        toolkit_.reset();
        boxes_.clear();
        whileUp_ = nullptr;
        settle();
        toolkit_ = std::make_unique<qt::QtToolkit>(programWindows());
        startProgram(*toolkit_);
        settle();
    }

    void click(std::string_view window, std::string_view control) override {
        QWidget* widget = controlWidget(window, control);
        QTest::mouseClick(nativeWindow(widget), Qt::LeftButton, {}, centreInWindow(widget));
        settle();
    }

    void doubleClick(std::string_view window, std::string_view control) override {
        QWidget* widget = controlWidget(window, control);
        QTest::mouseDClick(nativeWindow(widget), Qt::LeftButton, {}, centreInWindow(widget));
        settle();
    }

    void rightDoubleClick(std::string_view window, std::string_view control) override {
        QWidget* widget = controlWidget(window, control);
        QTest::mouseDClick(nativeWindow(widget), Qt::RightButton, {}, centreInWindow(widget));
        settle();
    }

    void press(std::string_view window, Key key) override {
        QWindow* native = nativeWindow(windowWidget(window));
        switch (key) {
            case Key::Enter: QTest::keyClick(native, Qt::Key_Return); break;
            case Key::Tab: QTest::keyClick(native, Qt::Key_Tab); break;
            case Key::ShiftTab: QTest::keyClick(native, Qt::Key_Backtab, Qt::ShiftModifier); break;
            case Key::Escape: QTest::keyClick(native, Qt::Key_Escape); break;
            case Key::Left: QTest::keyClick(native, Qt::Key_Left); break;
            case Key::Right: QTest::keyClick(native, Qt::Key_Right); break;
            case Key::Up: QTest::keyClick(native, Qt::Key_Up); break;
            case Key::Down: QTest::keyClick(native, Qt::Key_Down); break;
            case Key::Space: QTest::keyClick(native, Qt::Key_Space); break;
        }
        settle();
    }

    void type(std::string_view window, std::string_view text) override {
        QWindow* native = nativeWindow(windowWidget(window));
        for (QChar c : q(text)) {
            if (c == QLatin1Char('\n')) QTest::keyClick(native, Qt::Key_Return);
            else if (c != QLatin1Char('\r')) sendChar(native, c);
        }
        settle();
    }

    void paste(std::string_view window, std::string_view text) override {
        // Nothing on the clipboard: no format at all, as an X11 clipboard that no one owns offers.
        if (text.empty()) QGuiApplication::clipboard()->setMimeData(new QMimeData);
        else QGuiApplication::clipboard()->setText(q(text));
        QTest::keyClick(nativeWindow(windowWidget(window)), Qt::Key_V, Qt::ControlModifier);
        settle();
    }

    void cut(std::string_view window) override {
        QTest::keyClick(nativeWindow(windowWidget(window)), Qt::Key_X, Qt::ControlModifier);
        settle();
    }

    std::string copyAll(std::string_view window) override {
        QGuiApplication::clipboard()->clear();
        QWindow* native = nativeWindow(windowWidget(window));
        QTest::keyClick(native, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(native, Qt::Key_C, Qt::ControlModifier);
        settle();
        return utf8(QGuiApplication::clipboard()->text().replace(QLatin1String("\n"), QLatin1String("\r\n")));
    }

    void closeBox(std::string_view window) override {
        nativeWindow(windowWidget(window))->close();
        settle();
    }

    void restore(std::string_view window) override {
        nativeWindow(windowWidget(window))->showNormal();
        settle();
    }

    void whileNextMessageBoxIsUp(std::function<void()> whileUp) override { whileUp_ = std::move(whileUp); }
    std::vector<MessageBoxSeen> messageBoxes() override { return boxes_; }

    bool exists(std::string_view window) override { return findWindow(window) != nullptr; }
    bool visible(std::string_view window) override { return windowWidget(window)->isVisible(); }
    bool visible(std::string_view window, std::string_view control) override {
        return controlWidget(window, control)->isVisible();
    }
    bool enabled(std::string_view window) override { return windowWidget(window)->isEnabled(); }
    bool minimized(std::string_view window) override { return windowWidget(window)->isMinimized(); }
    bool active(std::string_view window) override { return windowWidget(window)->isActiveWindow(); }
    // Qt leaves it to the window manager, and the offscreen platform has none.
    bool activationMovesOn() override { return QGuiApplication::platformName() != QLatin1String("offscreen"); }
    std::string caption(std::string_view window) override { return utf8(windowWidget(window)->windowTitle()); }

    std::string caption(std::string_view window, std::string_view control) override {
        QWidget* widget = controlWidget(window, control);
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget)) return utf8(label->text());
        else if (auto* frame = qobject_cast<QGroupBox*>(widget)) text = frame->title();
        return utf8(text.replace(QLatin1String("&&"), QLatin1String("&")));
    }

    std::string focused(std::string_view window) override {
        QWidget* focus = windowWidget(window)->focusWidget();
        return focus == nullptr ? std::string{} : utf8(focus->objectName());
    }

    std::string defaultLook(std::string_view window) override {
        std::string names;
        for (QObject* child : windowWidget(window)->findChildren<QPushButton*>())
            if (static_cast<QPushButton*>(child)->isDefault())
                names += (names.empty() ? "" : ",") + utf8(child->objectName());
        return names;
    }

    int value(std::string_view window, std::string_view control) override {
        QWidget* widget = controlWidget(window, control);
        if (auto* option = qobject_cast<QRadioButton*>(widget)) return option->isChecked() ? -1 : 0;
        if (auto* check = qobject_cast<QCheckBox*>(widget))
            return check->checkState() == Qt::Checked ? 1 : check->checkState() == Qt::PartiallyChecked ? 2 : 0;
        fail("no value: " + std::string(control));
    }

    std::string text(std::string_view window, std::string_view control) override {
        auto* edit = qobject_cast<QPlainTextEdit*>(controlWidget(window, control));
        if (edit == nullptr) fail("not a text box: " + std::string(control));
        return utf8(edit->toPlainText().replace(QLatin1String("\n"), QLatin1String("\r\n")));
    }

    bool ended() override { return toolkit_ && toolkit_->hasEnded(); }

    Rect clientArea(std::string_view window) override {
        const QRect r = windowWidget(window)->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }

    Rect controlArea(std::string_view window, std::string_view control) override {
        QWidget* widget = controlWidget(window, control);
        const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
        return {at.x(), at.y(), widget->width(), widget->height()};
    }

    bool hasMinimizeBox(std::string_view window) override {
        return windowWidget(window)->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
    }
    bool hasMaximizeBox(std::string_view window) override {
        return windowWidget(window)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    }
    bool resizable(std::string_view window) override {
        QWidget* widget = windowWidget(window);
        return widget->minimumSize() != widget->maximumSize();
    }
    bool inTaskbar(std::string_view window) override {
        QWidget* widget = windowWidget(window);
        return widget->windowType() == Qt::Window && widget->windowHandle() != nullptr &&
               widget->windowHandle()->transientParent() == nullptr;
    }

    unsigned picturePixel(std::string_view window, std::string_view control, int x, int y) override {
        auto* box = dynamic_cast<qt::PictureBox*>(controlWidget(window, control));
        if (box == nullptr) fail("not a picture box: " + std::string(control));
        const QImage image = box->grab().toImage();
        const QPoint inside = box->contentsRect().topLeft();
        return image.pixel(inside.x() + x, inside.y() + y);
    }

    int inkedPixels(std::string_view window, std::string_view control) override {
        auto* box = dynamic_cast<qt::PictureBox*>(controlWidget(window, control));
        if (box == nullptr) fail("not a picture box: " + std::string(control));
        const QImage image = box->grab().toImage();
        const QRect inside = box->contentsRect();
        const QRgb background = image.pixel(inside.topLeft());
        int inked = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) inked += image.pixel(x, y) != background ? 1 : 0;
        return inked;
    }

    unsigned iconPixel(std::string_view window, int x, int y) override {
        return windowWidget(window)->windowIcon().pixmap(32, 32).toImage().pixel(x, y);
    }

    int textRows(std::string_view window, std::string_view control) override {
        auto* box = qobject_cast<QPlainTextEdit*>(controlWidget(window, control));
        if (box == nullptr) fail("not a text box: " + std::string(control));
        QTextDocument* document = box->document();
        int rows = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            document->documentLayout()->blockBoundingRect(block);  // lays the block out at the box's width
            rows += block.layout()->lineCount();
        }
        return rows;
    }

    std::string fitProblem(std::string_view window, std::string_view control) override {
        const std::string byMetrics = fitByMetrics(window, control);
        if (!byMetrics.empty()) return byMetrics;
        return fitAsDrawn(controlWidget(window, control));
    }

    // What the control really draws: every letter of its caption (as many as the same control draws with
    // room to spare) inside the room the control leaves for it, and, on a button or box that takes the
    // focus, between the sides of the focus rectangle.
    static std::string fitAsDrawn(QWidget* widget) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        auto* label = qobject_cast<QLabel*>(widget);
        auto* frame = qobject_cast<QGroupBox*>(widget);
        if (button == nullptr && label == nullptr && frame == nullptr) return {};
        const QString text = button ? button->text() : label ? label->text() : frame->title();
        if (text.isEmpty()) return {};
        auto setText = [&](const QString& shown) {
            if (button) button->setText(shown);
            if (label) label->setText(shown);
            if (frame) frame->setTitle(shown);
        };
        // First without the focus, which the window's first control holds when it opens.
        const bool hadFocus = widget->hasFocus();
        if (hadFocus) widget->clearFocus();
        // The caption's letters: the dark pixels there with the caption and not with one blank (which keeps
        // the caption's line).
        struct Letters {
            QRect box;
            int pixels = 0;
        };
        auto letters = [&](QImage* drawn) {
            const QImage shown = widget->grab().toImage();
            setText(QStringLiteral(" "));
            const QImage blank = widget->grab().toImage();
            setText(text);
            Letters found;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != blank.pixel(x, y) && letterDark(shown.pixel(x, y))) {
                        found.box |= QRect(x, y, 1, 1);
                        ++found.pixels;
                    }
            if (drawn != nullptr) *drawn = shown;
            return found;
        };
        QImage with;
        const Letters drawn = letters(&with);
        const QRect ink = drawn.box;
        // The same control with room to spare: taller for a label (which wraps at its width), wider for the
        // rest (by an even amount, so a centred caption moves by whole pixels).
        const QRect place = widget->geometry();
        widget->setGeometry(place.adjusted(0, 0, label ? 0 : 200, label ? 400 : 0));
        const Letters roomy = letters(nullptr);
        widget->setGeometry(place);
        if (hadFocus) widget->setFocus(Qt::TabFocusReason);
        auto span = [](const QRect& r) {
            return "x " + std::to_string(r.left()) + ".." + std::to_string(r.right() + 1) + ", y " +
                   std::to_string(r.top()) + ".." + std::to_string(r.bottom() + 1);
        };
        if (drawn.pixels < roomy.pixels || ink.width() < roomy.box.width() || ink.height() < roomy.box.height())
            return "draws " + std::to_string(drawn.pixels) + " letter pixels in " + std::to_string(ink.width()) + " x " +
                   std::to_string(ink.height()) + " of the caption's " + std::to_string(roomy.pixels) + " in " +
                   std::to_string(roomy.box.width()) + " x " + std::to_string(roomy.box.height());
        QRect room = widget->rect();
        if (qobject_cast<QPushButton*>(widget)) {
            room.adjust(2, 2, -2, -2);  // the button's frame
        } else if (button) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            room = button->style()->subElementRect(qobject_cast<QRadioButton*>(widget) ? QStyle::SE_RadioButtonContents
                                                                                        : QStyle::SE_CheckBoxContents,
                                                   &option, button);
        } else if (label) {
            room = label->contentsRect();
        } else {
            room.adjust(0, 0, -3, 0);  // the etched right edge and a pixel of air
        }
        // The captures are in device pixels.
        const qreal ratio = with.devicePixelRatio();
        room = QRect(QPoint(qRound(room.left() * ratio), qRound(room.top() * ratio)),
                     QSize(qRound(room.width() * ratio), qRound(room.height() * ratio)));
        if (!room.contains(ink)) return "letters at " + span(ink) + ", outside the room at " + span(room);
        if (button == nullptr) return {};
        // The same control with the focus, its cue shown as after a key press.
        QWidget* previous = QApplication::focusWidget();
        widget->window()->activateWindow();
        QApplication::setActiveWindow(widget->window());
        settle();
        widget->setFocus(Qt::TabFocusReason);
        const bool cue = widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);  // as after the Tab key
        settle();
        const QImage focused = widget->grab().toImage();
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange, cue);
        if (previous != nullptr && previous != widget) previous->setFocus(Qt::OtherFocusReason);
        int focusLeft = focused.width(), focusRight = -1;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != with.pixel(x, y)) {
                    focusLeft = std::min(focusLeft, x);
                    focusRight = std::max(focusRight, x);
                }
        if (focusRight < 0) {
            // The style outlines the default button as it outlines a focused one: the focus adds nothing.
            auto* push = qobject_cast<QPushButton*>(widget);
            return push != nullptr && push->isDefault() ? std::string{} : std::string("shows no focus");
        }
        if (ink.left() <= focusLeft || ink.right() >= focusRight)
            return "with the focus, letters at " + span(ink) + " are not inside the focus rectangle's sides at x " +
                   std::to_string(focusLeft) + " and " + std::to_string(focusRight);
        return {};
    }

    static bool letterDark(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 96; }

    std::string fitByMetrics(std::string_view window, std::string_view control) {
        QWidget* widget = controlWidget(window, control);
        const QFontMetrics metrics = widget->fontMetrics();
        auto tooWide = [&](int needed, int room) {
            return "needs " + std::to_string(needed) + " px, has " + std::to_string(room);
        };
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !qobject_cast<QPushButton*>(widget)) {
            // Check boxes and option buttons draw their caption in the room the style leaves beside the
            // indicator.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool radio = qobject_cast<QRadioButton*>(widget) != nullptr;
            const QRect room = button->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
            const int needed = metrics.horizontalAdvance(button->text());
            if (needed > room.width()) return tooWide(needed, room.width());
            if (metrics.height() > button->height()) return tooWide(metrics.height(), button->height()) + " high";
            return {};
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int needed = metrics.horizontalAdvance(button->text()) + 8;
            if (needed > button->width()) return tooWide(needed, button->width());
            return {};
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QRect room = label->contentsRect();
            const QRect used = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                                    Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, label->text());
            if (used.width() > room.width()) return tooWide(used.width(), room.width());
            if (used.height() > room.height()) return tooWide(used.height(), room.height()) + " high";
            return {};
        }
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            const int needed = metrics.horizontalAdvance(frame->title()) + 14;  // inset 8, padding 2 + 2, the right edge 2
            if (needed > frame->width()) return tooWide(needed, frame->width());
            return {};
        }
        return {};
    }

    void screenshot(std::string_view window, const std::string& path) override {
        windowWidget(window)->grab().save(QString::fromStdString(path));
    }

    void hideCaret(std::string_view window) override {
        if (auto* box = qobject_cast<QPlainTextEdit*>(windowWidget(window)->focusWidget())) {
            box->setCursorWidth(0);
            box->viewport()->update();
        }
        settle();
    }

    // On X11 the root window's pixels where the client area lies (a GetImage of the root, as
    // `import -window root` takes it): what the server shows, whatever the window believes it painted.
    // The offscreen platform has no screen.
    ScreenPixels clientOnScreen(std::string_view window) override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
        QWidget* widget = windowWidget(window);
        widget->repaint();
        settle();
        QGuiApplication::sync();
        const QRect area = widget->geometry();
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        ScreenPixels pixels{shot.width(), shot.height(), {}};
        pixels.rgb.reserve(static_cast<std::size_t>(shot.width()) * static_cast<std::size_t>(shot.height()));
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) pixels.rgb.push_back(shot.pixel(x, y) & 0xFFFFFFu);
        return pixels;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = messageBoxOf(watched)) {
                boxes_.push_back(seen(box));
                QTimer::singleShot(0, box, [this, box] { dismiss(box); });
            }
        }
        return false;
    }

private:
    // A message box is any modal dialog of the program's own: none of its windows is a dialog.
    static QDialog* messageBoxOf(QObject* object) {
        auto* box = qobject_cast<QDialog*>(object);
        return box != nullptr && box->isWindow() ? box : nullptr;
    }

    // The box as a user sees it, read from its widgets: the text shown, the buttons shown left to right,
    // and any picture beside the text or on a button.
    static MessageBoxSeen seen(QDialog* box) {
        MessageBoxSeen seen{.title = utf8(box->windowTitle()), .modal = box->windowModality() == Qt::ApplicationModal};
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(box)) continue;
            if (!label->pixmap().isNull() || label->movie() != nullptr) seen.hasIcon = true;
            if (!label->text().isEmpty()) seen.text += utf8(label->text());
        }
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(box)) buttons.push_back(button);
        std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
            return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
        });
        for (QAbstractButton* button : buttons) {
            seen.buttons.push_back(utf8(button->text().remove(QLatin1Char('&'))));
            if (!button->icon().isNull()) seen.hasIcon = true;
        }
        return seen;
    }

    void dismiss(QDialog* box) {
        if (whileUp_) {
            auto whileUp = std::move(whileUp_);
            whileUp_ = nullptr;
            whileUp();
        }
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(box) && ok == nullptr) ok = button;
        if (ok == nullptr) {
            box->reject();
            return;
        }
        QTest::mouseClick(nativeWindow(ok), Qt::LeftButton, {}, centreInWindow(ok));
    }

    static void sendChar(QWindow* native, QChar c) {
        QTest::sendKeyEvent(QTest::Press, native, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, native, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // What the last input did is done. On a display server, also every window it showed is on the screen
    // before the next input, as a user acts only on what is there: a window the window manager has not
    // mapped yet still has its activation to come (Qt asks for it once the window is mapped), and would
    // take the focus from a window opened after it.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
        const QDeadlineTimer deadline(startLimitMs());
        for (QWidget* window = notOnScreen(); window != nullptr; window = notOnScreen()) {
            if (deadline.hasExpired())
                fail("the window '" + utf8(window->windowTitle()) + "' was shown and never came on the screen");
            QTest::qWait(5);
        }
    }

    // A window shown (and not minimized) that the display server does not show yet.
    static QWidget* notOnScreen() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !widget->isMinimized() && widget->windowHandle() != nullptr &&
                !widget->windowHandle()->isExposed())
                return widget;
        return nullptr;
    }

    // How long anything may take before it counts as not done: ZODDLE_START_LIMIT seconds (120).
    static int startLimitMs() {
        const char* seconds = std::getenv("ZODDLE_START_LIMIT");
        return (seconds != nullptr && std::atoi(seconds) > 0 ? std::atoi(seconds) : 120) * 1000;
    }

    QWidget* findWindow(std::string_view name) const {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == q(name) && messageBoxOf(widget) == nullptr) return widget;
        return nullptr;
    }

    QWidget* windowWidget(std::string_view name) const {
        QWidget* window = findWindow(name);
        if (window == nullptr) fail("no window " + std::string(name));
        return window;
    }

    QWidget* controlWidget(std::string_view window, std::string_view control) const {
        QWidget* widget = windowWidget(window)->findChild<QWidget*>(q(control));
        if (widget == nullptr) fail("no control " + std::string(control) + " in " + std::string(window));
        return widget;
    }

    static QWindow* nativeWindow(QWidget* widget) {
        QWidget* top = widget->window();
        top->winId();
        return top->windowHandle();
    }

    static QPoint centreInWindow(QWidget* widget) {
        return widget->mapTo(widget->window(), widget->rect().center());
    }

    std::unique_ptr<qt::QtToolkit> toolkit_;
    std::vector<MessageBoxSeen> boxes_;
    std::function<void()> whileUp_;
};

}  // namespace

Driver& driver() {
    static QtDriver* instance = new QtDriver;
    return *instance;
}

}  // namespace zoddle::testing
