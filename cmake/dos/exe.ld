/* The small-model .EXE: a 32-byte MZ header, then the code segment, then the initialised part
   of the data segment. Both segments count their offsets from 0, so the code's addresses are
   offsets from CS and the data's from DS = SS = ES. DOS loads the image at some segment L: the
   code runs at L:0000 and the data segment is L + __text_paragraphs. The header asks for the
   rest of a whole 64 KiB data segment beyond the image (bss, heap and stack), and no more. The
   limits are written here alone; the assertions at the end check them at every link, and the
   segment table (SegmentTable.cmake) reads them from the linked symbols. */

ENTRY(DosEntry)

__segment_size = 0x10000;            /* what a 16-bit offset reaches */
__stack_size = 8192;
__stack_top = __segment_size - 16;   /* SP at the start: the segment's last paragraph is left free */

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                /* "MZ" */
    SHORT(__file_size % 512)                     /* bytes in the last 512-byte page */
    SHORT((__file_size + 511) / 512)             /* pages, the last one counted */
    SHORT(0)                                     /* no relocations */
    SHORT(2)                                     /* header paragraphs */
    SHORT(__extra_paragraphs)                    /* the least memory beyond the image */
    SHORT(__extra_paragraphs)                    /* and the most */
    SHORT(__text_paragraphs)                     /* SS, from the load segment */
    SHORT(__stack_top)                           /* SP */
    SHORT(0)                                     /* checksum, unused */
    SHORT(DosEntry)                              /* IP */
    SHORT(0)                                     /* CS, from the load segment */
    SHORT(0x1C)                                  /* where relocations would stand */
    SHORT(0)                                     /* overlay number */
    LONG(0)
  }

  .text 0 : AT(32)
  {
    *(.text.dos_entry)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __text_size = SIZEOF(.text);
  __text_paragraphs = __text_size / 16;

  /* Offset 0 of the data segment is the null pointer: no object may stand there. */
  .data 0 : AT(32 + __text_size)
  {
    LONG(0) LONG(0) LONG(0) LONG(0)
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(16);
  }
  __data_image_size = SIZEOF(.data);
  __file_size = 32 + __text_size + __data_image_size;
  __extra_paragraphs = __segment_size / 16 - __data_image_size / 16;

  .bss (NOLOAD) : AT(32 + __text_size + __data_image_size)
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __heap_start = __bss_end;
  __heap_end = __stack_top - __stack_size;

  /DISCARD/ :
  {
    *(.comment) *(.note*) *(.eh_frame*) *(.gcc_except_table*) *(.fini_array*) *(.ctors) *(.dtors)
  }
}

ASSERT(__text_size <= __segment_size, "INSTALL.EXE: the code does not fit its 64 KiB segment")
ASSERT(__bss_end <= __heap_end,
       "INSTALL.EXE: the data segment's data leaves no room for the stack at its top")
