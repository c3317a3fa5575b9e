#pragma once
// The flag byte of objects and scenes: bits are set together and cleared
// together, and a clear only takes effect when every one of them is set.
#include <cstdint>

// Sets (set == 1) or clears the bits of `value` in `flags`. A value outside
// 0..127 is refused with an error from `origin` and changes nothing
// (negative values would reach the top bit through the byte conversion).
void changeFlagBits(uint8_t& flags, int value, int set, const char* origin);
