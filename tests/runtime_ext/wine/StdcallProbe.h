#pragma once

#include <cstdint>

namespace harness {

// Calls `function` with `count` 32-bit arguments pushed right to left and
// returns how many bytes of them were still on the stack afterwards: 0 for a
// function that pops its own arguments (stdcall), 4 * count for cdecl.
int32_t callAndMeasureStack(const void* function, const uint32_t* arguments, int32_t count, uint32_t* result);

}  // namespace harness
