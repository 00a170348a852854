// Calls a cdecl function with its arguments copied onto a stack whose alignment is chosen:
// esp at the call is 16-byte aligned less `offset` bytes, as a host that keeps only 4-byte
// alignment may leave it. The callee's result (EAX or the x87 stack) is passed through.
//   CallMisalignedInt / CallMisalignedDouble(function, args, count, offset)
        .intel_syntax noprefix
        .text
        .globl  _CallMisalignedInt
        .globl  _CallMisalignedDouble
_CallMisalignedInt:
_CallMisalignedDouble:
        push    ebp
        mov     ebp, esp
        push    esi
        push    edi
        mov     ecx, [ebp + 16]                 // count
        mov     esi, [ebp + 12]                 // args
        and     esp, -16
        sub     esp, [ebp + 20]                 // offset
        lea     eax, [ecx * 4]
        sub     esp, eax
        mov     edi, esp
        cld
        rep     movsd
        call    DWORD PTR [ebp + 8]
        lea     esp, [ebp - 8]
        pop     edi
        pop     esi
        pop     ebp
        ret
