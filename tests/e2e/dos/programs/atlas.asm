; The glyph atlas that the DOSBox tests read every other capture against: character n in cell n of
; the screen, 80 to a row from the top left, white on blue in colour text and normal in monochrome
; text, with the cursor hidden so that it covers no glyph. Then it waits for ever.
        org     100h

        mov     ah, 0Fh                 ; the video mode, in AL
        int     10h
        mov     bx, 0B800h
        mov     dh, 1Fh
        cmp     al, 7                   ; monochrome text lives at B000
        jne     set_mode
        mov     bx, 0B000h
        mov     dh, 07h
set_mode:
        xor     ah, ah                  ; the same mode again: a cleared screen
        int     10h
        mov     ah, 01h                 ; no cursor
        mov     cx, 2000h
        int     10h
        mov     es, bx
        xor     di, di
        mov     ah, dh
        xor     al, al
        mov     cx, 256
paint:
        stosw
        inc     al
        loop    paint
        sti
hold:
        hlt
        jmp     hold
