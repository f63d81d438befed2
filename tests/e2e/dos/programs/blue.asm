; Paints the whole 80x25 screen light grey on blue, as a DOS user's own colours might leave it,
; with a line of text at the top, and leaves the cursor at column 1 of row 3 on that background.
        org     100h

        mov     ax, 0600h               ; clear the whole screen in attribute 17h
        mov     bh, 17h
        xor     cx, cx
        mov     dx, 184Fh
        int     10h
        mov     ah, 02h                 ; cursor to the top left
        xor     bh, bh
        xor     dx, dx
        int     10h
        mov     ah, 09h
        mov     dx, text
        int     21h
        ret

text    db      'A screen of the user', 39, 's own colours', 13, 10, 13, 10, '$'
