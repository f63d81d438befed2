; Runs C:\INSTALL.EXE with its standard error, handle 2, in the file C:\ERR.TXT (DOS's command
; prompt redirects only standard input and output), and ends with the installer's exit code.
        org     100h

        mov     sp, stack_top
        mov     ah, 4Ah                 ; keep only this program's own paragraphs for itself
        mov     bx, (program_end - $$ + 100h + 15) / 16
        int     21h
        jc      failed
        mov     ah, 3Ch                 ; create C:\ERR.TXT
        xor     cx, cx
        mov     dx, error_file
        int     21h
        jc      failed
        mov     bx, ax
        mov     cx, 2
        mov     ah, 46h                 ; handle 2 now writes to the file
        int     21h
        jc      failed
        mov     ah, 3Eh                 ; the file's own handle is not needed any more
        int     21h
        mov     [parameters + 4], cs
        mov     [parameters + 8], cs
        mov     [parameters + 12], cs
        mov     ax, 4B00h               ; run the installer with an empty command line
        mov     dx, program
        mov     bx, parameters
        int     21h
        mov     bx, cs                  ; DOS may leave only CS:IP as they were
        mov     ss, bx
        mov     sp, stack_top
        mov     ds, bx
        jc      failed
        mov     ah, 4Dh                 ; the installer's exit code, in AL
        int     21h
        mov     ah, 4Ch
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

program:        db      "C:\INSTALL.EXE", 0
error_file:     db      "C:\ERR.TXT", 0
command_tail:   db      0, 13
no_file:        times 16 db 0
parameters:     dw      0               ; the environment: this program's own
                dw      command_tail, 0
                dw      no_file, 0
                dw      no_file, 0
                times 256 db 0
stack_top:
program_end:
