#include "toolkit/qt/controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "toolkit/picture_table.h"
#include "toolkit/qt/application.h"
#include "toolkit/reading_order.h"
#include "toolkit/qt/native_window.h"
#include "toolkit/qt/pictures.h"
#include "toolkit/qt/selection_read.h"
#include "toolkit/text_limit.h"

namespace zoddle::qt {
namespace {

QColor resolve(StoredColor color, const QPalette& palette) {
    if ((color & kSystemColorFlag) != 0) {
        switch (color & 0xFFu) {
            case 5: return palette.color(QPalette::Base);       // window background
            case 15: return palette.color(QPalette::Button);    // button face
            default: return palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

void setBackColor(QWidget* widget, StoredColor color, QPalette::ColorRole role) {
    if (color == kDefaultColor) return;
    QPalette palette = widget->palette();
    palette.setColor(role, resolve(color, palette));
    widget->setPalette(palette);
    widget->setAutoFillBackground(role == QPalette::Window);
}

// A picture box as a screen reader sees it: a graphic, named by what the picture shows, showing only
// where a user sees it, and offering its double-click as an action while the mouse could make it.
class PictureBoxAccessible final : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString imageDescription() const override { return text(QAccessible::Name); }
    QSize imageSize() const override { return box()->picture().size(); }
    QPoint imagePosition() const override { return box()->mapToGlobal(box()->contentsRect().topLeft()); }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Beneath the picture that lies on top of it, it is not on the screen.
        if (!state.invisible && box()->isCovered()) state.offscreen = true;
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (box()->canBeDoubleClicked()) names << box()->action();
        return names + QAccessibleWidget::actionNames();
    }
    QString localizedActionName(const QString& name) const override {
        return name == box()->action() ? name : QAccessibleWidget::localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override {
        return name == box()->action() ? name : QAccessibleWidget::localizedActionDescription(name);
    }
    void doAction(const QString& name) override {
        if (name == box()->action()) {
            if (box()->canBeDoubleClicked()) mutableBox()->doubleClickLater();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    const PictureBox* box() const { return static_cast<const PictureBox*>(widget()); }
    PictureBox* mutableBox() const { return static_cast<PictureBox*>(widget()); }
};

// The controls of a window or of a frame as a screen reader reads them: in the window's tab order, a
// frame where Tab first enters it (Qt would give them in their stacking order).
class ReadInTabOrder : public QAccessibleWidget {
public:
    ReadInTabOrder(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> all = children();
        if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(all[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        const std::vector<QWidget*> all = children();
        const auto found = std::find(all.begin(), all.end(), child->object());
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }

private:
    std::vector<QWidget*> children() const {
        std::vector<QWidget*> result;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow()) result.push_back(child);
        }
        // The window is looked up as the children are read: the interface may be made while the frame is
        // still being made, before it is in its window.
        const auto* window = dynamic_cast<const NativeWindow*>(widget()->window());
        if (window == nullptr) return result;
        auto tabOf = [window](const QWidget* w) {
            const int index = window->indexOf(w);
            return index < 0 ? 1 << 30 : readingPlace(window->description(), index);
        };
        std::stable_sort(result.begin(), result.end(), [&](const QWidget* a, const QWidget* b) { return tabOf(a) < tabOf(b); });
        return result;
    }
};

// A window as a screen reader sees it: a frame when it has its own taskbar button, otherwise a dialog;
// named by its title.
class WindowAccessible final : public ReadInTabOrder {
public:
    explicit WindowAccessible(NativeWindow* window)
        : ReadInTabOrder(window, window->description().showInTaskbar ? QAccessible::Window : QAccessible::Dialog) {}
};

// A frame: a group named by its title, holding the controls placed in it and on it.
class FrameAccessible final : public ReadInTabOrder {
public:
    explicit FrameAccessible(QGroupBox* frame) : ReadInTabOrder(frame, QAccessible::Grouping) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const QGroupBox*>(widget())->title();
        return ReadInTabOrder::text(kind);
    }
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (auto* box = dynamic_cast<PictureBox*>(object)) return new PictureBoxAccessible(box);
    if (auto* window = dynamic_cast<NativeWindow*>(object)) return new WindowAccessible(window);
    // Asked for while the frame is still being made (its title is set then): a frame is the program's
    // only group box.
    if (auto* frame = qobject_cast<QGroupBox*>(object)) return new FrameAccessible(frame);
    return nullptr;
}

QRect pixels(const ControlDescription& c) {
    return {twipsToPixels(c.left), twipsToPixels(c.top), twipsToPixels(c.width), twipsToPixels(c.height)};
}

}  // namespace

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString literalCaption(std::string_view text) {
    return fromUtf8(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString textForEditor(std::string_view text) {
    return fromUtf8(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void installAccessibility() {
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    (void)installed;
}

PictureBox::PictureBox(const QPixmap& picture, std::function<void()> onDoubleClick, const QString& action,
                       QWidget* parent)
    : QFrame(parent), picture_(picture), onDoubleClick_(std::move(onDoubleClick)), action_(action) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    installAccessibility();
}

bool PictureBox::isCovered() const {
    const QWidget* container = parentWidget();
    if (container == nullptr) return false;
    // Siblings later in the list of children lie above.
    const QObjectList& siblings = container->children();
    for (qsizetype i = siblings.indexOf(const_cast<PictureBox*>(this)) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
        if (above != nullptr && !above->isWindow() && above->isVisibleTo(container) &&
            above->geometry().contains(geometry()))
            return true;
    }
    return false;
}

bool PictureBox::canBeDoubleClicked() const {
    return !action_.isEmpty() && onDoubleClick_ && isVisible() && isEnabled() && !isCovered();
}

void PictureBox::doubleClickLater() {
    QMetaObject::invokeMethod(
        this, [this] { if (canBeDoubleClicked()) onDoubleClick_(); }, Qt::QueuedConnection);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    // On a high-density screen the icons are blown up pixel for pixel, as pixel art should be.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(inside.topLeft(), picture_);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && onDoubleClick_) onDoubleClick_();
}

FrameBox::FrameBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setAutoFillBackground(true);  // opaque: what lies beneath does not show through
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The edge a pixel above the middle of the caption's line, as the system draws it.
    const int lineY = metrics.height() / 2 - 1;
    const QRect box = rect().adjusted(0, lineY, 0, 0);
    const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    // Etched: a sunken line outside (shadow above and left, highlight below and right) round a raised
    // one inside.
    const int x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    const int w = box.width(), h = box.height();
    painter.fillRect(x0, y0, w - 1, 1, dark);
    painter.fillRect(x0, y0, 1, h - 1, dark);
    painter.fillRect(x0, y1, w, 1, light);
    painter.fillRect(x1, y0, 1, h, light);
    painter.fillRect(x0 + 1, y0 + 1, w - 3, 1, light);
    painter.fillRect(x0 + 1, y0 + 1, 1, h - 3, light);
    painter.fillRect(x0 + 1, y1 - 1, w - 2, 1, dark);
    painter.fillRect(x1 - 1, y0 + 1, 1, h - 2, dark);
    const QString caption = title().replace(QLatin1String("&&"), QLatin1String("&"));
    if (caption.isEmpty()) return;
    // The caption eight pixels in, in a gap of its own with a pixel on either side, as the system puts it.
    const QRect text(7, 0, metrics.horizontalAdvance(caption) + 2, metrics.height());
    painter.fillRect(text, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

bool TextBox::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && !source->formats().isEmpty() && QPlainTextEdit::canInsertFromMimeData(source);
}

namespace {

std::u16string_view units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::size_t TextBox::length() const {
    // The document counts a line break as one character (a paragraph separator), and one more at its end.
    const QTextDocument* text = document();
    return static_cast<std::size_t>(text->characterCount() - 1 + text->blockCount() - 1);
}

QString TextBox::fitting(const QString& text) const {
    const std::u16string_view taken =
        cutToFit(units(text), length(), editLength(units(textCursor().selectedText())), limit_);
    return QString(reinterpret_cast<const QChar*>(taken.data()), static_cast<qsizetype>(taken.size()));
}

void TextBox::insertFitting(const QString& text) {
    if (isReadOnly()) return;
    QMimeData fitted;
    fitted.setText(fitting(text));
    if (!fitted.text().isEmpty()) QPlainTextEdit::insertFromMimeData(&fitted);
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || source->formats().isEmpty()) return;
    insertFitting(source->text());
}

void TextBox::paste(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    if (!SelectionRead::readsHere(mode)) {
        insertFromMimeData(QGuiApplication::clipboard()->mimeData(mode));
        return;
    }
    QPointer<TextBox> box(this);
    SelectionRead::start(mode, utf8BytesFor(limit_), this, [box](std::optional<QString> text) {
        if (box && text) box->insertFitting(*text);
    });
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        event->accept();
        paste(QClipboard::Clipboard);
        return;
    }
    // A key that types text types nothing once the box is full.
    const QString typed = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ? QStringLiteral("\n")
                                                                                            : event->text();
    if (!isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() == (typed != QLatin1String("\n")) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && fitting(typed).size() < typed.size()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !isReadOnly()) {
        const QString fitted = fitting(event->commitString());
        if (fitted.size() < event->commitString().size()) {
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(fitted, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && !isReadOnly() && SelectionRead::readsHere(QClipboard::Selection)) {
        setTextCursor(cursorForPosition(event->position().toPoint()));
        event->accept();
        paste(QClipboard::Selection);
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

// Qt's own menu asks the clipboard's owner whether it has text before it opens, and waits for it; this
// one, the same entries, asks the server only whether there is an owner.
void TextBox::contextMenuEvent(QContextMenuEvent* event) {
    if (isReadOnly() || !SelectionRead::readsHere(QClipboard::Clipboard)) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    const auto tr = [](const char* text) { return QCoreApplication::translate("QWidgetTextControl", text); };
    const auto withKey = [](const QString& caption, QKeySequence::StandardKey key) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        return shortcut.isEmpty() ? caption : caption + QLatin1Char('\t') + shortcut;
    };
    const bool selected = textCursor().hasSelection();
    QMenu menu(this);
    menu.addAction(withKey(tr("&Undo"), QKeySequence::Undo), this, &QPlainTextEdit::undo)
        ->setEnabled(document()->isUndoAvailable());
    menu.addAction(withKey(tr("&Redo"), QKeySequence::Redo), this, &QPlainTextEdit::redo)
        ->setEnabled(document()->isRedoAvailable());
    menu.addSeparator();
    menu.addAction(withKey(tr("Cu&t"), QKeySequence::Cut), this, &QPlainTextEdit::cut)->setEnabled(selected);
    menu.addAction(withKey(tr("&Copy"), QKeySequence::Copy), this, &QPlainTextEdit::copy)->setEnabled(selected);
    menu.addAction(withKey(tr("&Paste"), QKeySequence::Paste), this, [this] { paste(QClipboard::Clipboard); })
        ->setEnabled(SelectionRead::hasOwner(QClipboard::Clipboard));
    menu.addAction(tr("Delete"), this, [this] { textCursor().removeSelectedText(); })->setEnabled(selected);
    menu.addSeparator();
    menu.addAction(withKey(tr("Select All"), QKeySequence::SelectAll), this, &QPlainTextEdit::selectAll)
        ->setEnabled(!document()->isEmpty());
    menu.exec(event->globalPos());
}

// The text stands where a Windows edit box puts it: a pixel in from the border at the left, the right and
// the top, and only whole lines shown, the pixels left over below in the text's background. Where the lines
// wrap, the space after a word counts into its line, so that a line has a space's width less room.
bool TextBox::fitViewport() {
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(1, metrics.height());
    const int right = 1 + (lineWrapMode() == QPlainTextEdit::WidgetWidth ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0);
    const QMargins now = viewportMargins();
    const int room = viewport()->height() + now.top() + now.bottom();
    const int lines = std::max(1, (room - 2) / lineHeight);
    const QMargins wanted(1, 1, right, std::max(1, room - 1 - lines * lineHeight));
    if (wanted == now) return false;
    setViewportMargins(wanted);
    return true;
}

// The margins are fitted before the editor lays the text out again for the new size.
void TextBox::resizeEvent(QResizeEvent* event) {
    fitViewport();
    QPlainTextEdit::resizeEvent(event);
}

void TextBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && fitViewport()) {
        QResizeEvent again(size(), QSize());
        QPlainTextEdit::resizeEvent(&again);
    }
}

void TextBox::drawWithFallbacksWhereNeeded() {
    QTextDocument* text = document();
    connect(text, &QTextDocument::contentsChange, this, [this, text](int from, int, int added) {
        if (added <= 0) return;
        QTextCursor span(text);
        span.setPosition(from);
        span.setPosition(std::min(from + added, text->characterCount() - 1), QTextCursor::KeepAnchor);
        // Laid out before the fallbacks were there: laid out again with them.
        if (bringInFallbackFontsFor(span.selectedText())) {
            text->markContentsDirty(0, text->characterCount());
            viewport()->update();
        }
    });
    bringInFallbackFontsFor(text->toPlainText());
}

QWidget* createControl(const ControlDescription& c, QWidget* parent, std::function<void(Event)> onEvent,
                       std::string_view doubleClickAction) {
    QWidget* widget = nullptr;
    switch (c.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(literalCaption(c.caption), parent);
            button->setAutoDefault(false);
            button->setDefault(c.isDefault);
            setBackColor(button, c.backColor, QPalette::Button);
            QObject::connect(button, &QPushButton::clicked, button, [onEvent] { onEvent(Event::Click); });
            widget = button;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(fromUtf8(c.caption), parent);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignTop | (c.alignment == TextAlignment::Center  ? Qt::AlignHCenter
                                                : c.alignment == TextAlignment::Right ? Qt::AlignRight
                                                                                      : Qt::AlignLeft));
            if (c.borderStyle == 1) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setLineWidth(1);
                // Straight inside the border, as without it (a framed label would indent its text by half
                // an "x").
                label->setIndent(0);
            }
            setBackColor(label, c.backColor, QPalette::Window);
            widget = label;
            break;
        }
        case ControlKind::Frame: {
            widget = new FrameBox(literalCaption(c.caption), parent);
            break;
        }
        case ControlKind::PictureBox: {
            auto* picture = new PictureBox(pixmapFor(c.picture), [onEvent] { onEvent(Event::DoubleClick); },
                                          fromUtf8(doubleClickAction), parent);
            setBackColor(picture, c.backColor, QPalette::Window);
            picture->setAccessibleName(fromUtf8(pictureName(c.picture)));
            widget = picture;
            break;
        }
        case ControlKind::TextBox: {
            auto* text = new TextBox(textLimit(c.maxLength), parent);
            text->setPlainText(textForEditor(c.text));
            text->setLineWrapMode(c.scrollBars == ScrollBars::Horizontal || c.scrollBars == ScrollBars::Both
                                      ? QPlainTextEdit::NoWrap
                                      : QPlainTextEdit::WidgetWidth);
            const bool vertical = c.scrollBars == ScrollBars::Vertical || c.scrollBars == ScrollBars::Both;
            const bool horizontal = c.scrollBars == ScrollBars::Horizontal || c.scrollBars == ScrollBars::Both;
            text->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            text->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            text->setTabChangesFocus(true);
            // Tab stops every eight average characters, as the stored documents expect.
            text->setTabStopDistance(8 * text->fontMetrics().averageCharWidth());
            if (c.locked) {
                text->setReadOnly(true);
                text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            }
            // No label names a text box here; the window it fills does.
            text->setAccessibleName(parent->window()->windowTitle());
            text->moveCursor(QTextCursor::Start);
            text->drawWithFallbacksWhereNeeded();
            widget = text;
            break;
        }
        case ControlKind::OptionButton: {
            auto* option = new OptionButton(literalCaption(c.caption), parent);
            option->setChecked(c.value == kTrue);
            widget = option;
            break;
        }
        case ControlKind::CheckBox: {
            auto* check = new CheckBox(literalCaption(c.caption), parent);
            check->setCheckState(c.value == kGrayed    ? Qt::PartiallyChecked
                                 : c.value == kChecked ? Qt::Checked
                                                       : Qt::Unchecked);
            widget = check;
            break;
        }
    }
    widget->setObjectName(fromUtf8(c.name));
    widget->setGeometry(pixels(c));
    if (!takesFocus(c.kind)) widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

}  // namespace zoddle::qt
