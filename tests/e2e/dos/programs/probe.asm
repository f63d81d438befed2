; Asks DOS for a lock (INT 21h AH=5Ch) and a commit (AH=68h) on an open file and prints what came
; back: "5C" or "68", then AX and the carry flag, one line each, e.g. "5C 0001 1" (carry set,
; error 1: no such function).
        org     100h

        mov     ah, 3Ch                 ; create PROBE.TMP
        xor     cx, cx
        mov     dx, file_name
        int     21h
        jc      failed
        mov     [handle], ax
        mov     ax, 5C00h               ; lock one byte at offset 0
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        xor     si, si
        mov     di, 1
        int     21h
        mov     bl, 5Ch
        call    report
        mov     ax, 6800h               ; AL 0: AX stays 6800h where the call succeeds
        mov     bx, [handle]
        int     21h
        mov     bl, 68h
        call    report
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     ax, 4C00h
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

; Prints BL, AX and the carry flag as it came from the call.
report:
        pushf
        push    ax
        mov     al, bl
        call    print_byte
        call    print_blank
        pop     ax
        push    ax
        mov     al, ah
        call    print_byte
        pop     ax
        call    print_byte
        call    print_blank
        popf
        mov     dl, '0'
        adc     dl, 0
        call    print_char
        jmp     print_line_end

%include "hex_printer.inc"

file_name db    'PROBE.TMP', 0
handle  dw      0
