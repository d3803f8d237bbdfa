# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686). The -posix compilers carry
# std::thread and std::mutex; everything is linked statically, so the executable needs only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZODDLE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZODDLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZODDLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZODDLE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZODDLE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or libwinpthread DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in the build's own prefix (see scripts/wine.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine.sh exec)
