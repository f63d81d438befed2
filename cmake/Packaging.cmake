# Install rules and the Debian package of the installer.

include(GNUInstallDirs)

# A game operator copies the release binary onto machines of any x86-64 Linux flavour, so the
# shipped build carries its C and C++ runtimes inside and no symbols. Only the installer is linked
# this way: the tests keep their ordinary dynamic link.
option(QUIMBREL_STATIC "Link quimbrel-install fully statically and stripped" OFF)
if(QUIMBREL_STATIC)
  target_link_options(quimbrel-install PRIVATE -static -s)
endif()

install(TARGETS quimbrel-install RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian ships manual pages compressed with gzip at its highest level, without a name or time
# stamp in the header, so that the package is the same from one build to the next.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(QUIMBREL_MAN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/docs/quimbrel-install.1)
set(QUIMBREL_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/quimbrel-install.1.gz)
add_custom_command(
  OUTPUT ${QUIMBREL_MAN_PAGE}
  COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh ${GZIP_EXECUTABLE} ${QUIMBREL_MAN_SOURCE}
          ${QUIMBREL_MAN_PAGE}
  DEPENDS ${QUIMBREL_MAN_SOURCE}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(quimbrel_man_page ALL DEPENDS ${QUIMBREL_MAN_PAGE})
install(FILES ${QUIMBREL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(QUIMBREL_PACKAGE_MAINTAINER "quimbrel-install maintainers <quimbrel-install@example.org>"
    CACHE STRING "Maintainer field of the Debian package: a name and an address in angle brackets")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quimbrel-install)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text installer for The Quimbrel game add-on")
set(CPACK_PACKAGE_DESCRIPTION
    "quimbrel-install registers The Quimbrel, an add-on module of the game VURN, with the game. \
It runs full-screen in a text terminal of 80 columns by 25 rows, asks for the game's directory \
and the module's directory, and appends the module's two-line entry to the game's module list \
3RDPARTY.DAT. It never removes entries; its Uninstall choice shows how to delete the entry by \
hand with a text editor.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIMBREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The static build needs no shared library; a dynamic one would need whatever dpkg-shlibdeps finds.
if(QUIMBREL_STATIC)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

include(CPack)
