# Install rules and the Debian package of the installer.

include(GNUInstallDirs)

# A game operator copies the release binary onto machines of any x86-64 Linux flavour, so the
# shipped build carries its C and C++ runtimes inside and no symbols. The Debian package carries the
# same build rather than a dynamic one: it then installs on any dpkg-based release without
# dependencies, and the program starts in less than half the time; cmake/debian/lintian-overrides
# tells lintian so. Only the installer is linked this way: the tests keep their dynamic link.
option(QUIMBREL_STATIC "Link quimbrel-install fully statically and stripped" OFF)
if(QUIMBREL_STATIC)
  target_link_options(quimbrel-install PRIVATE -static -s)
  # The linker keeps the compilers' version strings, which the program never reads.
  add_custom_command(TARGET quimbrel-install POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:quimbrel-install>
    VERBATIM)
endif()

install(TARGETS quimbrel-install RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian ships manual pages and changelogs compressed with gzip at its highest level, without a
# name or time stamp in the header, so that the package is the same from one build to the next.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(add_gzipped_file target source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh ${GZIP_EXECUTABLE} ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

set(QUIMBREL_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/quimbrel-install.1.gz)
add_gzipped_file(quimbrel_man_page ${CMAKE_CURRENT_SOURCE_DIR}/docs/quimbrel-install.1
                 ${QUIMBREL_MAN_PAGE})
install(FILES ${QUIMBREL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog's newest entry names the version being built; a version raised without an entry
# stops the configure step rather than shipping a package whose changelog lags behind.
set(QUIMBREL_DEBIAN_DIR ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian)
file(STRINGS ${QUIMBREL_DEBIAN_DIR}/changelog QUIMBREL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT QUIMBREL_CHANGELOG_TOP MATCHES "^quimbrel-install \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog has no entry for version ${PROJECT_VERSION} at the "
                      "top: add one")
endif()
set(QUIMBREL_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_gzipped_file(quimbrel_changelog ${QUIMBREL_DEBIAN_DIR}/changelog ${QUIMBREL_CHANGELOG})
install(FILES ${QUIMBREL_CHANGELOG} ${QUIMBREL_DEBIAN_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(QUIMBREL_STATIC)
  install(FILES ${QUIMBREL_DEBIAN_DIR}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quimbrel-install)
endif()

set(QUIMBREL_PACKAGE_MAINTAINER "quimbrel-install maintainers <quimbrel-install@example.org>"
    CACHE STRING "Maintainer field of the Debian package: a name and an address in angle brackets")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quimbrel-install)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text installer for The Quimbrel game add-on")
# One line of the control file's description for each line here, each under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "quimbrel-install registers The Quimbrel, an add-on module of the game VURN,"
  "with the game. It runs full-screen in a text terminal of 80 columns by 25"
  "rows, asks for the game's directory and the module's directory, and appends"
  "the module's two-line entry to the game's module list 3RDPARTY.DAT."
  "It never removes entries: its Uninstall choice shows how to delete the entry"
  "by hand with a text editor.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIMBREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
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
