# The Windows installer made beside the Windows build (build/win32/zoddle_2.00_win32.msi), and its test
# under Wine. Included by the root CMakeLists.txt for the win32 build.
set(ZODDLE_MSI ${CMAKE_BINARY_DIR}/zoddle_2.00_win32.msi)
set(ZODDLE_MSI_INPUTS ${PROJECT_SOURCE_DIR}/packaging/zoddle.wxs ${PROJECT_SOURCE_DIR}/windows/texts/readme.txt
    ${PROJECT_SOURCE_DIR}/assets/program_icon.ico)
add_custom_command(OUTPUT ${ZODDLE_MSI}
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:zoddle> -DREADME=${PROJECT_SOURCE_DIR}/windows/texts/readme.txt
            -DICON=${PROJECT_SOURCE_DIR}/assets/program_icon.ico -DWXS=${PROJECT_SOURCE_DIR}/packaging/zoddle.wxs
            -DOUTPUT=${ZODDLE_MSI} -P ${PROJECT_SOURCE_DIR}/packaging/win32_msi.cmake
    DEPENDS zoddle ${ZODDLE_MSI_INPUTS} ${PROJECT_SOURCE_DIR}/packaging/win32_msi.cmake
    COMMENT "Making the Windows installer" VERBATIM)
add_custom_target(zoddle_msi ALL DEPENDS ${ZODDLE_MSI})

if(ZODDLE_TESTS)
    # Installed, started and uninstalled the way a user would, in a Wine prefix of its own (made on the
    # first run: the time limit leaves room for that on a busy machine).
    add_test(NAME windows_installer
             COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/msi_test.sh ${ZODDLE_MSI} $<TARGET_FILE:zoddle>
                     ${PROJECT_SOURCE_DIR}/windows/texts/readme.txt ${PROJECT_SOURCE_DIR}/assets/program_icon.ico)
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 300)
endif()
