// The behaviour suite from the outside: the program runs as its own process on the display DISPLAY names,
// the test drives it through the display server (tests/driver/outside/driver.cpp).
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
