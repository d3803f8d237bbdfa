# The Windows installers made beside the Windows build, build/win32/zoddle_2.00_win32.msi for everyone and
# zoddle_2.00_win32_user.msi for one user, and the test of the first under Wine. Included by the root
# CMakeLists.txt for the win32 build.
set(ZODDLE_MSI ${CMAKE_BINARY_DIR}/zoddle_2.00_win32.msi)
set(ZODDLE_USER_MSI ${CMAKE_BINARY_DIR}/zoddle_2.00_win32_user.msi)
set(ZODDLE_MSI_INPUTS ${PROJECT_SOURCE_DIR}/packaging/zoddle.wxs ${PROJECT_SOURCE_DIR}/windows/texts/readme.txt
    ${PROJECT_SOURCE_DIR}/assets/program_icon.ico ${PROJECT_SOURCE_DIR}/packaging/msi_summary.py)
add_custom_command(OUTPUT ${ZODDLE_MSI}
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:zoddle> -DREADME=${PROJECT_SOURCE_DIR}/windows/texts/readme.txt
            -DICON=${PROJECT_SOURCE_DIR}/assets/program_icon.ico -DWXS=${PROJECT_SOURCE_DIR}/packaging/zoddle.wxs
            -DOUTPUT=${ZODDLE_MSI} -P ${PROJECT_SOURCE_DIR}/packaging/win32_msi.cmake
    DEPENDS zoddle ${ZODDLE_MSI_INPUTS} ${PROJECT_SOURCE_DIR}/packaging/win32_msi.cmake
    COMMENT "Making the Windows installer" VERBATIM)
add_custom_command(OUTPUT ${ZODDLE_USER_MSI}
    COMMAND ${CMAKE_COMMAND} -DSCOPE=perUser -DEXE=$<TARGET_FILE:zoddle> -DREADME=${PROJECT_SOURCE_DIR}/windows/texts/readme.txt
            -DICON=${PROJECT_SOURCE_DIR}/assets/program_icon.ico -DWXS=${PROJECT_SOURCE_DIR}/packaging/zoddle.wxs
            -DOUTPUT=${ZODDLE_USER_MSI} -P ${PROJECT_SOURCE_DIR}/packaging/win32_msi.cmake
    DEPENDS zoddle ${ZODDLE_MSI_INPUTS} ${PROJECT_SOURCE_DIR}/packaging/win32_msi.cmake
    COMMENT "Making the per-user Windows installer" VERBATIM)
add_custom_target(zoddle_msi ALL DEPENDS ${ZODDLE_MSI} ${ZODDLE_USER_MSI})

if(ZODDLE_TESTS)
    # Installed, started and uninstalled the way a user would, in a Wine prefix of its own (made on the
    # first run: the time limit leaves room for that on a busy machine).
    add_test(NAME windows_installer
             COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/msi_test.sh ${ZODDLE_MSI} $<TARGET_FILE:zoddle>
                     ${PROJECT_SOURCE_DIR}/windows/texts/readme.txt ${PROJECT_SOURCE_DIR}/assets/program_icon.ico)
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 300)
    # Installed twice, upgraded by a later build, the per-user package, each uninstall leaving nothing; in
    # a fresh Wine prefix of its own.
    add_test(NAME windows_installer_upgrade
             COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/msi_upgrade_test.sh ${ZODDLE_MSI} ${ZODDLE_USER_MSI}
                     $<TARGET_FILE:zoddle> ${PROJECT_SOURCE_DIR}/windows/texts/readme.txt
                     ${PROJECT_SOURCE_DIR}/assets/program_icon.ico ${PROJECT_SOURCE_DIR}/packaging/zoddle.wxs)
    # A limit for a hung test only: a fresh prefix and a dozen installs take minutes on two busy cores.
    set_tests_properties(windows_installer_upgrade PROPERTIES TIMEOUT 900)
endif()
