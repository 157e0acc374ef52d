#include "EngineCallback.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESS_ASAN 1
#endif

#if defined(TESS_ASAN) && defined(__x86_64__)
namespace {
void invoke(const std::function<void()>* call) { (*call)(); }
}

void runOutsideEngineFrames(const std::function<void()>& call)
{
    // The sanitizer records allocation stacks by following the frame pointers: a zero
    // frame pointer ends the chain at `invoke`. The stack pointer goes below the red
    // zone and to a call boundary; both registers are put back afterwards.
    void (*target)(const std::function<void()>*) = invoke;
    const std::function<void()>* argument = &call;
    asm volatile("mov %%rbp, %%r12\n\t"
                 "mov %%rsp, %%rbx\n\t"
                 "sub $128, %%rsp\n\t"
                 "and $-16, %%rsp\n\t"
                 "xor %%ebp, %%ebp\n\t"
                 "call *%%rax\n\t"
                 "mov %%rbx, %%rsp\n\t"
                 "mov %%r12, %%rbp\n\t"
                 : "+a"(target), "+D"(argument)
                 :
                 : "rbx", "r12", "rcx", "rdx", "rsi", "r8", "r9", "r10", "r11", "xmm0", "xmm1", "xmm2", "xmm3",
                   "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14",
                   "xmm15", "memory", "cc");
}
#else
void runOutsideEngineFrames(const std::function<void()>& call) { call(); }
#endif
