; The interrupt handlers of the DOS build, in assembly because they run with whatever stack and
; data segment were in force: each first reaches the program's data through the segment that
; the start-up code kept in the code segment, and changes nothing but what it must.

bits 16

extern DosDataSegment, _Exit
extern g_break_byte, g_end_hold_depth, g_end_demand_held, g_device_error_code
global BreakKeyEntry, EndDemandEntry, DeviceQuestionEntry

section .text.dos_handlers progbits alloc exec nowrite align=16

; INT 1Bh, from the keyboard's interrupt on Ctrl-Break: the break flag is set, nothing else.
BreakKeyEntry:
        push    ds
        push    bx
        mov     bx, [cs:DosDataSegment]
        mov     ds, bx
        mov     bx, [g_break_byte]
        test    bx, bx
        jz      .done
        mov     byte [bx], 1
.done:
        pop     bx
        pop     ds
        iret

; INT 23h, DOS's Ctrl-C, raised inside one of its calls on the program's own stack. While a
; change to a file is under way the demand waits for its end, and DOS repeats the call it was
; in; otherwise the program ends at once with 255, the vectors given back.
EndDemandEntry:
        push    ds
        push    ax
        mov     ax, [cs:DosDataSegment]
        mov     ds, ax
        cmp     byte [g_end_hold_depth], 0
        je      .end
        mov     byte [g_end_demand_held], 1
        pop     ax
        pop     ds
        iret
.end:
        mov     es, ax
        cld
        push    dword 255
        call    dword _Exit

; INT 24h, DOS's question about a failing device, on DOS's own stack: never asked. The device's
; error code (the low byte of DI) is kept for the failed call to report, and the call fails.
DeviceQuestionEntry:
        push    ds
        push    di
        mov     di, [cs:DosDataSegment]
        mov     ds, di
        pop     di
        push    ax
        mov     ax, di
        mov     [g_device_error_code], al
        pop     ax
        pop     ds
        mov     al, 3
        iret
