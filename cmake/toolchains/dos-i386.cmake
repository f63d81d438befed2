# Building for DOS on a 386 or later with Debian's clang: 16-bit real-mode code (with the 386's
# operand prefixes), linked by GNU ld into a small-model .EXE: code in one 64 KiB segment; data,
# heap and stack in another. The program brings its own small runtime (src/runtime/dos); the C++
# library is used from its headers alone, which needs C++20 (std::string is then instantiated
# where it is used rather than taken from the library).

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(QUIMBREL_PLATFORM dos)  # the recipe cmake/platforms/dos.cmake

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_NASM_COMPILER nasm)
set(CMAKE_ASM_NASM_OBJECT_FORMAT elf32)

# Nothing links without the program's own runtime, so the compiler is checked by compiling only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The host's C++ headers serve the 16-bit target: Debian has no i386 multilib here, and glibc's
# headers only ask for a stub list of their own (an empty one in cmake/dos/include).
file(GLOB QUIMBREL_GXX_HEADERS LIST_DIRECTORIES true /usr/include/c++/*)
list(SORT QUIMBREL_GXX_HEADERS COMPARE NATURAL ORDER DESCENDING)
list(GET QUIMBREL_GXX_HEADERS 0 QUIMBREL_GXX_HEADERS)
get_filename_component(QUIMBREL_GXX_VERSION ${QUIMBREL_GXX_HEADERS} NAME)
set(QUIMBREL_DOS_SYSTEM_HEADERS
    -isystem ${QUIMBREL_GXX_HEADERS}
    -isystem ${CMAKE_CURRENT_LIST_DIR}/../dos/include
    -isystem /usr/include/x86_64-linux-gnu/c++/${QUIMBREL_GXX_VERSION}
    -isystem /usr/include/x86_64-linux-gnu)
string(JOIN " " QUIMBREL_DOS_SYSTEM_HEADERS ${QUIMBREL_DOS_SYSTEM_HEADERS})

# No exceptions and no run-time type information; every function and object in a section of its
# own, for the linker to drop what nothing uses. The program computes nothing in floating point,
# which a 386 without a 387 could not run.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -fno-pic -fno-exceptions -fno-rtti -fno-threadsafe-statics \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector -ffunction-sections \
-fdata-sections ${QUIMBREL_DOS_SYSTEM_HEADERS}")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -fuse-ld=bfd")
