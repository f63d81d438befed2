; Makes Ctrl with Pause a Ctrl-Break, which DOSBox's own keyboard handler ignores. Loaded before
; the program under test, it stays resident with a hook of INT 15h AH=4Fh, the keyboard intercept
; that DOSBox's INT 9 calls with each scan code in AL. The Pause key sends E1 1D 45 E1 9D C5; with
; Ctrl held it does what the IBM BIOS does for Ctrl-Break: it empties the key buffer, puts a 0000h
; key in it, sets bit 7 of 0040:0071 and calls INT 1Bh. Those six scan codes are then taken out
; (carry clear), so that the BIOS does not also start its pause. Any other scan code, and Pause
; without Ctrl, goes on to the old handler. It also turns DOS's own Ctrl-C check on, as a batch
; file's BREAK ON does, which DOSBox's shell has no command for.
        org     100h

        jmp     install

BIOS_DATA       equ     40h
KEY_FLAGS       equ     17h             ; bit 2: a Ctrl key is down
BUFFER_HEAD     equ     1Ah
BUFFER_TAIL     equ     1Ch
BREAK_FLAG      equ     71h
BUFFER_START    equ     80h
BUFFER_END      equ     82h

old_int15       dd      0
swallow         db      0               ; scan codes of the break still to take out

int15:
        cmp     ah, 4Fh
        jne     chain
        cmp     byte [cs:swallow], 0
        jne     take_out
        cmp     al, 0E1h
        jne     chain
        push    ds
        push    ax
        mov     ax, BIOS_DATA
        mov     ds, ax
        test    byte [KEY_FLAGS], 04h
        pop     ax
        pop     ds
        jz      chain
        mov     byte [cs:swallow], 6
take_out:
        dec     byte [cs:swallow]
        cmp     al, 45h                 ; the make code of the first half: the break itself
        jne     taken
        call    do_break
taken:
        clc
        retf    2
chain:
        jmp     far [cs:old_int15]

do_break:
        push    ds
        push    ax
        push    bx
        mov     ax, BIOS_DATA
        mov     ds, ax
        mov     bx, [BUFFER_HEAD]       ; the buffer emptied
        mov     word [bx], 0            ; a 0000h key at its head
        add     bx, 2
        cmp     bx, [BUFFER_END]
        jb      advanced
        mov     bx, [BUFFER_START]
advanced:
        mov     [BUFFER_TAIL], bx
        or      byte [BREAK_FLAG], 80h
        int     1Bh
        pop     bx
        pop     ax
        pop     ds
        ret

install:
        mov     ax, 3301h               ; BREAK ON
        mov     dl, 1
        int     21h
        mov     ax, 3515h
        int     21h
        mov     [old_int15], bx
        mov     [old_int15 + 2], es
        mov     ax, 2515h
        mov     dx, int15
        int     21h
        mov     dx, install             ; keep everything up to here
        int     27h
