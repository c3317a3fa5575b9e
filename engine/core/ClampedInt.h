#pragma once

#include <cmath>

// Places, distances and tints read from data or grown by a speed are floats;
// rectangles and colours take ints. Converting a float the int cannot hold is
// undefined, so a huge or infinite value is pinned at 16,777,216 (where floats
// stop counting whole units; far off any screen, with room left for scaling
// and rectangle sums), and NaN counts as 0.
constexpr float kClampedIntLimit = 16777216.0f;

inline int clampedInt(float value) {
    if (std::isnan(value)) return 0;
    if (value > kClampedIntLimit) return static_cast<int>(kClampedIntLimit);
    if (value < -kClampedIntLimit) return -static_cast<int>(kClampedIntLimit);
    return static_cast<int>(value);
}
