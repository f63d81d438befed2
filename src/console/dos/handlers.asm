; The console's interrupt handlers of the DOS build, in assembly because they run with whatever
; stack and data segment were in force: each first reaches the program's data through the segment
; that the start-up code kept in the code segment, and changes nothing but what it must.

bits 16

extern DosDataSegment, _Exit
extern g_break_byte_offset, g_end_hold_depth, g_end_demand_held, g_end_demand_exit_code
global BreakKeyEntry, EndDemandEntry

BIOS_DATA_SEGMENT       equ     0x0040
BIOS_BREAK_BYTE         equ     0x71    ; bit 7: Ctrl-Break was pressed
BIOS_BREAK_BIT          equ     0x80

section .text.dos_handlers progbits alloc exec nowrite align=16

; INT 1Bh, from the keyboard's interrupt on Ctrl-Break: the break flag is set, and the BIOS's own
; mark of the break cleared, which some DOS kernels take for a break of their own and answer
; with a second one once the program has ended.
BreakKeyEntry:
        push    ds
        push    bx
        mov     bx, [cs:DosDataSegment]
        mov     ds, bx
        mov     bx, [g_break_byte_offset]
        test    bx, bx
        jz      .done
        mov     byte [bx], 1
        mov     bx, BIOS_DATA_SEGMENT
        mov     ds, bx
        and     byte [BIOS_BREAK_BYTE], ~BIOS_BREAK_BIT & 0xFF
.done:
        pop     bx
        pop     ds
        iret

; INT 23h, DOS's Ctrl-C, raised inside one of its calls on the program's own stack. While a
; change to a file is under way the demand waits for its end, and DOS repeats the call it was
; in; otherwise the program ends at once, the vectors given back.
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
        push    dword [g_end_demand_exit_code]
        call    dword _Exit
