# The Windows build as a zip: "Zoddle 32.exe" and the read-me document as README.TXT, both dated the
# release day.
#   cmake -DEXE="build/win32/Zoddle 32.exe" -DREADME=windows/texts/readme.txt -DOUTPUT=zoddle_2.00_win32.zip
#         -P packaging/win32_zip.cmake
foreach(arg EXE README OUTPUT)
    if(NOT DEFINED ${arg})
        message(FATAL_ERROR "win32_zip.cmake needs -D${arg}=...")
    endif()
endforeach()
foreach(file "${EXE}" "${README}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "no such file: ${file}")
    endif()
endforeach()

get_filename_component(output "${OUTPUT}" ABSOLUTE)
set(staging "${output}.files")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")
# The read-me document goes byte for byte: its lines already end the Windows way. The dates are the release
# day's midnight in UTC wherever the zip is made (a zip keeps local times), so the same files always make
# the same zip.
file(COPY_FILE "${EXE}" "${staging}/Zoddle 32.exe")
file(COPY_FILE "${README}" "${staging}/README.TXT")
file(REMOVE "${output}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_COMMAND} -E tar cf "${output}" --format=zip --mtime=1998-06-11
            "Zoddle 32.exe" README.TXT
    WORKING_DIRECTORY "${staging}" RESULT_VARIABLE result)
file(REMOVE_RECURSE "${staging}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not write ${output}")
endif()
message(STATUS "Windows package: ${output}")
