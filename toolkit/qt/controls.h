// One Qt widget per kind of control, set up from its description.
#pragma once

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QString>
#include <functional>
#include <string_view>

#include "toolkit/window_description.h"

namespace zoddle::qt {

QString fromUtf8(std::string_view text);
// Captions carry no access keys: an '&' is shown as itself.
QString literalCaption(std::string_view text);
// A multi-line text as the control keeps it (Qt paragraphs end in '\n', stored texts in "\r\n").
QString textForEditor(std::string_view text);

// A picture box: the default single sunken border, the picture unscaled from the top-left corner of the
// inside (clipped by the border where it is larger), and a double-click that reaches the program. A
// screen reader is offered the double-click as an action named by what it does (action).
class PictureBox final : public QFrame {
public:
    PictureBox(const QPixmap& picture, std::function<void()> onDoubleClick, const QString& action, QWidget* parent);
    bool hasPicture() const { return !picture_.isNull(); }
    const QPixmap& picture() const { return picture_; }
    const QString& action() const { return action_; }
    // Another control above it in its container hides it completely.
    bool isCovered() const;
    // The mouse could double-click it now: it answers double-clicks, shows and takes input.
    bool canBeDoubleClicked() const;
    // The double-click, run from the event loop as the mouse's is, once the caller has returned.
    void doubleClickLater();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    std::function<void()> onDoubleClick_;
    QString action_;
};

// A frame drawn the classic way: an etched rectangle whose top line runs through the middle of the
// title, the title cut into it near the left. Children keep their positions from the frame's top-left.
class FrameBox final : public QGroupBox {
public:
    FrameBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A multi-line text box. Pasting (Ctrl+V, Shift+Insert, the middle button, a drop) with nothing on the
// clipboard or the selection pastes nothing: Qt 6.4's editor reads the first of the offered formats
// without looking whether there is one, and an empty clipboard offers none.
// It holds at most `limit` units of text (toolkit/text_limit.h): typing stops there, a paste is cut to
// what fits. On X11 a paste of another program's text (Ctrl+V, Shift+Insert, the menu's Paste, the middle
// button) is read without stopping the program (SelectionRead) and lands at the cursor once it has come.
class TextBox final : public QPlainTextEdit {
public:
    TextBox(std::size_t limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {
        // The text where a Windows edit box puts it (fitViewport); the strips round it in the text's
        // background.
        document()->setDocumentMargin(0);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }
    // What is typed or pasted that the carried face has no glyph for is drawn from the system's fonts.
    void drawWithFallbacksWhereNeeded();

    // The text's length as the limit counts it.
    std::size_t length() const;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What of `text` fits in place of the selection.
    QString fitting(const QString& text) const;
    void insertFitting(const QString& text);
    void paste(QClipboard::Mode mode);
    bool fitViewport();

    std::size_t limit_;
};

// A check box and an option button take a click anywhere in their rectangle, as a user aims at them,
// also in the blank space after the caption (Qt's own take it only on the box and the caption's text).
class CheckBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class OptionButton final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Creates the control as a child of parent, at its place and with its design values. onEvent is called
// for a click on a push button or a double-click on a picture box; doubleClickAction names what that
// double-click does (empty: nothing).
QWidget* createControl(const ControlDescription& control, QWidget* parent, std::function<void(Event)> onEvent,
                       std::string_view doubleClickAction = {});

// Makes screen readers see windows and pictures as a user does (once per run; later calls do nothing).
void installAccessibility();

}  // namespace zoddle::qt
