#include "toolkit/qt/message_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "toolkit/qt/pictures.h"

namespace zoddle::qt {
namespace {

// Pixels at 96 dpi, as a Windows message box lays itself out.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75, kButtonHeight = 23;
constexpr int kLongestLine = 480;  // longer prompts wrap

// The room a title needs in a title bar as window managers draw it: the title in a bold face at least as
// large as desktop themes use (their title fonts are bold and often larger than the dialog font), and
// the bar's own furniture beside it: the window's icon, the close box and their gaps, and the minimize
// and maximize boxes, which some window managers draw even on a window that asks for neither.
int titleRoom(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    if (font.pointSizeF() < 10) font.setPointSizeF(10);
    const QFontMetrics metrics(font);
    // The program knows only the face it carries, in its regular weight: a theme's bold face (a wider one,
    // often) gets a quarter more room than the carried face needs.
    return metrics.horizontalAdvance(title) * 5 / 4 + 6 * metrics.height();
}

class MessageBoxAccessible final : public QAccessibleWidget {
public:
    explicit MessageBoxAccessible(MessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return static_cast<const MessageBox*>(widget())->prompt();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (auto* box = dynamic_cast<MessageBox*>(object)) return new MessageBoxAccessible(box);
    return nullptr;
}

}  // namespace

MessageBox::MessageBox(const QString& prompt, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    static const bool accessible = (QAccessible::installFactory(accessibleFor), true);
    (void)accessible;
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(title);
    setWindowIcon(iconFor(Picture::AppIcon));
    setWindowModality(Qt::ApplicationModal);

    auto* text = new QLabel(prompt, this);
    text->setObjectName(QStringLiteral("Prompt"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QFontMetrics metrics = text->fontMetrics();
    const int textWidth = std::min(metrics.horizontalAdvance(prompt) + 1, kLongestLine);
    const int textHeight = text->heightForWidth(textWidth);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setIcon(QIcon());  // never the style's icon for an OK button
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    const int width = std::max({textWidth + 2 * kMargin, kButtonWidth + 2 * kMargin, titleRoom(title)});
    const int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    text->setGeometry(kMargin, kMargin, textWidth, textHeight);
    ok->setGeometry((width - kButtonWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
    setFixedSize(width, height);
}

void MessageBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString MessageBox::prompt() const {
    return findChild<QLabel*>(QStringLiteral("Prompt"))->text();
}

}  // namespace zoddle::qt
