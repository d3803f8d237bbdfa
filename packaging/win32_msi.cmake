# The Windows build as an installer package, made on Linux with wixl (Debian's wixl, from msitools):
# "Zoddle 32.exe" and README.TXT, a Start-menu shortcut and the Add or Remove Programs entry, both with
# the program's icon (packaging/zoddle.wxs). SCOPE=perMachine (the default) installs in Program Files for
# everyone, SCOPE=perUser in the user's own programs folder.
#   cmake -DEXE="build/win32/Zoddle 32.exe" -DREADME=windows/texts/readme.txt -DICON=assets/program_icon.ico
#         -DWXS=packaging/zoddle.wxs -DOUTPUT=zoddle_2.00_win32.msi [-DSCOPE=perUser] -P packaging/win32_msi.cmake
# The same files make the same bytes: the product and package codes are drawn from the files, and the
# package and the files in it are dated SOURCE_DATE_EPOCH (from the environment, else the release day).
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

if(NOT DEFINED SCOPE)
    set(SCOPE perMachine)
endif()
# One upgrade code per scope: an installation for everyone and one for a user are two products.
if(SCOPE STREQUAL "perMachine")
    set(upgrade_code AC2F24DC-9101-49DA-AC43-8AA43E3D8E78)
elseif(SCOPE STREQUAL "perUser")
    set(upgrade_code 5B1E0C6A-3D2F-4A8B-9C7E-1F2A3B4C5D6E)
else()
    message(FATAL_ERROR "SCOPE must be perMachine or perUser, not ${SCOPE}")
endif()
find_program(PYTHON3 python3)
if(NOT PYTHON3)
    message(FATAL_ERROR "python3 is missing")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
    set(epoch 897523200)  # 1998-06-11
endif()

# The product is what it installs: a later build is another product (and upgrades this one), the same
# files built again the same product.
set(identity "${SCOPE}")
foreach(file "${EXE}" "${README}" "${ICON}" "${WXS}")
    file(SHA256 "${file}" hash)
    string(APPEND identity ":${hash}")
endforeach()
string(UUID product_code NAMESPACE ${upgrade_code} NAME "product:${identity}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "package:${identity}" TYPE SHA1 UPPER)
# Add or Remove Programs shows the size of the installed files, in kilobytes.
file(SIZE "${EXE}" exe_size)
file(SIZE "${README}" readme_size)
math(EXPR size_kb "(${exe_size} + ${readme_size} + 1023) / 1024")

get_filename_component(output "${OUTPUT}" ABSOLUTE)
get_filename_component(wxs "${WXS}" ABSOLUTE)
# wixl takes the files by names relative to where it runs.
set(staging "${output}.files")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")
file(COPY_FILE "${EXE}" "${staging}/program.exe")
file(COPY_FILE "${README}" "${staging}/readme.txt")
file(COPY_FILE "${ICON}" "${staging}/program.ico")
# The cabinet keeps each file's date.
execute_process(COMMAND touch -h -d @${epoch} program.exe readme.txt program.ico WORKING_DIRECTORY "${staging}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not date the files of ${output}")
endif()
file(REMOVE "${output}")
execute_process(
    COMMAND "${WIXL}" --arch x86 -D Scope=${SCOPE} -D ProductCode=${product_code} -D UpgradeCode=${upgrade_code}
            -D Size=${size_kb} -D Exe=program.exe -D Readme=readme.txt -D Icon=program.ico -o "${output}" "${wxs}"
    WORKING_DIRECTORY "${staging}" RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${staging}")
if(NOT result EQUAL 0 OR NOT EXISTS "${output}")
    message(FATAL_ERROR "wixl could not write ${output}: ${errors}")
endif()
execute_process(COMMAND "${PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/msi_summary.py" "${output}" "{${package_code}}" ${epoch}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${output}")
    message(FATAL_ERROR "could not set the package code and dates of ${output}")
endif()
message(STATUS "Windows installer: ${output}")
