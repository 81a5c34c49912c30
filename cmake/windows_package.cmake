# The Windows package: velmora.exe, velmora-list.exe, a README for Windows users and the
# licence, as a ZIP and, where Debian's makensis is installed, as an installer in Russian (as
# the programs are) that shows the licence, adds a Start-menu shortcut and removes everything
# it put in place when uninstalled.
#   cmake --build build-windows --target package

install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION .)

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
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_EXECUTABLES "velmora" "Norvane")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The same bytes from the same sources: no build-time entries in the archive.
set(CPACK_ARCHIVE_THREADS 1)

# CPack's stock installer script offers some fifty languages with English first and asks its
# own questions in English. The installer gets a copy that has Russian alone and asks them in
# Russian; CPack finds it by its name on CPACK_MODULE_PATH.
set(VELMORA_NSIS_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/nsis-template)

function(velmora_replace_in_nsis_script variable from to)
    string(FIND "${${variable}}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "CPack's NSIS template has no \"${from}\" any more: "
                            "update cmake/windows_package.cmake for this CMake version")
    endif()
    string(REPLACE "${from}" "${to}" script "${${variable}}")
    set(${variable} "${script}" PARENT_SCOPE)
endfunction()

function(velmora_write_russian_nsis_template)
    set(stock ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
    if(NOT EXISTS ${stock})
        set(stock ${CMAKE_ROOT}/Modules/NSIS.template.in)  # before CMake 3.17
    endif()
    file(READ ${stock} script)
    string(REGEX REPLACE "[ \t]*!insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n" "" script
                         "${script}")
    velmora_replace_in_nsis_script(script ";Languages\n"
                                   ";Languages\n\n  !insertmacro MUI_LANGUAGE \"Russian\"\n")
    velmora_replace_in_nsis_script(script "@CPACK_NSIS_PACKAGE_NAME@ is already installed."
                                   "Программа @CPACK_NSIS_PACKAGE_NAME@ уже установлена.")
    velmora_replace_in_nsis_script(script
        "Do you want to uninstall the old version before installing the new one?"
        "Удалить прежнюю версию, прежде чем ставить новую?")
    velmora_replace_in_nsis_script(script "\"Uninstall failed.\""
                                   "\"Не удалось удалить прежнюю версию.\"")
    velmora_replace_in_nsis_script(script "\"Set install registry entry: '$1' to '$0'\""
                                   "\"Запись в реестре: '$1' = '$0'\"")
    # The uninstaller's shortcut is named in Russian, as the rest of the Start menu's folder.
    velmora_replace_in_nsis_script(script "Uninstall.lnk" "Удалить Velmora.lnk")
    # The last page's box that starts the window says so in Russian.
    velmora_replace_in_nsis_script(script "@CPACK_NSIS_INSTALLER_MUI_FINISHPAGE_RUN_CODE@"
        "!define MUI_FINISHPAGE_RUN_TEXT \"Запустить Norvane\"\n@CPACK_NSIS_INSTALLER_MUI_FINISHPAGE_RUN_CODE@")
    file(WRITE ${VELMORA_NSIS_TEMPLATE_DIR}/NSIS.template.in "${script}")
endfunction()

velmora_write_russian_nsis_template()
set(CPACK_MODULE_PATH ${VELMORA_NSIS_TEMPLATE_DIR} ${CMAKE_MODULE_PATH})

set(CPACK_NSIS_DISPLAY_NAME "Velmora")
set(CPACK_NSIS_PACKAGE_NAME "Velmora")
set(CPACK_NSIS_INSTALLED_ICON_NAME "velmora.exe")
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/src/gui/win32/icons/velmora.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/src/gui/win32/icons/velmora.ico)
set(CPACK_NSIS_MENU_LINKS "velmora.exe" "Norvane")
# The programs sit in the installation folder itself, not in bin\: the shortcuts and the last
# page's «Запустить Norvane» start them from there.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN "velmora.exe")
# Settings live under HKEY_CURRENT_USER\Software\Kestrune\Velmora and stay, as the user's own
# data, when the program is removed.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A Unicode installer shows its Russian texts on every Windows; an ANSI one only where the
# system's code page is Cyrillic.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    # A 64-bit installer for the 64-bit programs: it runs wherever they run (also under a
    # 64-bit-only Wine, which is how it is tested).
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
else()
    set(CPACK_NSIS_DEFINES "Target x86-unicode")
endif()

set(CPACK_GENERATOR ZIP)
find_program(VELMORA_MAKENSIS makensis)
if(VELMORA_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLE ${VELMORA_MAKENSIS})
endif()
include(CPack)
