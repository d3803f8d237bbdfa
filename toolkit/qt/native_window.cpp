#include "toolkit/qt/native_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <algorithm>

#include "toolkit/qt/controls.h"
#include "toolkit/qt/pictures.h"
#include "toolkit/qt/toolkit.h"

namespace zoddle::qt {

NativeWindow::NativeWindow(QtToolkit& toolkit, int slot, const WindowDescription& description, QWidget* owner)
    : QWidget(nullptr), toolkit_(toolkit), slot_(slot), description_(description) {
    setObjectName(fromUtf8(description.name));
    setWindowTitle(fromUtf8(description.caption));
    setWindowIcon(iconFor(description.icon));
    // Fixed single border: a title with its system menu and close box; no minimize or maximize box.
    setWindowFlags((description.showInTaskbar ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setGeometry(twipsToPixels(description.left), twipsToPixels(description.top), twipsToPixels(description.width),
                twipsToPixels(description.height));
    setFixedSize(twipsToPixels(description.width), twipsToPixels(description.height));
    drawDisabledAsInactive();
    createControls();
    installEventFilter(this);
    // A window without its own taskbar button belongs to the main window, as a dialog does.
    if (owner != nullptr && !description.showInTaskbar) {
        winId();
        owner->winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
}

void NativeWindow::createControls() {
    const auto count = description_.controls.size();
    controls_.assign(count, nullptr);
    auto parentOf = [&](const ControlDescription& c) -> QWidget* {
        if (c.container.empty()) return this;
        for (std::size_t i = 0; i < count; ++i)
            if (description_.controls[i].name == c.container) return controls_[i];
        return this;
    };
    // Frames first, so that their children have somewhere to go.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < count; ++i) {
            const ControlDescription& c = description_.controls[i];
            if ((c.kind == ControlKind::Frame) != (pass == 0)) continue;
            const int index = static_cast<int>(i);
            controls_[i] = createControl(c, parentOf(c), [this, index](Event event) {
                toolkit_.deliver(slot_, index, event);
            });
            controls_[i]->installEventFilter(this);
        }
    }
    // Earlier in the table lies above: raise from the last to the first.
    for (std::size_t i = count; i-- > 0;) controls_[i]->raise();
    // Qt's own focus chain follows the tab order too, for the focus moves Qt makes by itself.
    std::vector<int> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return description_.controls[static_cast<std::size_t>(a)].tab <
               description_.controls[static_cast<std::size_t>(b)].tab;
    });
    QWidget* previous = nullptr;
    for (int index : order) {
        if (!takesFocus(description_.controls[static_cast<std::size_t>(index)].kind)) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, controlAt(index));
        previous = controlAt(index);
    }
}

void NativeWindow::drawDisabledAsInactive() {
    // A disabled window (one that waits for the window it opened) takes no input, yet stays on screen as
    // it was: not greyed out, which would make the disclaimer and the captions unreadable. It is never the
    // active window, so it is drawn in the inactive colours, as an enabled window in the background is.
    QPalette colours = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        colours.setBrush(QPalette::Disabled, r, colours.brush(QPalette::Inactive, r));
    }
    setPalette(colours);
}

int NativeWindow::indexOf(const QWidget* control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control) return static_cast<int>(i);
    return -1;
}

ControlNow NativeWindow::stateOf(int index) const {
    const QWidget* widget = controlAt(index);
    const auto* option = qobject_cast<const QRadioButton*>(widget);
    return {.visible = widget->isVisibleTo(this), .enabled = widget->isEnabled(),
            .checked = option != nullptr && option->isChecked()};
}

void NativeWindow::focusControl(int index, Qt::FocusReason reason) {
    if (index >= 0) controlAt(index)->setFocus(reason);
}

void NativeWindow::showAndActivate() {
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();  // offscreen has no stacking
    activateWindow();
    if (!shownBefore_) {
        shownBefore_ = true;
        focusControl(firstFocus(description_, [this](int i) { return stateOf(i); }), Qt::OtherFocusReason);
    }
}

void NativeWindow::setInputEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    if (!enabled) focusWhileDisabled_ = focusWidget();
    setEnabled(enabled);
    if (enabled && focusWhileDisabled_ && focusWhileDisabled_->isVisibleTo(this))
        focusWhileDisabled_->setFocus(Qt::OtherFocusReason);
    if (enabled) focusWhileDisabled_ = nullptr;
}

void NativeWindow::setControlVisible(int index, bool visible) {
    QWidget* control = controlAt(index);
    control->setVisible(visible);
    // Qt moves the focus off a hidden control only while its window is the active one; the focus must
    // never stay on a control the user cannot see.
    if (!visible && focusWidget() == control)
        focusControl(nextInTabOrder(description_, index, true, [this](int i) { return stateOf(i); }),
                     Qt::TabFocusReason);
}

void NativeWindow::closeEvent(QCloseEvent* event) {
    // The window is never destroyed: its close box runs the window's own close handler instead. A
    // disabled window takes no input, its close box included (the window manager still offers it).
    event->ignore();
    if (isEnabled()) toolkit_.deliver(slot_, -1, Event::Close);
}

void NativeWindow::showDefaultLookFor(int focused) {
    const int look = defaultLook(description_, focused);
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(controls_[i])) button->setDefault(static_cast<int>(i) == look);
}

bool NativeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) toolkit_.activated(*this);
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // The focused push button shows that Enter clicks it; any other control gives the look back to
        // the window's Default button.
        if (const int index = indexOf(qobject_cast<QWidget*>(watched)); index >= 0) showDefaultLookFor(index);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys that a control passed on to its container were seen already, on the control.
    if (widget == nullptr || (widget != this && widget != focusWidget())) return false;
    // A disabled window takes no keyboard input at all.
    if (!isEnabled()) return true;
    return handleKey(widget, static_cast<QKeyEvent*>(event));
}

// Tab, the arrows, Enter and Escape follow the program's rules, not Qt's; everything else goes on to
// the control.
bool NativeWindow::handleKey(QWidget* focused, QKeyEvent* key) {
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
    const int index = indexOf(focused);
    const ControlKind kind = index >= 0 ? description_.controls[static_cast<std::size_t>(index)].kind
                                        : ControlKind::Label;
    const ControlStateQuery now = [this](int i) { return stateOf(i); };
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool forward = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0;
            focusControl(nextInTabOrder(description_, index, forward, now),
                         forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (index >= 0 && kind == ControlKind::PushButton) {
                static_cast<QAbstractButton*>(focused)->click();
                return true;
            }
            if (index >= 0 && kind == ControlKind::TextBox) {
                const ControlDescription& text = description_.controls[static_cast<std::size_t>(index)];
                // A multi-line box takes Enter itself: a line break, or nothing at all when locked.
                if (text.multiLine) return text.locked;
            }
            const int button = defaultButton(description_);
            if (button >= 0 && stateOf(button).visible && stateOf(button).enabled)
                static_cast<QAbstractButton*>(controlAt(button))->click();
            return true;
        }
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            if (index < 0 || kind == ControlKind::TextBox) return false;
            const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
            if (kind == ControlKind::OptionButton) {
                const int next = nextOptionInGroup(description_, index, forward, now);
                focusControl(next, Qt::TabFocusReason);
                static_cast<QAbstractButton*>(controlAt(next))->setChecked(true);
            } else {
                focusControl(nextInTabOrder(description_, index, forward, now),
                             forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace zoddle::qt
