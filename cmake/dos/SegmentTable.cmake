# What the code, the data, the heap and the stack of INSTALL.EXE take of its two 64 KiB segments,
# read from the linked symbols (the linker script checks that each part fits), as a table: written
# to the file TABLE and shown. Run with -DNM=<nm> -DELF=<the linked ELF file> -DTABLE=<the file>.

execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)

function(read_symbol name out)
  if(NOT symbols MATCHES "([0-9a-fA-F]+) [A-Za-z] ${name}\n")
    message(FATAL_ERROR "${ELF}: no symbol ${name}")
  endif()
  math(EXPR value "0x${CMAKE_MATCH_1}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

read_symbol(__segment_size segment)
read_symbol(__text_size code)
read_symbol(__data_image_size image)
read_symbol(__bss_start bss_start)
read_symbol(__bss_end bss_end)
read_symbol(__heap_end heap_end)
read_symbol(__stack_size stack)
math(EXPR code_free "${segment} - ${code}")
math(EXPR zeroed "${bss_end} - ${bss_start}")
math(EXPR heap "${heap_end} - ${bss_end}")

string(JOIN "\n" table
  "| DOS segment | Part | Bytes |"
  "|---|---|---:|"
  "| code | code | ${code} |"
  "| code | free | ${code_free} |"
  "| data | initialised data and constants | ${image} |"
  "| data | zeroed data | ${zeroed} |"
  "| data | heap (free at start) | ${heap} |"
  "| data | stack | ${stack} |"
  "")
file(WRITE ${TABLE} "${table}")
message(STATUS "INSTALL.EXE's segments:\n${table}")
