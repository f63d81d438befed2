# The Windows exe as users download it: stripped (the windows-debug preset keeps the debug
# information), and a zip with it, a short README.txt and the copyright file, both with the CR LF
# line ends that every Windows editor shows as lines.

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
