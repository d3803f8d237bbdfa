# The behaviour suite on the browser build, a native program that drives the page of build/web (made by
# the web preset) in headless Chromium; and what the browser tells assistive technology about it.
# Included by tests/CMakeLists.txt for ZODDLE_BACKEND web-test.
set(ZODDLE_WEB_SITE "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "The page the browser tests open")
find_package(ZLIB REQUIRED)
zoddle_embed_texts(${CMAKE_BINARY_DIR}/generated/web/probe.h kProbeScript tests/driver/web/probe.js)
add_executable(behaviour_web ${ZODDLE_BEHAVIOUR_TESTS}
    driver/web/accessibility_test.cpp driver/web/classic_look_test.cpp driver/web/page_test.cpp driver/web/start_test.cpp driver/web/keyboard_test.cpp driver/web/small_screen_test.cpp
    driver/web/cdp.cpp driver/web/driver.cpp driver/web/main.cpp)
target_link_libraries(behaviour_web PRIVATE zoddle_program zoddle_png GTest::gtest)
target_compile_definitions(behaviour_web PRIVATE ZODDLE_WEB_SITE_DEFAULT="${ZODDLE_WEB_SITE}")
# Time limits for a hung test only: a loaded machine with two cores takes several times as long.
add_test(NAME behaviour_web COMMAND behaviour_web --gtest_filter=-RandomUser.*)
set_tests_properties(behaviour_web PROPERTIES TIMEOUT 900
    ENVIRONMENT "ZODDLE_SCREENSHOTS=${ZODDLE_WEB_SITE}/screenshots")
# The random user walks a fixed number of actions however busy the machine: 200 for each of its five seeds
# (more than the 90 s it had walked before), fewer than on the desktops, where an action is cheaper.
add_test(NAME random_user_web COMMAND behaviour_web --gtest_filter=RandomUser.*)
set_tests_properties(random_user_web PROPERTIES TIMEOUT 900
    ENVIRONMENT "ZODDLE_RANDOM_USER_SECONDS=0;ZODDLE_RANDOM_USER_TEST_ACTIONS=200")

# The site: how it is served, what a first visit fetches, the single file, offline, installable, styled
# whatever the types, and its font. Servers on 127.0.0.1 only.
add_executable(site_web driver/web/site_test.cpp driver/web/cdp.cpp)
target_link_libraries(site_web PRIVATE GTest::gtest_main ZLIB::ZLIB)
target_include_directories(site_web PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(site_web PRIVATE ZODDLE_WEB_SITE_DEFAULT="${ZODDLE_WEB_SITE}"
    ZODDLE_SITE_SCRIPTS="${PROJECT_SOURCE_DIR}/toolkit/web/site"
    ZODDLE_TEST_SCRIPTS="${PROJECT_SOURCE_DIR}/tests/driver/web" ZODDLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_test(NAME site_web COMMAND site_web)
set_tests_properties(site_web PROPERTIES TIMEOUT 900
    ENVIRONMENT "ZODDLE_SCREENSHOTS=${ZODDLE_WEB_SITE}/screenshots")
