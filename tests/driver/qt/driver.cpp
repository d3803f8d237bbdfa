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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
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

    std::string fitProblem(std::string_view window, std::string_view control) override {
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                MessageBoxSeen seen{.title = utf8(box->windowTitle()), .text = utf8(box->text()),
                                    .hasIcon = box->icon() != QMessageBox::NoIcon,
                                    .modal = box->windowModality() == Qt::ApplicationModal};
                for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(utf8(button->text()));
                boxes_.push_back(seen);
                QTimer::singleShot(0, box, [this, box] { dismiss(box); });
            }
        }
        return false;
    }

private:
    void dismiss(QMessageBox* box) {
        if (whileUp_) {
            auto whileUp = std::move(whileUp_);
            whileUp_ = nullptr;
            whileUp();
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok == nullptr) ok = box->buttons().value(0);
        QTest::mouseClick(nativeWindow(ok), Qt::LeftButton, {}, centreInWindow(ok));
    }

    static void sendChar(QWindow* native, QChar c) {
        QTest::sendKeyEvent(QTest::Press, native, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, native, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QWidget* findWindow(std::string_view name) const {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == q(name) && !qobject_cast<QMessageBox*>(widget)) return widget;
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
