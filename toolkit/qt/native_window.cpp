#include "toolkit/qt/native_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include "toolkit/keyboard_rules.h"
#include "toolkit/reading_order.h"
#include "toolkit/qt/controls.h"
#include "toolkit/qt/pictures.h"
#include "toolkit/qt/toolkit.h"

namespace zoddle::qt {
namespace {

// The window's own frame where it draws one: a thin border and a title bar as high as a classic one.
constexpr int kBorder = 2;
constexpr int kTitleBarHeight = 20;
constexpr int kCloseBoxWidth = 18, kCloseBoxHeight = 16;

QMargins ownFrame() {
    return NativeWindow::drawsOwnTitleBar() ? QMargins(kBorder, kBorder + kTitleBarHeight, kBorder, kBorder)
                                            : QMargins();
}

QFont titleFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    font.setPointSizeF(9);
    return font;
}

}  // namespace

bool NativeWindow::drawsOwnTitleBar() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect NativeWindow::titleBarRect() const {
    if (!drawsOwnTitleBar()) return {};
    return {kBorder, kBorder, width() - 2 * kBorder, kTitleBarHeight};
}

QRect NativeWindow::closeBoxRect() const {
    const QRect bar = titleBarRect();
    if (bar.isEmpty()) return {};
    return {bar.right() - 2 - kCloseBoxWidth + 1, bar.top() + (bar.height() - kCloseBoxHeight) / 2, kCloseBoxWidth,
            kCloseBoxHeight};
}

QRect NativeWindow::titleTextRect() const {
    const QRect bar = titleBarRect();
    if (bar.isEmpty()) return {};
    // After the 16-pixel icon, up to the close box.
    return QRect(QPoint(bar.left() + 2 + 16 + 4, bar.top()), QPoint(closeBoxRect().left() - 4, bar.bottom()));
}

QString NativeWindow::shownTitle() const {
    if (!drawsOwnTitleBar()) return {};
    return QFontMetrics(titleFont(font())).elidedText(windowTitle(), Qt::ElideRight, titleTextRect().width());
}

void NativeWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange ||
        event->type() == QEvent::EnabledChange)
        update(titleBarRect());
    QWidget::changeEvent(event);
}

void NativeWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    const QRect bar = titleBarRect();
    if (bar.isEmpty()) return;
    QPainter painter(this);
    const QPalette& colours = palette();
    // The border: dark outside, light inside, as a fixed single border is drawn.
    painter.setPen(colours.color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(colours.color(QPalette::Light));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    const bool active = isActiveWindow();
    painter.fillRect(bar, active ? colours.color(QPalette::Active, QPalette::Highlight)
                                 : colours.color(QPalette::Inactive, QPalette::Mid));
    windowIcon().paint(&painter, QRect(bar.left() + 2, bar.top() + (bar.height() - 16) / 2, 16, 16));
    painter.setFont(titleFont(font()));
    painter.setPen(active ? colours.color(QPalette::Active, QPalette::HighlightedText)
                          : colours.color(QPalette::Inactive, QPalette::WindowText));
    painter.drawText(titleTextRect(), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    // The close box, the only box on the bar: a raised button with a cross, sunken while held.
    const QRect box = closeBoxRect();
    painter.fillRect(box, colours.color(QPalette::Button));
    painter.setPen(colours.color(closeBoxPressed_ ? QPalette::Shadow : QPalette::Light));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(colours.color(closeBoxPressed_ ? QPalette::Light : QPalette::Shadow));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    QPen cross(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText), 2);
    painter.setPen(cross);
    const QRect mark = QRect(0, 0, 8, 7).translated(box.center() - QPoint(3, 3));
    painter.drawLine(mark.topLeft(), mark.bottomRight());
    painter.drawLine(mark.bottomLeft(), mark.topRight());
}

void NativeWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && closeBoxRect().contains(at)) {
        closeBoxPressed_ = true;
        update(closeBoxRect());
    } else if (event->button() == Qt::LeftButton && titleBarRect().contains(at) && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();  // the compositor moves the window while the button is held
    }
    QWidget::mousePressEvent(event);
}

void NativeWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (closeBoxPressed_ && event->button() == Qt::LeftButton) {
        closeBoxPressed_ = false;
        update(closeBoxRect());
        if (closeBoxRect().contains(event->position().toPoint())) close();
    }
    QWidget::mouseReleaseEvent(event);
}

NativeWindow::NativeWindow(QtToolkit& toolkit, int slot, const WindowDescription& description, QWidget* owner)
    : QWidget(nullptr), toolkit_(toolkit), slot_(slot), description_(description) {
    installAccessibility();
    setObjectName(fromUtf8(description.name));
    setWindowTitle(fromUtf8(description.caption));
    setWindowIcon(iconFor(description.icon));
    // Fixed single border: a title with its system menu and close box; no minimize or maximize box.
    // Where the window draws its own frame, the toolkit draws none.
    const Qt::WindowFlags type = description.showInTaskbar ? Qt::Window : Qt::Dialog;
    setWindowFlags(drawsOwnTitleBar() ? type | Qt::FramelessWindowHint
                                      : type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QMargins frame = ownFrame();
    const QSize size(twipsToPixels(description.width) + frame.left() + frame.right(),
                     twipsToPixels(description.height) + frame.top() + frame.bottom());
    setGeometry(QRect(QPoint(twipsToPixels(description.left), twipsToPixels(description.top)), size));
    setFixedSize(size);
    drawDisabledAsInactive();
    createControls();
    installEventFilter(this);
    // A window without its own taskbar button belongs to the main window, as a dialog does. One with a
    // button of its own (the Readme over About) stays above the window it opened over by where the
    // activation goes when that one is clicked (activation.cpp).
    if (owner != nullptr && !description.showInTaskbar) {
        owner_ = owner;
        winId();
        owner->winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
}

std::string_view NativeWindow::doubleClickAction(std::string_view control) const {
    for (const EventBinding& binding : description_.events)
        if (binding.control == control && binding.event == Event::DoubleClick) return binding.action;
    return {};
}

void NativeWindow::createControls() {
    const auto count = description_.controls.size();
    controls_.assign(count, nullptr);
    // An option button placed on a frame of the window (inside its area, above it) is the frame's child,
    // as the controls placed in it are: a screen reader reads the frame as its group.
    auto parentOf = [&](std::size_t i) -> QWidget* {
        const int frame = readingFrame(description_, static_cast<int>(i));
        return frame >= 0 ? controls_[static_cast<std::size_t>(frame)] : this;
    };
    // Frames first, so that their children have somewhere to go.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < count; ++i) {
            const ControlDescription& c = description_.controls[i];
            if ((c.kind == ControlKind::Frame) != (pass == 0)) continue;
            const int index = static_cast<int>(i);
            controls_[i] = createControl(
                c, parentOf(i), [this, index](Event event) { toolkit_.deliver(slot_, index, event); },
                doubleClickAction(c.name));
            // Placed relative to the window: moved to the same place on the screen inside its frame.
            if (c.container.empty() && controls_[i]->parentWidget() != this) {
                const ControlDescription& frame =
                    description_.controls[static_cast<std::size_t>(readingFrame(description_, index))];
                controls_[i]->move(controls_[i]->pos() - QPoint(twipsToPixels(frame.left), twipsToPixels(frame.top)));
            }
            // The controls of the window itself sit inside its own frame, where it draws one.
            if (controls_[i]->parentWidget() == this)
                controls_[i]->move(controls_[i]->pos() + QPoint(ownFrame().left(), ownFrame().top()));
            controls_[i]->installEventFilter(this);
        }
    }
    // Earlier in the table lies above: raise from the last to the first.
    for (std::size_t i = count; i-- > 0;) controls_[i]->raise();
    // Qt's own focus chain follows the tab order too, for the focus moves Qt makes by itself.
    QWidget* previous = nullptr;
    for (int index : tabOrder(description_)) {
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

void NativeWindow::setCaption(std::string_view text) {
    setWindowTitle(fromUtf8(text));
}

void NativeWindow::setControlCaption(int index, std::string_view text) {
    if (auto* widget = qobject_cast<QAbstractButton*>(controlAt(index))) widget->setText(literalCaption(text));
}

void NativeWindow::minimize() {
    // The window is on the screen: a control of its own was just used. Qt can still take it for
    // minimized, though, if the window manager gave it back (from the taskbar) before Qt had seen it go:
    // Qt reads the state only when it gets to the window manager's notice, and then finds it unchanged.
    // showMinimized() would then do nothing, so the stale state goes first.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    showMinimized();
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

int NativeWindow::checkMark(int index) const {
    QWidget* widget = controlAt(index);
    if (auto* option = qobject_cast<QRadioButton*>(widget)) return option->isChecked() ? kChecked : kUnchecked;
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        switch (check->checkState()) {
            case Qt::Unchecked: return kUnchecked;
            case Qt::Checked: return kChecked;
            case Qt::PartiallyChecked: return kGrayed;
        }
    }
    return kUnchecked;
}

void NativeWindow::showDefaultLookFor(int focused) {
    const int look = defaultLook(description_, focused);
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(controls_[i])) button->setDefault(static_cast<int>(i) == look);
}

// Tab, the arrows, Enter and Escape follow the program's rules, not Qt's; everything else goes on to
// the control.
bool NativeWindow::handleKey(QWidget* focused, QKeyEvent* key) {
    KeyPress press{.shift = (key->modifiers() & Qt::ShiftModifier) != 0,
                   .command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0};
    switch (key->key()) {
        case Qt::Key_Tab: press.key = Key::Tab; break;
        case Qt::Key_Backtab: press = {.key = Key::Tab, .shift = true, .command = press.command}; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: press.key = Key::Enter; break;
        case Qt::Key_Escape: press.key = Key::Escape; break;
        case Qt::Key_Left: press.key = Key::Left; break;
        case Qt::Key_Up: press.key = Key::Up; break;
        case Qt::Key_Right: press.key = Key::Right; break;
        case Qt::Key_Down: press.key = Key::Down; break;
        default: return false;
    }
    const KeyOutcome outcome = keyOutcome(description_, indexOf(focused), press, [this](int i) { return stateOf(i); });
    // A move the way Tab goes is a Tab move for Qt too (a text box selects all its text then); an arrow
    // that selects an option moves the way Tab does.
    const bool forward = outcome.action == KeyAction::Select ||
                         (press.key == Key::Tab ? !press.shift : press.key == Key::Right || press.key == Key::Down);
    return carryOut(outcome,
                    {.focus = [&](int c) { focusControl(c, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason); },
                     .click = [this](int c) { static_cast<QAbstractButton*>(controlAt(c))->click(); },
                     .select = [this](int c) { static_cast<QAbstractButton*>(controlAt(c))->setChecked(true); }});
}

}  // namespace zoddle::qt
