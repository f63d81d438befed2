; The one way the compiled code raises a software interrupt:
;   void RaiseInterrupt(std::uint32_t number, dos::Registers* registers)
; called as the compiler calls, with 32-bit pushes and return address. Every register of the
; structure is loaded, DS and ES among them, the carry is cleared, the interrupt raised, and every
; register and the flags stored back. BP, FS, GS and the caller's DS and ES are kept: some BIOSes
; destroy BP, and the compiled code relies on the segments. The interrupt's number is written into
; the INT instruction itself, as no form of INT takes it from a register.

bits 16

global RaiseInterrupt

; The fields of dos::Registers (interrupt.hpp), as offsets.
REGISTER_AX     equ     0
REGISTER_BX     equ     2
REGISTER_CX     equ     4
REGISTER_DX     equ     6
REGISTER_SI     equ     8
REGISTER_DI     equ     10
REGISTER_DS     equ     12
REGISTER_ES     equ     14
REGISTER_FLAGS  equ     16

; Where the arguments stand once the kept registers are pushed: 16 bytes of the 32-bit ones, 8 of
; the segments, 4 of the return address.
ARGUMENT_NUMBER         equ     28
ARGUMENT_REGISTERS      equ     32

section .text.raise_interrupt progbits alloc exec nowrite align=16

RaiseInterrupt:
        push    ebp
        push    ebx
        push    esi
        push    edi
        push    ds
        push    es
        push    fs
        push    gs
        mov     bx, sp
        mov     al, [bx + ARGUMENT_NUMBER]
        mov     [cs:.number], al
        jmp     short .patched          ; the new number is fetched, not the old one queued
.patched:
        mov     bx, [bx + ARGUMENT_REGISTERS]
        push    bx                      ; where the results go
        mov     ax, [bx + REGISTER_ES]
        mov     es, ax
        mov     ax, [bx + REGISTER_AX]
        mov     cx, [bx + REGISTER_CX]
        mov     dx, [bx + REGISTER_DX]
        mov     si, [bx + REGISTER_SI]
        mov     di, [bx + REGISTER_DI]
        push    word [bx + REGISTER_DS]
        mov     bx, [bx + REGISTER_BX]
        pop     ds
        clc
        db      0xCD                    ; INT, with the number written above
.number:
        db      0
        pushf
        push    ds
        push    bx
        mov     bx, ss                  ; the program's data again: DS = SS
        mov     ds, bx
        mov     bx, sp
        mov     bx, [bx + 6]            ; the results' place, under the three words just pushed
        pop     word [bx + REGISTER_BX]
        pop     word [bx + REGISTER_DS]
        pop     word [bx + REGISTER_FLAGS]
        add     sp, 2
        mov     [bx + REGISTER_AX], ax
        mov     [bx + REGISTER_CX], cx
        mov     [bx + REGISTER_DX], dx
        mov     [bx + REGISTER_SI], si
        mov     [bx + REGISTER_DI], di
        mov     [bx + REGISTER_ES], es
        pop     gs
        pop     fs
        pop     es
        pop     ds
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        o32 ret
