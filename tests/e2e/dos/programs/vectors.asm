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
        mov     dl, 13
        call    print_char
        mov     dl, 10
        call    print_char
        loop    vector
        mov     ax, 4C00h
        int     21h

print_word:
        push    ax
        mov     al, ah
        call    print_byte
        pop     ax
print_byte:
        push    ax
        shr     al, 4
        call    print_digit
        pop     ax
        and     al, 0Fh
print_digit:
        mov     dl, al
        add     dl, '0'
        cmp     dl, '9'
        jbe     print_char
        add     dl, 'A' - '9' - 1
print_char:
        push    ax
        mov     ah, 02h
        int     21h
        pop     ax
        ret
