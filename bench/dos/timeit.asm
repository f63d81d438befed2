; TIMEIT keys: puts the keys of its command line into the BIOS's key buffer ('~' stands for Enter,
; blanks are left out; at most 15 keys), runs C:\INSTALL.EXE, and prints how long that took in
; BIOS ticks (18.2 a second), from the edge of a tick on. The keys drive the installer as an
; operator's would, without waiting for anyone.
        org     100h

        mov     sp, stack_top
        mov     bx, (program_end - $$ + 100h + 15) / 16
        mov     ah, 4Ah                 ; keep only this program's memory, for the child's
        int     21h
        jc      failed

        mov     si, 81h
        mov     dl, [80h]
        xor     dh, dh
next_key:
        test    dx, dx
        jz      keys_stored
        dec     dx
        lodsb
        cmp     al, ' '
        je      next_key
        cmp     al, '~'
        jne     store_key
        mov     al, 13
store_key:
        mov     cl, al
        xor     ch, ch
        mov     ah, 05h
        int     16h
        jmp     next_key
keys_stored:

        call    await_tick
        mov     [start], ax
        mov     [start + 2], dx
        mov     [block_tail + 2], cs
        mov     [block_fcb1 + 2], cs
        mov     [block_fcb2 + 2], cs
        mov     dx, program
        mov     bx, block
        mov     ax, 4B00h
        int     21h
        mov     bx, cs                  ; an EXEC keeps no register but CS and IP
        mov     ds, bx
        mov     es, bx
        cli
        mov     ss, bx
        mov     sp, stack_top
        sti
        jc      failed
        call    read_ticks
        sub     ax, [start]
        sbb     dx, [start + 2]
        call    print_number
        mov     ax, 4C00h
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

%include "ticks.inc"

program:        db      'C:\INSTALL.EXE', 0
empty_tail:     db      0, 13
fcb:            times 16 db 0
block:                                  ; the EXEC parameter block
                dw      0               ; the environment: a copy of this one
block_tail:     dw      empty_tail, 0
block_fcb1:     dw      fcb, 0
block_fcb2:     dw      fcb, 0
start:          dd      0
                times 256 db 0
stack_top:
program_end:
