// Application-wide settings of the Qt build: the style, the dialog font and the program's icon.
#pragma once

class QApplication;

namespace zoddle::qt {

// Before the QApplication exists: the font configuration that knows only the face the program carries.
void useOnlyTheCarriedFace();
void configureApplication(QApplication& application);

}  // namespace zoddle::qt
