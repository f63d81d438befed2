; Keeps the screen as the program before it left it: run last in the test's batch file, it waits
; for ever, so that the shell's prompt never comes back over the screen.
        org     100h

        sti
hold:
        hlt
        jmp     hold
