/*
 * Checks three calculations on plain values: putting a number into a name's placeholder, scaling
 * an amount by a second value, and placing a movie inside the game frame. The tables concentrate
 * on ties, which go to the even neighbour, and on the ends of the 32-bit range.
 */
#include "runtime_ext/HookMath.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The count is both the number of characters cut from the end of the text and the least width of
// the number. A minus sign uses up one place, so -7 at width 4 is "-007"; a longer number is never
// shortened.
TEST(HookMathTest, NamePlaceholderTable) {
  struct Case {
    const char* text;
    int32_t count;
    int32_t value;
    const char* expected;
  };
  const Case cases[] = {
      {"Gold ####", 4, 42, "Gold 0042"},
      {"Gold ####", 4, -7, "Gold -007"},
      {"Gold ####", 4, 123456, "Gold 123456"},
      {"Gold ####", 4, 0, "Gold 0000"},
      {"##", 4, 5, "0005"},             // shorter than the count: nothing remains
      {nullptr, 3, 9, "009"},
      {"Gold ", 0, 15, "Gold 15"},
      {"Gold ", -3, 15, "Gold 15"},     // negative count: nothing cut, no padding
      {"Gold ", -3, -15, "Gold -15"},
      {"#", 1, std::numeric_limits<int32_t>::min(), "-2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oriel::replaceNamePlaceholder(c.text, c.count, c.value), c.expected)
        << (c.text ? c.text : "(null)") << " / " << c.count << " / " << c.value;
  }
}

TEST(HookMathTest, NamePlaceholderPaddingIsBounded) {
  // Unbounded, this count would ask for about 2 GB of zeros; the padded number stops at 4096
  // characters.
  const std::string text = oriel::replaceNamePlaceholder("x", std::numeric_limits<int32_t>::max(), 1);
  EXPECT_EQ(text.size(), 4096u);
  EXPECT_EQ(text.back(), '1');
}

// The expected values follow the factor 5 - value / 55000, never below 1: 165000 gives 2, so 3
// becomes 6, and 192500 gives 1.5. Results beyond the 32-bit range are pinned.
TEST(HookMathTest, AtbAmountTable) {
  struct Case {
    int32_t value, amount, expected;
  };
  const Case cases[] = {
      {0, 10, 50},
      {220000, 10, 10},
      {500000, 10, 10},
      {165000, 3, 6},
      {192500, 1, 2},   // 1.5 rounds to even
      {192500, 3, 4},   // 4.5 rounds to even
      {192500, -3, -4},
      {0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<int32_t>::min(), 1, 39050},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oriel::scaleAtbAmount(c.value, c.amount), c.expected) << c.value << " / " << c.amount;
  }
}

// The movie's edges are in 320x240 units, and the result is position and size. A 640x480 frame has
// scale 2, so edges 10, 20, 170, 140 become position 20, 40 and size 320x240.
TEST(HookMathTest, MoviePlacement) {
  using oriel::FrameRect;
  using oriel::MoviePlacement;
  EXPECT_EQ(oriel::placeMovie(FrameRect{0, 0, 640, 480}, FrameRect{10, 20, 170, 140}),
            (MoviePlacement{20, 40, 320, 240}));
  EXPECT_EQ(oriel::placeMovie(FrameRect{320, 60, 1600, 1020}, FrameRect{0, 0, 320, 240}),
            (MoviePlacement{320, 60, 1280, 960}));
  // Stretched unevenly (aspect ignored), each axis by its own scale.
  EXPECT_EQ(oriel::placeMovie(FrameRect{0, 30, 1280, 510}, FrameRect{10, 20, 170, 140}),
            (MoviePlacement{40, 70, 640, 240}));
  // A scale of 1.5 puts 1.5 and 4.5 on ties, which go to even.
  EXPECT_EQ(oriel::placeMovie(FrameRect{0, 0, 480, 360}, FrameRect{1, 3, 4, 4}),
            (MoviePlacement{2, 4, 4, 2}));
}

}  // namespace
