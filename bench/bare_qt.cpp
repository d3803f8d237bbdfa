// The reference for the Qt build's start-up: the main window written directly against Qt Widgets, with no
// description tables, registry or handlers. Same style, font, icons, window flags and pixel layout as the
// program at 96 dpi, so that what the program costs beyond this is the cost of its own machinery.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

namespace {

class PictureBox final : public QFrame {
public:
    PictureBox(const QPixmap& picture, QWidget* parent) : QFrame(parent), picture_(picture) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setClipRect(contentsRect());
        painter.drawPixmap(contentsRect().topLeft(), picture_);
    }

private:
    QPixmap picture_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // The classic system colours, as the program sets them.
    QPalette palette;
    const struct { QPalette::ColorRole role; QColor colour; } colours[] = {
        {QPalette::Window, QColor(192, 192, 192)},     {QPalette::Button, QColor(192, 192, 192)},
        {QPalette::Light, QColor(255, 255, 255)},      {QPalette::Midlight, QColor(223, 223, 223)},
        {QPalette::Mid, QColor(128, 128, 128)},        {QPalette::Dark, QColor(128, 128, 128)},
        {QPalette::Shadow, QColor(0, 0, 0)},           {QPalette::Base, QColor(255, 255, 255)},
        {QPalette::WindowText, QColor(0, 0, 0)},       {QPalette::ButtonText, QColor(0, 0, 0)},
        {QPalette::Text, QColor(0, 0, 0)},             {QPalette::Highlight, QColor(0, 0, 128)},
        {QPalette::HighlightedText, QColor(255, 255, 255)}};
    for (const auto& c : colours) palette.setColor(c.role, c.colour);
    QApplication::setPalette(palette);
    // The font the program carries, from the same resource.
    QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/ZoddleSansSerif-Regular.ttf"));
    QFont font(QStringLiteral("Zoddle Sans Serif"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    const QIcon icon(QPixmap(QStringLiteral(":/assets/app_icon.ico")));
    QApplication::setWindowIcon(icon);
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Zoddle"));
    window.setWindowIcon(icon);
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    window.setGeometry(96, 119, 490, 398);
    window.setFixedSize(490, 398);

    auto* big = new QPushButton(QStringLiteral("Zoddle"), &window);
    big->setAutoDefault(false);
    big->setDefault(true);
    big->setGeometry(8, 8, 473, 345);
    const char* const captions[] = {"Quit", "Help", "About", "Minimize", "Options"};
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), &window);
        button->setAutoDefault(false);
        button->setGeometry(8 + 88 * i, 360, 81, 33);
    }
    new PictureBox(QPixmap(QStringLiteral(":/assets/corner_icon.ico")), &window);
    window.findChildren<PictureBox*>().front()->setGeometry(448, 360, 33, 33);

    window.show();
    window.activateWindow();
    big->setFocus(Qt::OtherFocusReason);
    return QApplication::exec();
}
