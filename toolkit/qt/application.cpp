#include "toolkit/qt/application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QByteArray>
#include <QFontDatabase>
#include <QRawFont>
#include <QResource>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>
#include <fontconfig/fontconfig.h>

#include "toolkit/qt/pictures.h"
#include "toolkit/qt/window_style.h"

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

namespace {

// After the system's own configuration: no font folder. Its rules stay (and a user's, which it includes:
// ~/.config/fontconfig/fonts.conf, local.conf), so the captions are rendered as the user asked (hinting,
// antialiasing, subpixel order, LCD filter), but no folder or font cache is read at start.
constexpr char kNoFontFolders[] = "<fontconfig><reset-dirs/></fontconfig>";

FcConfig* readFontRules() {
    FcConfig* config = FcInitLoadConfig();
    if (config == nullptr) return nullptr;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kNoFontFolders), FcTrue)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

// Parsing the system's configuration (some fifty files) takes a few milliseconds; it is done on a thread
// of its own while Qt opens the display, and waited for before the first text.
std::thread ruleReader;
FcConfig* fontRules = nullptr;
bool fontRulesRead = false;

}  // namespace

void useFontRules() {
    if (ruleReader.joinable())
        ruleReader.join();
    else if (!fontRulesRead)
        fontRules = readFontRules();
    fontRulesRead = true;
    if (fontRules == nullptr) return;  // fontconfig then loads the system's configuration, as without this
    FcConfigSetCurrent(fontRules);
    // fontconfig keeps a reference of its own to its current configuration (Qt's font database releases
    // it at the end, as it does the one fontconfig would have loaded).
    FcConfigDestroy(fontRules);
    fontRules = nullptr;
}

void startReadingFontRules() {
    if (ruleReader.joinable() || fontRulesRead) return;
    ruleReader = std::thread([] { fontRules = readFontRules(); });
}

namespace {

// The face is stored uncompressed in the program's resources, that is in the program file itself: Qt and
// FreeType are given those bytes where they lie, so the face is not copied into the heap (Qt would read a
// resource file into memory once when the face is added, and FreeType, which cannot open a resource path,
// a second time when the first text is drawn). A compressed resource is read as a file.
int addCarriedFace(const QString& path) {
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data() != nullptr)
        return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

}  // namespace

namespace {

int carriedFace = -1;
bool systemFontsJoined = false;

}  // namespace

bool bringInFallbackFontsFor(const QString& text) {
    if (systemFontsJoined || carriedFace < 0 || text.isEmpty()) return false;
    static const QRawFont carried = QRawFont::fromFont(QApplication::font());
    bool lacking = false;
    for (const char32_t character : text.toUcs4())
        if (QChar::isPrint(character) && !QChar::isSpace(character) && !carried.supportsCharacter(character)) {
            lacking = true;
            break;
        }
    if (!lacking) return false;
    systemFontsJoined = true;
    // The system's whole configuration, its fonts included, as any program reads it; Qt lists its fonts
    // again once the carried face is given to it anew, which it registers after them, so that the face
    // still answers for its family and the system's fonts stand behind it for what it lacks.
    FcConfig* system = FcInitLoadConfigAndFonts();
    if (system == nullptr) return false;
    FcConfigSetCurrent(system);
    FcConfigDestroy(system);
    QFontDatabase::removeApplicationFont(carriedFace);
    carriedFace = addCarriedFace(QString::fromUtf16(kDialogFaceFile));
    return true;
}

void configureApplication(QApplication& application) {
    useFontRules();
    applyWindowStyle(application);
    // The layouts were drawn for the classic eight-point dialog font; the program carries that very face
    // (as outlines, so that Qt, fontconfig and FreeType take it as any other), and no desktop substitutes
    // another: its family name is its own.
    carriedFace = addCarriedFace(QString::fromUtf16(kDialogFaceFile));
    const QStringList carried = QFontDatabase::applicationFontFamilies(carriedFace);
    QFont font(carried.isEmpty() ? QString::fromUtf16(kDialogFaceFamily) : carried.first());
    font.setPixelSize(kDialogFacePixels);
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
