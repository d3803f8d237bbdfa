// A top-level window built from its description: fixed size, title and close box only, controls at their
// twip positions (earlier in the table lies above), and the program's own keyboard rules.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "toolkit/focus_rules.h"
#include "toolkit/window_description.h"

namespace zoddle::qt {

class QtToolkit;

class NativeWindow final : public QWidget {
public:
    NativeWindow(QtToolkit& toolkit, int slot, const WindowDescription& description, QWidget* owner);

    const WindowDescription& description() const { return description_; }
    int slot() const { return slot_; }
    QWidget* controlAt(int index) const { return controls_[static_cast<std::size_t>(index)]; }
    int indexOf(const QWidget* control) const;

    // Shows the window and makes it the active one; the first time, the focus goes to the start of the
    // focus chain.
    void showAndActivate();
    // Active while its owner is disabled: a handler that hides it has it go at its end, see
    // WindowInstances::hideAfterHandler.
    bool activeWithOwnerDisabled() const;
    // Enables or disables the window and its controls. The focus stays where it was: Qt drops it when a
    // window is disabled, and the user would come back to a window with no focused control.
    void setInputEnabled(bool enabled);
    void setCaption(std::string_view text);
    void setControlCaption(int index, std::string_view text);
    void minimize();
    // Shows or hides a control; a hidden control hands the focus on to the next one in tab order.
    void setControlVisible(int index, bool visible);
    int checkMark(int index) const;  // a check box's or option button's: kUnchecked, kChecked or kGrayed

    // Where the window draws its own title bar and border (on Wayland, where the decorations Qt would
    // draw offer minimize and maximize boxes and cut short titles): the bar, its close box and the title
    // as shown, shortened with an ellipsis when it does not fit. Empty elsewhere.
    static bool drawsOwnTitleBar();
    QRect titleBarRect() const;
    QRect closeBoxRect() const;
    QRect titleTextRect() const;
    QString shownTitle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createControls();
    std::string_view doubleClickAction(std::string_view control) const;
    void drawDisabledAsInactive();
    bool handleKey(QWidget* focused, QKeyEvent* key);
    ControlNow stateOf(int index) const;
    void focusControl(int index, Qt::FocusReason reason);
    void showDefaultLookFor(int focused);

    QtToolkit& toolkit_;
    const int slot_;
    const WindowDescription& description_;
    std::vector<QWidget*> controls_;
    bool shownBefore_ = false;
    QWidget* owner_ = nullptr;  // the main window, for a window without a taskbar button
    bool closeBoxPressed_ = false;
    QPointer<QWidget> focusWhileDisabled_;
};

}  // namespace zoddle::qt
