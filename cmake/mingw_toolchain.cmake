# Shared part of the MinGW-w64 toolchain files (toolchain-mingw-x86_64.cmake,
# toolchain-mingw-i686.cmake): the including file sets VELMORA_MINGW_TRIPLET first.
#
# The -posix compilers are named on purpose: Debian's plain x86_64-w64-mingw32-g++ is the
# win32-threads variant, which has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)  # Windows 7

set(CMAKE_C_COMPILER ${VELMORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: each .exe runs on a bare Windows with no MinGW DLLs beside it (zlib too).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# Tests run as Windows programs under Wine (64-bit only: 32-bit Wine needs i386 packages).
# scripts/test-windows gives Wine a prefix of its own.
#
# Debian's 64-bit Wine has no preloader to reserve the fixed addresses Windows programs expect
# before the loader's own heap is placed; with the heap start randomized over a gigabyte after
# the loader, about one start in 3,000 finds it over the shared user data page at 0x7ffe0000 and
# exits 1 with no output ("failed to map the shared user data"). Without address randomization
# (setarch -R, inherited by the processes Wine starts) the heap starts right after the loader.
if(VELMORA_MINGW_RUN_WITH_WINE)
    find_program(VELMORA_WINE NAMES wine REQUIRED)
    find_program(VELMORA_SETARCH NAMES setarch REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_SETARCH} -R ${VELMORA_WINE})
endif()
