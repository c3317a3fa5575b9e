/*
 * Rounds from the floor and the fraction left over, then clamps before the cast.
 */
#include "runtime_ext/Rounding.h"

#include <cmath>
#include <limits>

namespace oriel {

int32_t roundHalfEven(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  double whole = std::floor(value);
  const double fraction = value - whole;
  // A tie moves up only from an odd floor: 2.5 stays 2, 3.5 becomes 4, -1.5 stays -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
    whole += 1.0;
  }
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(whole);
}

}  // namespace oriel
