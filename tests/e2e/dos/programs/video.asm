; Writes the text page on show, as video memory holds it, to C:\VIDEO.BIN: a character and an
; attribute byte for each of 80 by 25 cells, from B000h on the monochrome card (mode 7), B800h on
; the others, at the page's offset that the BIOS keeps. Run once a program has ended, it shows the
; colours that DOS's next text takes.
        org     100h

        mov     ax, 40h
        mov     es, ax
        mov     bp, 0B800h
        cmp     byte [es:49h], 7        ; the BIOS's video mode
        jne     colour
        mov     bp, 0B000h
colour:
        mov     si, [es:4Eh]            ; the page's offset
        mov     ah, 3Ch                 ; create the file
        xor     cx, cx
        mov     dx, file_name
        int     21h
        jc      failed
        mov     bx, ax
        push    ds
        mov     ds, bp
        mov     dx, si
        mov     cx, 80 * 25 * 2
        mov     ah, 40h                 ; write from video memory
        int     21h
        pop     ds
        jc      failed
        cmp     ax, 80 * 25 * 2
        jne     failed
        mov     ah, 3Eh
        int     21h
        jc      failed
        mov     ax, 4C00h
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

file_name:
        db      'C:\VIDEO.BIN', 0
