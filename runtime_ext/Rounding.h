#pragma once

#include <cstdint>

namespace oriel {

// Nearest integer, ties to even, whatever the floating-point rounding mode
// the host left behind. Results beyond the 32-bit range are clamped and NaN
// gives 0, so a wild input cannot make the conversion undefined.
int32_t roundHalfEven(double value);

}  // namespace oriel
