; Prints what a program must leave on the machine as it found it, one item a line: the current
; drive ("drive C"), then the current directory of every drive that DOS has ("C:\GAME"), DOS's
; own Ctrl-C check ("check 01" for BREAK ON) and the BIOS's break byte at 0040:0071, whose bit 7
; the BIOS sets on Ctrl-Break ("bios 80"). Run before and after a program, it shows what the
; program left changed.
        org     100h

        mov     dx, drive_text
        call    print_text
        mov     ah, 19h
        int     21h
        add     al, 'A'
        mov     dl, al
        call    print_char
        call    print_line_end
        xor     bx, bx                  ; drive 0, A:
next_drive:
        mov     dl, bl
        inc     dl                      ; 47h counts from 1 for A:
        mov     si, directory
        mov     ah, 47h
        int     21h
        jc      no_drive
        mov     dl, bl
        add     dl, 'A'
        call    print_char
        mov     dx, root_text
        call    print_text
        mov     dx, directory
        call    print_text
        call    print_line_end
no_drive:
        inc     bx
        cmp     bx, 26
        jb      next_drive
        mov     dx, check_text
        call    print_text
        mov     ax, 3300h
        int     21h
        mov     al, dl
        call    print_byte
        call    print_line_end
        mov     dx, bios_text
        call    print_text
        push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     al, [71h]
        pop     ds
        call    print_byte
        call    print_line_end
        mov     ax, 4C00h
        int     21h

; Prints the text at DX up to its zero byte.
print_text:
        mov     si, dx
.next:
        lodsb
        test    al, al
        jz      .done
        mov     dl, al
        call    print_char
        jmp     .next
.done:
        ret

%include "hex_printer.inc"

drive_text      db      'drive ', 0
root_text       db      ':\', 0
check_text      db      'check ', 0
bios_text       db      'bios ', 0
directory       times 65 db 0
