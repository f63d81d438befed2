# The DOS platform, cross-built with clang -m16 (cmake/toolchains/dos-i386.cmake) for a 386 or
# later: the PC's text screen and BIOS keys, DOS's files through INT 21h, on a runtime of the
# program's own, linked into a small-model .EXE and shipped as a zip. Its tests run on this
# machine: the pure parts in a build for this machine (tests/unit/dos), INSTALL.EXE in DOSBox by
# the dos-e2e preset (tests/e2e/dos).

# The Debian packages that build it, that its tests are built with, and that its tests run with,
# one line each, which scripts/run-tests and scripts/check-code read (scripts/lib/platforms.sh).
# The compiler, the assembler, the linker; g++'s C++ headers:
set(QUIMBREL_PLATFORM_BUILD_PACKAGES clang nasm binutils g++)
# The end-to-end tests' reader of DOSBox's screen captures:
set(QUIMBREL_PLATFORM_TEST_LIBRARY_PACKAGES libpng-dev)
# The end-to-end tests' emulator, display and keys:
set(QUIMBREL_PLATFORM_TEST_TOOL_PACKAGES dosbox xvfb xdotool)

enable_language(ASM_NASM)

# Its sources: the platform's own folders, C++ and assembly.
quimbrel_add_sources(quimbrel_console src/console/dos/*.cpp src/console/dos/*.asm)
quimbrel_add_sources(quimbrel_installer src/installer/dos/*.cpp)

# Its runtime, what the language's run-time library would give the program elsewhere: the start-up
# code, the heap, the memory functions, 64-bit division, the clock, the ends of the program and the
# record of the interrupt vectors taken over. Linked as objects, so that the start-up code is
# always there; the linker drops what nothing uses.
add_library(quimbrel_dos_runtime OBJECT)
quimbrel_add_sources(quimbrel_dos_runtime src/runtime/dos/*.cpp src/runtime/dos/*.asm)
target_include_directories(quimbrel_dos_runtime PUBLIC src)
target_link_libraries(quimbrel_dos_runtime PRIVATE quimbrel_warnings)
# The memory functions are written as the loops they are; the compiler must not make them back
# into calls of themselves.
set_source_files_properties(src/runtime/dos/memory_functions.cpp PROPERTIES COMPILE_OPTIONS
                            -fno-builtin)

# The benchmark drives the program in a pseudo-terminal, which only a POSIX build has; and this
# build has no test of its own to run (see above).
set(QUIMBREL_PLATFORM_RUNS_BENCH OFF)
set(QUIMBREL_PLATFORM_BUILDS_TESTS OFF)

# Its link and post-link steps: INSTALL.EXE, the name a DOS operator types first, linked as an ELF
# file by the linker script that lays out the small-model .EXE and checks that each part fits its
# 64 KiB segment (cmake/dos/exe.ld); then the table of the segments' use, read from the linked
# symbols, and the file's bytes taken out of the ELF file.
set(QUIMBREL_DOS_LINKER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos/exe.ld)
target_link_libraries(quimbrel-install PRIVATE quimbrel_dos_runtime)
target_link_options(quimbrel-install PRIVATE
  -Wl,-T,${QUIMBREL_DOS_LINKER_SCRIPT} -Wl,--gc-sections -Wl,--no-check-sections
  -Wl,-z,noexecstack -Wl,--build-id=none -Wl,-Map,${CMAKE_CURRENT_BINARY_DIR}/INSTALL.MAP)
set_target_properties(quimbrel-install PROPERTIES
  OUTPUT_NAME INSTALL SUFFIX .ELF LINK_DEPENDS ${QUIMBREL_DOS_LINKER_SCRIPT})

find_program(QUIMBREL_OBJCOPY NAMES objcopy REQUIRED)
find_program(QUIMBREL_NM NAMES nm REQUIRED)
add_custom_command(TARGET quimbrel-install POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DNM=${QUIMBREL_NM} -DELF=$<TARGET_FILE:quimbrel-install>
          -DTABLE=${CMAKE_CURRENT_BINARY_DIR}/SEGMENTS.md
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos/SegmentTable.cmake
  COMMAND ${QUIMBREL_OBJCOPY} -O binary -j .header -j .text -j .data
          $<TARGET_FILE:quimbrel-install> ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.EXE
  BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.EXE ${CMAKE_CURRENT_BINARY_DIR}/SEGMENTS.md
  COMMENT "INSTALL.EXE"
  VERBATIM)

# Its packaging: a zip of INSTALL.EXE, README.TXT and COPYING.TXT at its top, every name 8.3 and
# both texts with the CR LF line ends that DOS's editors show as lines.
set(QUIMBREL_DOS_DOCS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos)
foreach(text README.TXT COPYING.TXT)
  configure_file(${QUIMBREL_DOS_DOCS_DIR}/${text} ${CMAKE_CURRENT_BINARY_DIR}/${text}
                 @ONLY NEWLINE_STYLE CRLF)
endforeach()

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.EXE ${CMAKE_CURRENT_BINARY_DIR}/README.TXT
              ${CMAKE_CURRENT_BINARY_DIR}/COPYING.TXT
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quimbrel-install)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME dos)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

include(CPack)
