; Prints the interrupt vector table, one vector a line as segment:offset in hex, from 00h to
; FFh: run before and after a program, it shows every vector that the program left changed.
        org     100h

        xor     ax, ax
        mov     ds, ax
        xor     si, si
        mov     cx, 256
vector:
        lodsw                           ; the offset
        mov     bx, ax
        lodsw                           ; the segment
        call    print_word
        mov     dl, ':'
        call    print_char
        mov     ax, bx
        call    print_word
        call    print_line_end
        loop    vector
        mov     ax, 4C00h
        int     21h

%include "hex_printer.inc"
