# The Debian packages: `cpack -G DEB` in a build folder (scripts/package does it all) makes, from
# what `cmake --install` puts under /usr, one package of each install component:
#   velmora-list_<version>-<release>_<arch>.deb  component "cli": the command-line tool alone,
#                                                no Qt;
#   velmora_<version>-<release>_<arch>.deb       component "gui": the window, its profile module
#                                                (velmora-list reads saved profiles with it), and
#                                                its desktop files; it needs velmora-list of the
#                                                same version.
# VELMORA_PACKAGE_RELEASE and VELMORA_PACKAGE_MAINTAINER come from packaging/CMakeLists.txt.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Kestrune)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(VELMORA_BUILD_GUI)
    list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMORA_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMORA_HOMEPAGE})
# Both packages come from one source, whose name Debian's tools group them by.
set(CPACK_DEBIAN_PACKAGE_SOURCE velmora)
# Depends is worked out by dpkg-shlibdeps from the libraries each package's files really link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Debian wants the lines of a long description shorter than 80 characters; the first line is
# the summary.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME velmora-list)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "list of a static web site's page URLs from its local folder
For people who keep a web site as a folder of static pages: velmora-list
walks the folder tree, picks every page file (extension htm by default),
turns each path into its address on the live site and writes the URLs, one
a line, into a list file inside the folder: plain text or sitemaps.org XML.

This package holds the command-line tool alone, for scripts; it needs no
graphical toolkit. The window, which keeps named profiles that velmora-list
can run too, is in the package velmora.")

# libidn2 is loaded only for an international host name and zlib only for a .gz list, so
# dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "libidn2-0 (>= 2.0), zlib1g (>= 1:1.1.4)")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION web)
set(CPACK_DEBIAN_GUI_DESCRIPTION
    "window for listing a static web site's page URLs
For people who keep a web site as a folder of static pages: the window
walks the folder tree, picks every page file, turns each path into its
address on the live site and writes the URLs into a list file inside the
folder. Its texts are in Russian.

It keeps named profiles of the folder, the page extension, the site URL and
the list file name; the command-line tool velmora-list, from the package of
that name, runs them as well.")
# "velmora-list (= <version>-<release>)": the window's profile module is read by velmora-list
# of its own version only.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_GUI_DEPENDS cli)

# CPack strips the programs but leaves the compiler's .comment section, which Debian's own
# packages drop; it goes before the files are packed.
find_program(VELMORA_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
set(CPACK_VELMORA_OBJCOPY ${VELMORA_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/drop_comment_sections.cmake)

include(CPack)
