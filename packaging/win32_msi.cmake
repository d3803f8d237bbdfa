# The Windows build as an installer package, made on Linux with wixl (Debian's wixl, from msitools):
# "Zoddle 32.exe" and README.TXT in Program Files\Zoddle, a Start-menu shortcut and the Add or Remove
# Programs entry, both with the program's icon (packaging/zoddle.wxs).
#   cmake -DEXE="build/win32/Zoddle 32.exe" -DREADME=windows/texts/readme.txt -DICON=assets/program_icon.ico
#         -DWXS=packaging/zoddle.wxs -DOUTPUT=zoddle_2.00_win32.msi -P packaging/win32_msi.cmake
foreach(arg EXE README ICON WXS OUTPUT)
    if(NOT DEFINED ${arg})
        message(FATAL_ERROR "win32_msi.cmake needs -D${arg}=...")
    endif()
endforeach()
foreach(file "${EXE}" "${README}" "${ICON}" "${WXS}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "no such file: ${file}")
    endif()
endforeach()
find_program(WIXL wixl)
if(NOT WIXL)
    message(FATAL_ERROR "wixl is missing: run scripts/install-deps.sh win32")
endif()

get_filename_component(output "${OUTPUT}" ABSOLUTE)
get_filename_component(wxs "${WXS}" ABSOLUTE)
# wixl takes the files by names relative to where it runs.
set(staging "${output}.files")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")
file(COPY_FILE "${EXE}" "${staging}/program.exe")
file(COPY_FILE "${README}" "${staging}/readme.txt")
file(COPY_FILE "${ICON}" "${staging}/program.ico")
file(REMOVE "${output}")
execute_process(
    COMMAND "${WIXL}" --arch x86 -D Exe=program.exe -D Readme=readme.txt -D Icon=program.ico -o "${output}" "${wxs}"
    WORKING_DIRECTORY "${staging}" RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${staging}")
if(NOT result EQUAL 0 OR NOT EXISTS "${output}")
    message(FATAL_ERROR "wixl could not write ${output}: ${errors}")
endif()
message(STATUS "Windows installer: ${output}")
