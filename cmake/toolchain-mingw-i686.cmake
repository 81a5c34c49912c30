# 32-bit Windows programs with Debian's MinGW-w64 cross compilers. Built in CI so they keep
# compiling; not run, since 32-bit Wine would need i386 packages.
set(VELMORA_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)
