// The program's message box: the prompt under the given title, one OK button, no icon, modal for every
// window of the program, and wide enough that the window manager can show the whole title.
#pragma once

#include <QDialog>
#include <QString>

namespace zoddle::qt {

class MessageBox final : public QDialog {
public:
    MessageBox(const QString& prompt, const QString& title, QWidget* parent);
    QString prompt() const;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace zoddle::qt
