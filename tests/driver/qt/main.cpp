// The behaviour suite on the Qt backend: a real QApplication, offscreen unless a display is asked for.
#include <QApplication>
#include <gtest/gtest.h>

#include "toolkit/qt/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    zoddle::qt::startReadingFontRules();
    QApplication application(argc, argv);
    zoddle::qt::configureApplication(application);
    return RUN_ALL_TESTS();
}
