// ?UpdatePtr@@YA_NH@Z: selects a camera's record as the current one. Its code is laid out by
// hand because the plug-in finds the current-camera pointer as the 32-bit operand at byte 6.
        .intel_syntax noprefix
        .text
        .globl  _UpdatePtrEntry
_UpdatePtrEntry:
        push    ebp                                 // byte 0
        mov     ebp, esp                            // bytes 1-2
        push    ecx                                 // byte 3
        .byte   0x8B, 0x0D                          // mov ecx, [disp32], bytes 4-5
        .long   _hostCurrentCamera                  // bytes 6-9
        push    DWORD PTR [ebp + 8]
        call    _CameraUpdatePtr
        add     esp, 4
        pop     ecx
        pop     ebp
        ret
