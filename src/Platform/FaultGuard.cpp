#include "Platform/FaultGuard.h"

#include <windows.h>

// GCC has no __try, so the guarded frame is written in assembly. In both builds the handler lets Windows unwind the
// frames below the guard and then resumes at a label that answers false.

extern "C" bool FaultGuardCall(void (*body)(void*), void* context);

#ifdef __i386__

// The frame links a registration record {previous record, handler} into the thread's chain at fs:[0]. The record is the
// top of the guard's stack, so its address is all the handler needs in order to resume.
asm(R"(
    .text
    .globl _FaultGuardCall
_FaultGuardCall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl $_FaultGuardHandler
    pushl %fs:0
    movl %esp, %fs:0
    pushl 32(%esp)          # context
    call *32(%esp)          # body
    addl $4, %esp
    movl $1, %eax
.Lleave:
    popl %fs:0
    addl $4, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

_FaultGuardHandler:         # (exception, registration record, context, dispatcher)
    movl 4(%esp), %eax
    testl $6, 4(%eax)       # an unwind that is only passing through
    jz .Lcatch
    movl $1, %eax           # ExceptionContinueSearch
    ret
.Lcatch:
    pushl $0
    pushl %eax
    pushl $.Lunwound
    pushl 20(%esp)          # the registration record
    call _RtlUnwind@16
.Lunwound:
    movl 8(%esp), %esp
    cld
    xorl %eax, %eax
    jmp .Lleave
)");

#else

extern "C" const char FaultGuardResume[];

extern "C" EXCEPTION_DISPOSITION FaultGuardHandler(EXCEPTION_RECORD* exception, void* frame, CONTEXT* context,
                                                   DISPATCHER_CONTEXT* dispatcher)
{
    if (!(exception->ExceptionFlags & EXCEPTION_UNWIND))
        RtlUnwindEx(frame, const_cast<char*>(FaultGuardResume), exception, nullptr, context, dispatcher->HistoryTable);
    return ExceptionContinueSearch;
}

// The frame's unwind data name the handler. The unwind restores the registers and leaves its null result in rax.
asm(R"(
    .text
    .globl FaultGuardCall
    .seh_proc FaultGuardCall
FaultGuardCall:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    .seh_handler FaultGuardHandler, @except
    movq %rcx, %rax
    movq %rdx, %rcx
    call *%rax
    movl $1, %eax
FaultGuardResume:
    nop
    addq $40, %rsp
    ret
    .seh_endproc
)");

#endif

bool RunGuarded(void (*body)(void*), void* context)
{
    // Our own C++ exceptions do not travel through Windows' frames in the 32-bit build, so they are caught below.
    bool thrown = false;
    auto call = [&] {
        try
        {
            body(context);
        }
        catch (...)
        {
            thrown = true;
        }
    };
    return FaultGuardCall([](void* closure) { (*static_cast<decltype(call)*>(closure))(); }, &call) && !thrown;
}
