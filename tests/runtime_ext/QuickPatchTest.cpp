/*
 * Checks the text that describes how a block of code bytes differs from its baseline. Both copies
 * are compared, each run of changed bytes becomes an address and its bytes in hex, and the reverse
 * form carries the baseline's bytes instead. The text is also fed to applyPatchDefinition, to show
 * that the two directions undo each other, and compared with a simple byte-by-byte reference on
 * random changes.
 */
#include "runtime_ext/QuickPatch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime_ext/PatchDefinition.h"

namespace {

constexpr uint32_t kAddress = 0x401000;

// Two equal 4 KB images whose byte at i is i * 7 modulo 256, so the expected baseline bytes can be
// worked out by hand: 0x10 holds 0x70.
struct QuickPatchFixture : ::testing::Test {
  QuickPatchFixture() : baseline(0x1000), current(0x1000) {
    for (std::size_t i = 0; i < baseline.size(); ++i) {
      baseline[i] = static_cast<uint8_t>(i * 7);
    }
    current = baseline;
  }
  std::string build(bool reverse) {
    return oriel::buildQuickPatchDefinition(baseline.data(), current.data(), current.size(), kAddress,
                                            reverse);
  }
  std::vector<uint8_t> baseline;
  std::vector<uint8_t> current;
};

TEST_F(QuickPatchFixture, NothingChangedGivesEmptyText) {
  EXPECT_EQ(build(false), "");
  EXPECT_EQ(build(true), "");
}

TEST_F(QuickPatchFixture, RunsOfChangedBytesBecomeEntries) {
  current[0x10] = 0xAA;
  current[0x11] = 0xBB;
  current[0x12] = 0x0C;
  current[0x20] = 0x01;
  // The forward text holds the new bytes, the reverse text the old ones at the same addresses:
  // 0x20 * 7 = 0xE0.
  EXPECT_EQ(build(false), "401010,AABB0C,401020,01");
  EXPECT_EQ(build(true), "401010,70777E,401020,E0");
}

// Inverting every touched byte makes the values easy to trace: offset 0xFF holds 0xF9 and becomes
// 06, offset 0x100 holds 00 and becomes FF.
TEST_F(QuickPatchFixture, EdgesAndBlockBoundaries) {
  current[0] ^= 0xFF;
  current[0xFF] ^= 0xFF;  // runs across the scan's block boundaries stay one entry each
  current[0x100] ^= 0xFF;
  current[0x1FF] ^= 0xFF;
  current[0x200] ^= 0xFF;
  current[0xFFF] ^= 0xFF;
  EXPECT_EQ(build(false), "401000,FF,4010FF,06FF,4011FF,06FF,401FFF,06");
}

TEST_F(QuickPatchFixture, ReverseDefinitionRestoresTheBaseline) {
  for (std::size_t i = 0x300; i < 0x340; i += 3) {
    current[i] = 0x90;
  }
  current[0x800] = 0xC3;
  const std::vector<uint8_t> changed = current;
  oriel::CodeRegion region(current.data(), kAddress, static_cast<uint32_t>(current.size()));

  // The forward text must be built first: the region writes into current, so after the reverse is
  // applied there is no difference left to describe.
  const std::string forward = build(false);
  oriel::applyPatchDefinition(build(true), region);
  EXPECT_EQ(current, baseline);
  oriel::applyPatchDefinition(forward, region);
  EXPECT_EQ(current, changed);
}

// The count covers the definition alone, not the heading or the line breaks.
TEST(QuickPatchTest, MessageTexts) {
  EXPECT_EQ(oriel::quickPatchMessage("401010,AA", false),
            "Quick patch definition, copied to clipboard:\r\n\r\n401010,AA\r\n\r\n9 characters");
  EXPECT_EQ(oriel::quickPatchMessage("401010,AA", true),
            "Quick patch definition (reverse), copied to clipboard:\r\n\r\n401010,AA\r\n\r\n9 characters");
}

// The scan skips equal stretches in large and small blocks and 8-byte
// words; whatever the region's size and wherever the changes fall (on block
// and word edges, at both ends, in long runs), the text must be that of a
// plain walk over every byte.
TEST(QuickPatchTest, SkippingEqualStretchesFindsEveryChangedByte) {
  // The reference: an entry opens at a changed byte whose predecessor is unchanged, and later
  // bytes of the run are appended to it.
  const auto plainWalk = [](const std::vector<uint8_t>& before, const std::vector<uint8_t>& now) {
    std::string text;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == now[i]) continue;
      if (i == 0 || before[i - 1] == now[i - 1]) {
        if (!text.empty()) text.push_back(',');
        oriel::appendHexAddress(text, static_cast<uint32_t>(kAddress + i));
        text.push_back(',');
      }
      oriel::appendHexByte(text, now[i]);
    }
    return text;
  };
  // The fixed seed makes a failing size and round repeatable.
  std::mt19937 random(99);
  for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{4 * 1024}, std::size_t{16 * 1024}, std::size_t{3 * 16 * 1024 + 1234},
                           std::size_t{0x20005}}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(testing::Message() << size << " bytes, round " << round);
      std::vector<uint8_t> baseline(size);
      for (uint8_t& b : baseline) b = static_cast<uint8_t>(random());
      std::vector<uint8_t> current = baseline;
      // Every fifth round changes nothing, which must give empty text.
      const int changes = round % 5 == 0 ? 0 : 1 + static_cast<int>(random() % 12);
      for (int c = 0; c < changes; ++c) {
        // Near a block or word edge as often as anywhere.
        std::size_t at = random() % size;
        const std::size_t edge = std::size_t{256} << (2 * (random() % 3));  // 256, 1 K, 4 K
        // Picks the first or last byte of a block; the next line picks either side of its first
        // 8-byte word boundary.
        if (c % 3 == 0) at = (at / edge) * edge + (random() % 2 ? 0 : edge - 1);
        if (c % 3 == 1) at = (at / edge) * edge + (random() % 2 ? 7 : 8);
        const std::size_t run = 1 + random() % (c % 4 == 0 ? 40 : 3);
        // XOR with 1 to 255 alters a byte each time. The check against size is needed because the
        // adjusted start can lie past the end, as at offset 255 of a 1-byte region.
        for (std::size_t k = at; k < at + run && k < size; ++k) current[k] ^= static_cast<uint8_t>(1 + random() % 255);
      }
      // Reaches the very last byte, beyond the final whole block for the uneven sizes.
      if (round == 1) current[size - 1] ^= 0x01;
      ASSERT_EQ(oriel::buildQuickPatchDefinition(baseline.data(), current.data(), size, kAddress, false),
                plainWalk(baseline, current));
    }
  }
}

}  // namespace
