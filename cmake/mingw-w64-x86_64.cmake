# Cross-compilation for 64-bit Windows with Debian's mingw-w64 (POSIX threads variant).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_quarvo_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_quarvo_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_quarvo_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_quarvo_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_quarvo_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
