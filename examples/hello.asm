; hello.asm - a small MASM program for a first look at Quillforge.
; Assemble with:  ml /c /coff hello.asm   then   link /subsystem:console hello.obj

        .386
        .model flat, stdcall
        option casemap:none

include     windows.inc
includelib  kernel32.lib

ExitProcess     proto :dword
GetStdHandle    proto :dword
WriteConsoleA   proto :dword, :dword, :dword, :dword, :dword

STD_OUTPUT_HANDLE equ -11

        .data
message     db  "Hello from Quillforge!", 13, 10
msgLength   equ $ - message
written     dd  0

        .code
; Writes the greeting, counts down, and leaves with the count in eax.
start proc
        invoke  GetStdHandle, STD_OUTPUT_HANDLE
        mov     ebx, eax
        invoke  WriteConsoleA, ebx, addr message, msgLength, addr written, 0

        mov     ecx, 10
        .while ecx > 0
            dec     ecx
            .if ecx == 5
                nop
            .endif
        .endw

ifdef DEBUG
        fld     st(0)
        movaps  xmm0, xmm1
endif

        invoke  ExitProcess, 0
start endp

comment *
    Everything up to the closing star is a comment block,
    folded like any other block.
*

        end start
