; FLOOR file: the least a DOS program can do to find an end-of-file mark in a list: 8 passes
; over the whole file, each reading it in 4 KiB blocks from its start and looking through each
; block with the processor's scan. Prints the BIOS ticks of all 8 passes (18.2 a second), from the
; edge of a tick on, and how many marks it met in one pass.
        org     100h

passes          equ     8
block_bytes     equ     4096

        mov     si, 81h                 ; the file's name: the command line, blanks left out
        mov     di, file_name
        mov     cl, [80h]
        xor     ch, ch
copy_name:
        jcxz    name_copied
        dec     cx
        lodsb
        cmp     al, ' '
        je      copy_name
        cmp     al, 13
        je      name_copied
        stosb
        jmp     copy_name
name_copied:
        mov     byte [di], 0
        mov     ax, 3D00h               ; open for reading
        mov     dx, file_name
        int     21h
        jc      failed
        mov     [handle], ax

        call    await_tick
        mov     [start], ax
        mov     word [pass], passes
one_pass:
        mov     word [marks], 0
        mov     ax, 4200h               ; back to the start
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        int     21h
        jc      failed
one_block:
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, block_bytes
        mov     dx, block
        int     21h
        jc      failed
        test    ax, ax
        jz      pass_done
        mov     cx, ax
        mov     di, block
        mov     al, 26
        cld
scan:
        repne   scasb
        jne     one_block
        inc     word [marks]
        jcxz    one_block
        jmp     scan
pass_done:
        dec     word [pass]
        jnz     one_pass
        call    read_ticks
        sub     ax, [start]
        call    print_number
        mov     ax, [marks]
        call    print_number
        mov     ax, 4C00h
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

%include "ticks.inc"

handle:         dw      0
start:          dw      0
pass:           dw      0
marks:          dw      0
file_name:      times 128 db 0
block:
