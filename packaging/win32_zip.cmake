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
# The read-me document goes byte for byte: its lines already end the Windows way.
file(COPY_FILE "${EXE}" "${staging}/Zoddle 32.exe")
file(COPY_FILE "${README}" "${staging}/README.TXT")
file(REMOVE "${output}")
# Written by Python's zipfile, entry by entry as a Windows zip tool writes them (MS-DOS attributes, the
# archive bit), with nothing taken from the files on disk but their bytes: no access or change times, no
# owners, no time zone, so the same files always make the same zip.
find_program(PYTHON3 python3)
if(NOT PYTHON3)
    message(FATAL_ERROR "python3 is missing")
endif()
set(zip_writer [=[
import sys, zipfile
output, entries = sys.argv[1], sys.argv[2:]
with zipfile.ZipFile(output, "w") as archive:
    for name in entries:
        entry = zipfile.ZipInfo(name, date_time=(1998, 6, 11, 0, 0, 0))
        entry.create_system = 0        # MS-DOS
        entry.external_attr = 0x20     # the archive bit
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(name, "rb") as file:
            archive.writestr(entry, file.read(), compresslevel=9)
]=])
execute_process(
    COMMAND "${PYTHON3}" -c "${zip_writer}" "${output}" "Zoddle 32.exe" README.TXT
    WORKING_DIRECTORY "${staging}" RESULT_VARIABLE result)
file(REMOVE_RECURSE "${staging}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not write ${output}")
endif()
message(STATUS "Windows package: ${output}")
