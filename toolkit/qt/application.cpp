#include "toolkit/qt/application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/qt/pictures.h"

namespace zoddle::qt {
namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platforms asked for, in the order Qt tries them ("xcb", "wayland;xcb"); each may carry options
// after a colon.
std::vector<std::string> platformsAskedFor() {
    std::vector<std::string> names;
    const std::string asked = variable("QT_QPA_PLATFORM");
    std::size_t from = 0;
    while (from <= asked.size() && !asked.empty()) {
        const std::size_t end = std::min(asked.find(';', from), asked.size());
        const std::string entry = asked.substr(from, end - from);
        names.push_back(entry.substr(0, entry.find(':')));
        from = end + 1;
    }
    return names;
}

bool isOneOfOurs(std::string_view platform) {
    return platform == "xcb" || platform == "wayland" || platform == "offscreen";
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// Which display was asked for, for a message that says it could not be opened.
std::string displayAskedFor() {
    const std::string x11 = variable("DISPLAY"), wayland = variable("WAYLAND_DISPLAY");
    const auto x11Display = [&] {
        return x11.empty() ? std::string("DISPLAY (X11) is not set") : "the X11 display " + quoted(x11) + " did not answer";
    };
    const auto waylandDisplay = [&] {
        return "the Wayland display " + quoted(wayland.empty() ? "wayland-0" : wayland) + " did not answer";
    };
    const std::vector<std::string> platforms = platformsAskedFor();
    if (platforms.empty()) {
        if (!x11.empty()) return x11Display();
        if (!wayland.empty()) return "DISPLAY (X11) is not set, and the Wayland display " + quoted(wayland) + " could not be used";
        return "neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set";
    }
    std::string tried;
    for (const std::string& platform : platforms) {
        if (platform == "offscreen") continue;
        if (!tried.empty()) tried += ", and ";
        tried += platform == "wayland" ? waylandDisplay() : x11Display();
    }
    return tried;
}

// Qt makes XDG_RUNTIME_DIR when it does not exist (and, when the variable is not set or unusable,
// /tmp/runtime-<user>), and corrects the folder's permissions. A folder that is already right is only
// looked at; otherwise both places are pointed where nothing can be made, and Qt goes without one (the
// program uses none).
void keepQtFromMakingARuntimeFolder() {
    const std::string folder = variable("XDG_RUNTIME_DIR");
    struct stat status {};
    if (!folder.empty() && lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == geteuid() && (status.st_mode & 07777) == 0700)
        return;
    setenv("XDG_RUNTIME_DIR", "/dev/null", 1);
    setenv("TMPDIR", "/dev/null", 1);
}

QtMessageHandler previousHandler = nullptr;
std::vector<std::pair<QtMsgType, QString>> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // Qt ends here when no platform could be set up: as the platform is one of ours, the display
        // could not be opened.
        std::fprintf(stderr, "zoddle: no display could be opened: %s\n", displayAskedFor().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    (void)context;
    heldMessages.emplace_back(type, message);
}

}  // namespace

std::string prepareStart() {
    for (const std::string& platform : platformsAskedFor())
        if (!isOneOfOurs(platform))
            return "the platform " + quoted(platform) +
                   " (QT_QPA_PLATFORM) is not one this program runs on: xcb (X11), wayland or offscreen";
    keepQtFromMakingARuntimeFolder();
    const std::vector<std::string> platforms = platformsAskedFor();
    const bool offscreen = !platforms.empty() && platforms.front() == "offscreen";
    if (!offscreen && variable("DISPLAY").empty() && variable("WAYLAND_DISPLAY").empty())
        return "no display could be opened: " + displayAskedFor();
    return {};
}

StartWatch::StartWatch() {
    previousHandler = qInstallMessageHandler(holdMessage);
}

StartWatch::~StartWatch() {
    qInstallMessageHandler(previousHandler);
    for (const auto& [type, message] : heldMessages) {
        // The runtime folder was pointed away on purpose (see keepQtFromMakingARuntimeFolder).
        if (message.startsWith(QLatin1String("QStandardPaths:"))) continue;
        qt_message_output(type, QMessageLogContext(), message);
    }
    heldMessages.clear();
}

void configureApplication(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The layouts were drawn for the classic eight-point dialog font, whose letters are about ten pixels
    // high at 96 dpi; Liberation Sans (Arial's metrics) at 7.5 points is the closest match, and every
    // caption fits its control in it.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSizeF(7.5);
    QApplication::setFont(font);
    QApplication::setWindowIcon(iconFor(Picture::AppIcon));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Zoddle"));
    QApplication::setApplicationVersion(QStringLiteral("2.00"));
    QApplication::setOrganizationName(QStringLiteral("Quobsoft"));
    // The desktop entry's id (without ".desktop"): Wayland and X11 shells match our windows to the entry,
    // and so to its name and icon, by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZODDLE_APP_ID));
}

}  // namespace zoddle::qt
