; Makes one DOS call meet a failing device on drive C:, as a real DOS does: loaded before the
; program under test, it stays resident with a hook of INT 21h, and the first call of the function
; named on its command line asks INT 24h about the device, then fails with the error named there
; whatever the handler answered. The command line is three hexadecimal bytes: the function (AH),
; the device's error code (DI), and the error the call then gives, e.g. "40 00 53": a write on a
; write-protected disk, failed with 83 as MS-DOS fails it after "fail"; "40 00 06": the same, with
; the call's own error as FreeDOS gives it. Every later call goes on to DOS.
        org     100h

        jmp     install

DRIVE_C         equ     2
; AH for INT 24h: a disk (bit 7 clear), a write (bit 0) in its data area (bits 1 and 2), with
; fail, retry and ignore allowed (bits 3 to 5).
DISK_WRITE_QUESTION     equ     3Fh

old_int21       dd      0
armed           db      1
function        db      0
device_code     db      0
error           db      0
device_header   times 18 db 0           ; the failing device's header, which BP:SI points at

int21:
        cmp     byte [cs:armed], 0
        je      chain
        cmp     ah, [cs:function]
        je      fail
chain:
        jmp     far [cs:old_int21]
fail:
        mov     byte [cs:armed], 0
        push    bp
        push    si
        push    di
        mov     al, [cs:device_code]
        xor     ah, ah
        mov     di, ax
        mov     ah, DISK_WRITE_QUESTION
        mov     al, DRIVE_C
        mov     bp, cs
        mov     si, device_header
        int     24h
        pop     di
        pop     si
        pop     bp
        xor     ah, ah
        mov     al, [cs:error]
        stc
        retf    2

; Reads two hexadecimal digits at SI into AL and steps SI past them and the blank behind.
parse_byte:
        call    parse_digit
        shl     al, 4
        mov     ah, al
        call    parse_digit
        or      al, ah
        inc     si
        ret
parse_digit:
        lodsb
        sub     al, '0'
        cmp     al, 9
        jbe     .done
        sub     al, 'A' - '0' - 10
.done:
        ret

install:
        mov     si, 82h
        call    parse_byte
        mov     [function], al
        call    parse_byte
        mov     [device_code], al
        call    parse_byte
        mov     [error], al
        mov     ax, 3521h
        int     21h
        mov     [old_int21], bx
        mov     [old_int21 + 2], es
        mov     ax, 2521h
        mov     dx, int21
        int     21h
        mov     dx, install             ; keep everything up to here
        int     27h
