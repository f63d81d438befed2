# The Windows platform, cross-built with mingw-w64 (cmake/toolchains/mingw-w64-x86_64.cmake): the
# Windows console and the Win32 file calls, on the compiler's runtimes linked in, shipped as a zip.
# Its tests run under wine: the unit tests in this build, the exe's end-to-end tests by a build
# for this machine (tests/e2e/windows, the windows-e2e preset).

# The Debian packages that build it, that its tests are built with, and that its tests run with,
# one line each, which scripts/run-tests and scripts/check-code read (scripts/lib/platforms.sh).
# The cross compiler, posix threads:
set(QUIMBREL_PLATFORM_BUILD_PACKAGES g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix)
# The test framework's sources:
set(QUIMBREL_PLATFORM_TEST_LIBRARY_PACKAGES googletest)
# Runs the exe and its tests; the window test's display and keys:
set(QUIMBREL_PLATFORM_TEST_TOOL_PACKAGES wine64 xvfb xdotool)

# Its sources: the platform's own folders.
quimbrel_add_sources(quimbrel_console src/console/windows/*.cpp)
quimbrel_add_sources(quimbrel_installer src/installer/windows/*.cpp)

# The benchmark drives the program in a pseudo-terminal, which only a POSIX build has; the unit
# tests are built beside the program.
set(QUIMBREL_PLATFORM_RUNS_BENCH OFF)
set(QUIMBREL_PLATFORM_BUILDS_TESTS ON)

# The test framework built from its sources with this build's compiler, as no Windows build of it
# is installed. Its own warnings are not ours to fix.
macro(quimbrel_find_test_libraries)
  set(QUIMBREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
  if(EXISTS ${QUIMBREL_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${QUIMBREL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    list(APPEND QUIMBREL_MISSING_TEST_LIBRARIES
      "GoogleTest's sources (googletest, in ${QUIMBREL_GOOGLETEST_SOURCE})")
  endif()
endmacro()

# Its test targets: unit_tests (the portable rules and tests/unit/windows) as one run of the whole
# program under wine (CMAKE_CROSSCOMPILING_EMULATOR), in the build's own wine prefix, since a wine
# start per test would take longer than the tests; scripts/run-tests makes the prefix and keeps its
# wine server running. And console_reader, the window test's reader of the console's cells, run
# under wine by the window test of a build for this machine.
function(quimbrel_add_platform_tests)
  add_test(NAME unit_tests COMMAND unit_tests --gtest_brief=1)
  # Wine's drive Z: is the host's root, so the host's /tmp is a scratch place on a second drive.
  set(WINE_TEST_ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    "QUIMBREL_SECOND_DRIVE_SCRATCH=Z:\\tmp")
  set_tests_properties(unit_tests PROPERTIES TIMEOUT 300 LABELS wine
    ENVIRONMENT "${WINE_TEST_ENVIRONMENT}")
  add_executable(console_reader e2e/windows/window/reader/console_reader.cpp)
  target_link_options(console_reader PRIVATE -municode)
  target_link_libraries(console_reader PRIVATE quimbrel_warnings)
endfunction()

# Its link and packaging: the exe as users download it, stripped (the windows-debug preset keeps the
# debug information), and a zip with it, a short README.txt and the copyright file, both with the
# CR LF line ends that every Windows editor shows as lines.
target_link_options(quimbrel-install PRIVATE $<$<CONFIG:Release>:-s>)

set(QUIMBREL_WINDOWS_DOCS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows)
foreach(text README.txt copyright.txt)
  configure_file(${QUIMBREL_WINDOWS_DOCS_DIR}/${text} ${CMAKE_CURRENT_BINARY_DIR}/${text}
                 @ONLY NEWLINE_STYLE CRLF)
endforeach()

install(TARGETS quimbrel-install RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/copyright.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quimbrel-install)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x64)
# Unpacked, the three files land in a folder of the package's name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

include(CPack)
