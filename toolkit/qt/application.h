// Application-wide settings of the Qt build: the style, the dialog font and the program's icon.
#pragma once

class QApplication;

namespace zoddle::qt {

void configureApplication(QApplication& application);

}  // namespace zoddle::qt
