// The behaviour suite on the Win32 backend: real native windows, run under Wine in the tests.
#include <gtest/gtest.h>

#include "toolkit/win32/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    zoddle::win32::initialiseApplication();
    return RUN_ALL_TESTS();
}
