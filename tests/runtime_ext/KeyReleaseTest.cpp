/*
 * Checks the list of key codes to release by its size, its ends, its order and samples on both
 * sides of each gap.
 */
#include "runtime_ext/KeyRelease.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(KeyReleaseTest, CoversEightTo255WithoutTheReservedCodes) {
  const std::vector<uint8_t> codes = oriel::keysToRelease();
  // 8 to 255 is 248 codes; leaving out 0x5D-0x5E, 0xB8-0xB9, 0xC1-0xD7, 0xE0 and 0xFF removes 29.
  EXPECT_EQ(codes.size(), 219u);
  EXPECT_EQ(codes.front(), 8);
  EXPECT_EQ(codes.back(), 0xFE);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  auto has = [&](int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
  for (int skipped : {0x5D, 0x5E, 0xB8, 0xB9, 0xC1, 0xCC, 0xD7, 0xE0, 0xFF}) {
    EXPECT_FALSE(has(skipped)) << std::hex << skipped;
  }
  for (int kept : {0x08, 0x10, 0x5C, 0x5F, 0x70, 0xB7, 0xBA, 0xC0, 0xD8, 0xDF, 0xE1, 0xFE}) {
    EXPECT_TRUE(has(kept)) << std::hex << kept;
  }
}

}  // namespace
