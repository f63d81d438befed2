# The DOS download: a zip of INSTALL.EXE, README.TXT and COPYING.TXT at its top, every name 8.3
# and both texts with the CR LF line ends that DOS's editors show as lines.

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
