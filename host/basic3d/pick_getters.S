// The host's pick-result getters. Each returns its variable's 32 bits; the code is laid out by
// hand because the plug-in finds each variable as the 32-bit operand at byte 6.
        .intel_syntax noprefix
        .text

.macro PICK_GETTER name, variable
        .globl  \name
\name:
        push    ebp                                 // byte 0
        mov     ebp, esp                            // bytes 1-2
        push    ecx                                 // byte 3
        .byte   0x8B, 0x0D                          // mov ecx, [disp32], bytes 4-5
        .long   \variable                           // bytes 6-9
        mov     eax, ecx
        pop     ecx
        pop     ebp
        ret
.endm

        PICK_GETTER _GetPickVectorXEntry, _hostPickVectorX
        PICK_GETTER _GetPickVectorYEntry, _hostPickVectorY
        PICK_GETTER _GetPickVectorZEntry, _hostPickVectorZ
        PICK_GETTER _GetPickDistanceEntry, _hostPickDistance
