#pragma once

#include <cstdint>
#include <string>

#include "runtime_ext/FrameLayout.h"

namespace oriel {

// The text with its last `count` characters replaced by `value` padded with
// zeros to `count` characters (one less when negative, for the sign). The
// text may be null. A count below zero counts as zero: nothing is cut and the
// value is appended unpadded; padding stops at 4096 characters.
std::string replaceNamePlaceholder(const char* text, int32_t count, int32_t value);

// The amount scaled by a factor that falls linearly from 5 at value 0 to 1 at
// value 220000 and stays 1 above; rounded half to even, clamped to 32 bits.
int32_t scaleAtbAmount(int32_t value, int32_t amount);

struct MoviePlacement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const MoviePlacement&, const MoviePlacement&) = default;
};

// Maps a movie rectangle given in 320x240 frame pixels into `frame`.
MoviePlacement placeMovie(const FrameRect& frame, const FrameRect& movie);

}  // namespace oriel
