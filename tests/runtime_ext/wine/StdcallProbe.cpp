#include "tests/runtime_ext/wine/StdcallProbe.h"

// The probe is written in assembly so that no compiler stack adjustment can
// hide a callee that leaves its arguments behind.
extern "C" int32_t oriel_probe_call(const void* function, const uint32_t* arguments, int32_t count,
                                    uint32_t* result);

asm(".text\n"
    ".globl _oriel_probe_call\n"
    "_oriel_probe_call:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 12(%ebp), %esi\n"
    "  movl 16(%ebp), %ecx\n"
    "  movl %esp, %edi\n"
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  decl %ecx\n"
    "  pushl (%esi,%ecx,4)\n"
    "  jmp 1b\n"
    "2:\n"
    "  call *8(%ebp)\n"
    "  movl 20(%ebp), %ecx\n"
    "  movl %eax, (%ecx)\n"
    "  movl %edi, %eax\n"
    "  subl %esp, %eax\n"
    "  movl %edi, %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

namespace harness {

int32_t callAndMeasureStack(const void* function, const uint32_t* arguments, int32_t count, uint32_t* result) {
  return oriel_probe_call(function, arguments, count, result);
}

}  // namespace harness
