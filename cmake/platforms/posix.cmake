# The POSIX platform, the build for this machine: the ANSI terminal and the system's file calls,
# on the C and C++ runtimes of the system, shipped as a Debian package.

# The Debian packages that build it, that its tests are built with, and that its tests run with,
# one line each, which scripts/run-tests and scripts/check-code read (scripts/lib/platforms.sh).
# The compiler; pkg-config finds libvterm:
set(QUIMBREL_PLATFORM_BUILD_PACKAGES g++ pkg-config)
# The test framework; the terminal emulator that end-to-end tests read the screen with:
set(QUIMBREL_PLATFORM_TEST_LIBRARY_PACKAGES libgtest-dev libgmock-dev libvterm-dev)
# Fault injection, mounts and users for the file tests:
set(QUIMBREL_PLATFORM_TEST_TOOL_PACKAGES strace util-linux)

# Its sources: the platform's own folders.
quimbrel_add_sources(quimbrel_console src/console/posix/*.cpp)
quimbrel_add_sources(quimbrel_installer src/installer/posix/*.cpp)

# The benchmark drives the program in a pseudo-terminal, which this platform has; the tests are
# built beside the program.
set(QUIMBREL_PLATFORM_RUNS_BENCH ON)
set(QUIMBREL_PLATFORM_BUILDS_TESTS ON)

# Its tests are built with GoogleTest, and read the program's screen through libvterm.
macro(quimbrel_find_test_libraries)
  find_package(GTest QUIET)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  endif()
  if(NOT GTest_FOUND)
    list(APPEND QUIMBREL_MISSING_TEST_LIBRARIES "GoogleTest (libgtest-dev)")
  endif()
  if(NOT VTERM_FOUND)
    list(APPEND QUIMBREL_MISSING_TEST_LIBRARIES "libvterm (libvterm-dev, found through pkg-config)")
  endif()
endmacro()

# Its test targets, beside unit_tests (the portable rules and tests/unit/posix): e2e_tests, the
# built program in a pseudo-terminal, read through a terminal emulator library.
function(quimbrel_add_platform_tests)
  gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 30)

  file(GLOB E2E_TEST_SOURCES CONFIGURE_DEPENDS e2e/*.cpp support/*.cpp)
  add_executable(e2e_tests ${E2E_TEST_SOURCES})
  target_include_directories(e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(e2e_tests PRIVATE
    QUIMBREL_INSTALL_PATH="$<TARGET_FILE:quimbrel-install>")
  target_link_libraries(e2e_tests PRIVATE quimbrel_warnings PkgConfig::VTERM GTest::gtest_main util)
  add_dependencies(e2e_tests quimbrel-install)
  gtest_discover_tests(e2e_tests DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()

# Its link, post-link steps and packaging: the Debian package and the manual page.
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
