# Fails the build, naming the segment and its size, where the code or the data of INSTALL.EXE
# would not fit its 64 KiB segment; prints each segment's use and what is left. Run with
# -DNM=<nm> -DELF=<the linked ELF file>.

execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)

function(symbol_value name out)
  if(NOT symbols MATCHES "([0-9a-fA-F]+) [A-Za-z] ${name}\n")
    message(FATAL_ERROR "${ELF}: no symbol ${name}")
  endif()
  math(EXPR value "0x${CMAKE_MATCH_1}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

symbol_value(__text_size code)
symbol_value(__bss_end data_end)
symbol_value(__heap_end heap_end)
set(segment 65536)
math(EXPR stack "0xFFF0 - ${heap_end}")
math(EXPR code_free "${segment} - ${code}")
math(EXPR data_free "${heap_end} - ${data_end}")

if(code GREATER segment)
  message(FATAL_ERROR "INSTALL.EXE: the code segment holds ${code} bytes, "
                      "more than the ${segment} a segment can")
endif()
if(data_end GREATER heap_end)
  message(FATAL_ERROR "INSTALL.EXE: the data segment's data takes ${data_end} bytes, "
                      "more than the ${heap_end} left beside the ${stack}-byte stack")
endif()
message(STATUS "INSTALL.EXE: code ${code} bytes, ${code_free} free; data ${data_end} bytes, "
               "heap ${data_free} bytes, stack ${stack} bytes")
