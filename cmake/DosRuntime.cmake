# What the language's run-time library would give the program elsewhere, for DOS: the start-up
# code, the heap, the memory functions, 64-bit division, the clock, the ends of the program and
# the record of the interrupt vectors taken over. Linked as objects, so that the start-up code
# is always there; the linker drops what nothing uses.

enable_language(ASM_NASM)

file(GLOB DOS_RUNTIME_SOURCES CONFIGURE_DEPENDS src/runtime/dos/*.cpp src/runtime/dos/*.asm)
add_library(quimbrel_dos_runtime OBJECT ${DOS_RUNTIME_SOURCES})
target_include_directories(quimbrel_dos_runtime PUBLIC src)
target_link_libraries(quimbrel_dos_runtime PRIVATE quimbrel_warnings)
# The memory functions are written as the loops they are; the compiler must not make them back
# into calls of themselves.
set_source_files_properties(src/runtime/dos/memory_functions.cpp PROPERTIES COMPILE_OPTIONS
                            -fno-builtin)
