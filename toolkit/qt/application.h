// Application-wide settings of the Qt build: the style, the dialog font and the program's icon.
#pragma once

#include <string>

class QString;

class QApplication;

namespace zoddle::qt {

// The face every text is drawn in, from the program's resources: the Win32 build's MS Sans Serif at eight
// points, its pixels as squares of outline (assets/tools/outline_face.py), and the size in pixels at which
// each square is one pixel (scaled, as every size, by the screen's device pixel ratio).
inline constexpr char16_t kDialogFaceFile[] = u":/assets/fonts/ZoddleSansSerif-Regular.ttf";
inline constexpr char16_t kDialogFaceFamily[] = u"Zoddle Sans Serif";
inline constexpr int kDialogFacePixels = 11;

// Before the QApplication exists: starts reading the system's font configuration, its rules without its
// font folders, beside Qt's own start; configureApplication makes it current before the first text (and
// reads it then when nothing started it). Every caption is drawn in the carried face.
void startReadingFontRules();
// Waits for that reading (or reads now, when nothing started it) and makes the rules current; once only,
// later calls do nothing. configureApplication calls it first.
void useFontRules();
void configureApplication(QApplication& application);

// When a text holds a character the carried face does not have: the system's fonts join, behind the
// carried face, for such characters (their list is read then, once, and not at start). True when they
// joined now: what laid out that text lays it out again.
bool bringInFallbackFontsFor(const QString& text);

// Before the application is made: what keeps the program from starting on this system, as one line for
// the user ("" when nothing does). It runs on an X11 or Wayland display (and offscreen, which the tests
// use); any other platform asked for through QT_QPA_PLATFORM is refused, and so is a start with no
// display to show its windows on. Also keeps Qt from making a runtime folder: the program writes nothing.
std::string prepareStart();

// While the application is being made: Qt's messages are held back, and a failure to open the display
// (which Qt would end with an abort and a core dump) prints one line naming the display and exits with
// status 1. Once the application is there, the messages held back are passed on.
class StartWatch {
public:
    StartWatch();
    ~StartWatch();
    StartWatch(const StartWatch&) = delete;
    StartWatch& operator=(const StartWatch&) = delete;
};

}  // namespace zoddle::qt
