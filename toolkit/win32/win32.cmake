# The native 32-bit Windows build: the same tables and handlers over the raw Win32 API (user32 and gdi32:
# the classic controls, no common controls library), cross-built with cmake/mingw-i686.cmake. Included by the root CMakeLists.txt.
enable_language(RC)

add_library(zoddle_win32 STATIC
    toolkit/win32/accessibility.cpp
    toolkit/win32/activation.cpp
    toolkit/win32/application.cpp
    toolkit/win32/controls.cpp
    toolkit/win32/event_loop.cpp
    toolkit/win32/events.cpp
    toolkit/win32/native_window.cpp
    toolkit/win32/paste.cpp
    toolkit/win32/pictures.cpp
    toolkit/win32/toolkit.cpp)
# Only the W functions are used; the Windows headers stay lean and leave min and max alone.
target_compile_definitions(zoddle_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(zoddle_win32 PUBLIC zoddle_program zoddle_metafile gdi32 user32)

# The version record, the pictures and the manifest; every executable that opens windows carries them.
set(ZODDLE_WIN32_RESOURCES ${PROJECT_SOURCE_DIR}/toolkit/win32/zoddle.rc)
include(cmake/pictures.cmake)
zoddle_read_pictures(zoddle_pictures)
set(zoddle_resource_files toolkit/win32/zoddle.manifest toolkit/pictures.def assets/fonts/sserife.fon assets/fonts/marlett.ttf
    ${zoddle_pictures_windows_files})
list(TRANSFORM zoddle_resource_files PREPEND ${PROJECT_SOURCE_DIR}/)
set_source_files_properties(${ZODDLE_WIN32_RESOURCES} PROPERTIES OBJECT_DEPENDS "${zoddle_resource_files}")

add_executable(zoddle WIN32 app/main.cpp toolkit/win32/lean_runtime.cpp ${ZODDLE_WIN32_RESOURCES})
set_target_properties(zoddle PROPERTIES OUTPUT_NAME "Zoddle 32")
target_link_libraries(zoddle PRIVATE zoddle_win32)
# The release builds ship without symbols.
target_link_options(zoddle PRIVATE $<$<CONFIG:MinSizeRel,Release>:-s>)
# The same sources make the same program, byte for byte, wherever and whenever they are built: no link
# time in the PE header, and no source or build folder in the program.
string(APPEND CMAKE_CXX_FLAGS " -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
target_link_options(zoddle PRIVATE -Wl,--no-insert-timestamp)
# Sections laid out in the file on the same 4 KB pages as in memory: a loader can then map the code and
# data straight from the file, shared, where with the default 512-byte alignment Wine copies every
# section into the process's own memory (about 300 kB of it for this program).
target_link_options(zoddle PRIVATE -Wl,--file-alignment,4096)
# What is used only after start-up in sections of its own, so that starting maps in fewer pages (see the
# script).
set(zoddle_start_layout ${PROJECT_SOURCE_DIR}/toolkit/win32/start_layout.ld)
target_link_options(zoddle PRIVATE "-Wl,-T,${zoddle_start_layout}")
set_property(TARGET zoddle APPEND PROPERTY LINK_DEPENDS ${zoddle_start_layout})
