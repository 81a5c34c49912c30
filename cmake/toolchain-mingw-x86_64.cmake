# 64-bit Windows programs with Debian's MinGW-w64 cross compilers; the tested Windows build.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake
set(VELMORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMORA_MINGW_RUN_WITH_WINE ON)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)
