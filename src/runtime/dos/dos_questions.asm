; DOS's two questions to a program, answered without the operator. Each handler runs with
; whatever data segment DOS had, and reaches the program's data through the segment that the
; start-up code kept in the code segment.

bits 16

extern DosDataSegment, g_device_error_code, g_device_error_drive
global DeviceQuestionEntry, EndDemandIgnoredEntry

NO_DEVICE_ERROR equ     0xFF            ; dos::kNoDeviceError
CHARACTER_DEVICE equ    0x80            ; AH bit 7: the failing device is no disk

section .text.dos_questions progbits alloc exec nowrite align=16

; INT 24h, DOS's question about a failing device, on DOS's own stack: never asked. The device's
; error code (the low byte of DI) and its drive (AL, for a disk) are kept for the failed call to
; report, and the call fails.
DeviceQuestionEntry:
        push    ds
        push    bx
        mov     bx, [cs:DosDataSegment]
        mov     ds, bx
        mov     bx, di
        mov     [g_device_error_code], bl
        mov     bl, al
        test    ah, CHARACTER_DEVICE
        jz      .disk
        mov     bl, NO_DEVICE_ERROR
.disk:
        mov     [g_device_error_drive], bl
        pop     bx
        pop     ds
        mov     al, 3                   ; fail
        iret

; INT 23h, DOS's Ctrl-C, while the program ends: the end is under way already, and DOS carries
; on with the call it was in.
EndDemandIgnoredEntry:
        iret
