; The program's first instructions. DOS enters with CS:IP here, SS:SP at the top of the data
; segment, and DS = ES = the program's PSP. The processor is checked with 8086 instructions only,
; so that an older one ends with a message rather than on the first 386 instruction. Then the
; segments are set for the compiled code (DS = ES = SS, GS the BIOS data area), the bss is
; zeroed, DOS's version is checked (an older one than 3.3 ends with a message too), the current
; drive and directory are remembered for the end, the constructors run, and main's result is the
; exit code.

bits 16

extern __text_paragraphs, __bss_start, __bss_end, __init_array_start, __init_array_end
extern __stack_top, main, _Exit, CheckDosVersion, RememberStartDrive
global DosEntry, DosDataSegment

section .text.dos_entry progbits alloc exec nowrite align=16

DosEntry:
        call    IsPre386
        jnc     .386
        push    cs
        pop     ds
        mov     dx, TooOldMessage
        mov     ah, 0x09
        int     0x21
        mov     ax, 0x4C01
        int     0x21
.386:
        mov     ax, cs
        add     ax, __text_paragraphs
        mov     [cs:DosDataSegment], ax
        cli
        mov     ss, ax
        mov     esp, __stack_top
        sti
        mov     ds, ax
        mov     es, ax
        mov     ax, 0x0040
        mov     gs, ax
        xor     eax, eax
        mov     edi, __bss_start
        mov     ecx, __bss_end
        sub     ecx, edi
        cld
        rep     stosb
        call    dword CheckDosVersion
        call    dword RememberStartDrive
        mov     esi, __init_array_start
.constructor:
        cmp     esi, __init_array_end
        jae     .main
        push    esi
        call    dword [esi]
        pop     esi
        add     esi, 4
        jmp     .constructor
.main:
        call    dword main
        push    eax
        call    dword _Exit

; Carry set on an 8086, 80186 or 80286: the first two always show FLAGS bits 12 to 15 set, the
; 286 in real mode always clear.
IsPre386:
        pushf
        pop     ax
        mov     cx, ax
        and     ax, 0x0FFF
        push    ax
        popf
        pushf
        pop     ax
        and     ax, 0xF000
        cmp     ax, 0xF000
        je      .old
        mov     ax, cx
        or      ax, 0x7000
        push    ax
        popf
        pushf
        pop     ax
        test    ax, 0x7000
        jz      .old
        push    cx
        popf
        clc
        ret
.old:
        push    cx
        popf
        stc
        ret

TooOldMessage:
        db      "This installer needs an 80386 processor or later.", 13, 10, "$"

; Kept in the code segment, which an interrupt handler can reach with only CS known.
        align   2
DosDataSegment:
        dw      0

