# The Windows package: velmora.exe, velmora-list.exe and a README for Windows users, as a ZIP
# and, where Debian's makensis is installed, as an installer that adds a Start-menu shortcut
# and removes everything it put in place when uninstalled.
#   cmake --build build-windows --target package

install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME "Velmora")
set(CPACK_PACKAGE_VENDOR "Kestrune")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmora: список страниц сайта")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Velmora")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_FILE_NAME "Velmora-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt)
set(CPACK_PACKAGE_EXECUTABLES "velmora" "Norvane")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The same bytes from the same sources: no build-time entries in the archive.
set(CPACK_ARCHIVE_THREADS 1)

set(CPACK_GENERATOR ZIP)
find_program(VELMORA_MAKENSIS makensis)
if(VELMORA_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLE ${VELMORA_MAKENSIS})
    set(CPACK_NSIS_DISPLAY_NAME "Velmora")
    set(CPACK_NSIS_PACKAGE_NAME "Velmora")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "velmora.exe")
    set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/src/gui/win32/icons/velmora.ico)
    set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/src/gui/win32/icons/velmora.ico)
    set(CPACK_NSIS_MENU_LINKS "velmora.exe" "Norvane")
    # Settings live under HKEY_CURRENT_USER\Software\Kestrune\Velmora and stay, as the user's
    # own data, when the program is removed.
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
        # A 64-bit installer for the 64-bit programs: it runs wherever they run (also under a
        # 64-bit-only Wine, which is how it is tested).
        set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    endif()
endif()
include(CPack)
