/*
 * Three independent calculations that share no state: putting a number in place of a text's tail,
 * scaling an amount by a factor that depends on a value, and mapping a movie rectangle into a
 * frame. The last two work in doubles and round only their results.
 */
#include "runtime_ext/HookMath.h"

#include <algorithm>
#include <cstring>

#include "runtime_ext/Rounding.h"

namespace oriel {

namespace {

// Zero padding beyond this is no placeholder any host text holds; the cap
// keeps a wild count from asking for gigabytes.
constexpr int64_t kMaxPaddedWidth = 4096;

}  // namespace

std::string replaceNamePlaceholder(const char* text, int32_t count, int32_t value) {
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  const std::size_t cut = count > 0 ? static_cast<std::size_t>(count) : 0;
  // A count at or beyond the text's length leaves an empty prefix.
  std::string result(text != nullptr ? text : "", length > cut ? length - cut : 0);

  const bool negative = value < 0;
  // Widened so that the lowest value has a magnitude too.
  const int64_t magnitude = negative ? -int64_t{value} : int64_t{value};
  const std::string digits = std::to_string(magnitude);
  // The sign uses up one place: count 4 with -7 gives "-007". Digits are never cut, so count 3
  // with 12345 appends all five.
  const int64_t width = std::min(int64_t{count}, kMaxPaddedWidth) - (negative ? 1 : 0);
  if (negative) {
    result.push_back('-');
  }
  if (width > static_cast<int64_t>(digits.size())) {
    result.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  result += digits;
  return result;
}

int32_t scaleAtbAmount(int32_t value, int32_t amount) {
  // A value of 110000 gives factor 3; a negative value gives more than 5, as only the lower end is
  // limited.
  double factor = (275000.0 - static_cast<double>(value)) / 55000.0;
  if (factor < 1.0) {
    factor = 1.0;
  }
  return roundHalfEven(factor * static_cast<double>(amount));
}

MoviePlacement placeMovie(const FrameRect& frame, const FrameRect& movie) {
  const double scaleX = (static_cast<double>(frame.right) - frame.left) / kFrameWidth;
  const double scaleY = (static_cast<double>(frame.bottom) - frame.top) / kFrameHeight;
  // Size is scaled from the unrounded extent, not from the rounded edges. With a frame from 100 to
  // 740, scaleX is 2 and a movie left of 10 lands at 120.
  return {roundHalfEven(frame.left + movie.left * scaleX),
          roundHalfEven(frame.top + movie.top * scaleY),
          roundHalfEven((static_cast<double>(movie.right) - movie.left) * scaleX),
          roundHalfEven((static_cast<double>(movie.bottom) - movie.top) * scaleY)};
}

}  // namespace oriel
