# INSTALL.EXE, the name a DOS operator types first: linked as an ELF file by the linker script
# that lays out the small-model .EXE (cmake/dos/exe.ld), its segments checked, then the file's
# bytes taken out of it.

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
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos/CheckSegments.cmake
  COMMAND ${QUIMBREL_OBJCOPY} -O binary -j .header -j .text -j .data
          $<TARGET_FILE:quimbrel-install> ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.EXE
  BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.EXE
  COMMENT "INSTALL.EXE"
  VERBATIM)
