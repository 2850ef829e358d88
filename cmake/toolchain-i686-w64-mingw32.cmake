# Cross-building the 32-bit Windows executable with Debian's mingw-w64. The -posix compilers
# carry std::thread and std::mutex; the -win32 ones do not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MINNOW_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINNOW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINNOW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINNOW_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINNOW_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINNOW_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries cross-built by scripts/setup (libpng, GoogleTest) live under this prefix.
set(MINNOW_WIN32_PREFIX "" CACHE PATH "Prefix of the cross-built libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${MINNOW_MINGW_TRIPLE} ${MINNOW_WIN32_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine.
find_program(MINNOW_WINE wine)
if(MINNOW_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MINNOW_WINE})
endif()
