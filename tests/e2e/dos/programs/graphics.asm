; Leaves the display in a graphics mode for the program started after it: 13h (320x200 in 256
; colours) by default, 12h (640x480 in 16 colours) when the command line is "12". A filled
; rectangle shows that the mode took effect before the next program starts.
        org     100h

        mov     ax, 0013h
        cmp     byte [81h], ' '
        jne     set_mode
        cmp     word [82h], '12'
        jne     set_mode
        mov     al, 12h
set_mode:
        int     10h
        mov     ah, 0Ch                 ; a pixel of colour 14 at (CX, DX), row by row
        mov     al, 14
        xor     bh, bh
        mov     dx, 20
row:
        mov     cx, 20
pixel:
        int     10h
        inc     cx
        cmp     cx, 100
        jb      pixel
        inc     dx
        cmp     dx, 60
        jb      row
        ret
