// The assembled stored form (demo/Form1.dfm of the build tree), built into the program so that
// it runs from any folder. VENEER_DEMO_FORM names the file; the assembler copies its bytes.

#include <cstddef>

#include "demo/Form1.h"

#ifndef VENEER_DEMO_FORM
#error VENEER_DEMO_FORM must name the assembled stored form
#endif

#ifdef _WIN32
// PE/COFF knows neither hidden symbols nor .previous: a read-only data section, then back to code.
asm(".section .rdata,\"dr\"\n"
    ".balign 16\n"
    ".globl veneer_demo_form_start\n"
    ".globl veneer_demo_form_end\n"
    "veneer_demo_form_start:\n"
    ".incbin \"" VENEER_DEMO_FORM "\"\n"
    "veneer_demo_form_end:\n"
    ".text\n");

extern "C" const char veneer_demo_form_start[];
extern "C" const char veneer_demo_form_end[];
#else
asm(".section .rodata\n"
    ".balign 16\n"
    ".globl veneer_demo_form_start\n"
    ".hidden veneer_demo_form_start\n"
    ".globl veneer_demo_form_end\n"
    ".hidden veneer_demo_form_end\n"
    "veneer_demo_form_start:\n"
    ".incbin \"" VENEER_DEMO_FORM "\"\n"
    "veneer_demo_form_end:\n"
    ".previous\n");

extern "C" __attribute__((visibility("hidden"))) const char veneer_demo_form_start[];
extern "C" __attribute__((visibility("hidden"))) const char veneer_demo_form_end[];
#endif

namespace veneer::demo {

std::string_view StoredForm1() {
  return {veneer_demo_form_start, size_t(veneer_demo_form_end - veneer_demo_form_start)};
}

}  // namespace veneer::demo
