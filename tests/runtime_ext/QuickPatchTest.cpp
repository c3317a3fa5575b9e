#include "runtime_ext/QuickPatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime_ext/PatchDefinition.h"

namespace {

constexpr uint32_t kAddress = 0x401000;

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
  EXPECT_EQ(build(false), "401010,AABB0C,401020,01");
  EXPECT_EQ(build(true), "401010,70777E,401020,E0");
}

TEST_F(QuickPatchFixture, EdgesAndBlockBoundaries) {
  current[0] ^= 0xFF;
  current[0x1FF] ^= 0xFF;  // a run across the scan's block boundary stays one entry
  current[0x200] ^= 0xFF;
  current[0xFFF] ^= 0xFF;
  EXPECT_EQ(build(false), "401000,FF,4011FF,06FF,401FFF,06");
}

TEST_F(QuickPatchFixture, ReverseDefinitionRestoresTheBaseline) {
  for (std::size_t i = 0x300; i < 0x340; i += 3) {
    current[i] = 0x90;
  }
  current[0x800] = 0xC3;
  const std::vector<uint8_t> changed = current;
  oriel::CodeRegion region(current.data(), kAddress, static_cast<uint32_t>(current.size()));

  const std::string forward = build(false);
  oriel::applyPatchDefinition(build(true), region);
  EXPECT_EQ(current, baseline);
  oriel::applyPatchDefinition(forward, region);
  EXPECT_EQ(current, changed);
}

TEST(QuickPatchTest, MessageTexts) {
  EXPECT_EQ(oriel::quickPatchMessage("401010,AA", false),
            "Quick patch definition, copied to clipboard:\r\n\r\n401010,AA\r\n\r\n9 characters");
  EXPECT_EQ(oriel::quickPatchMessage("401010,AA", true),
            "Quick patch definition (reverse), copied to clipboard:\r\n\r\n401010,AA\r\n\r\n9 characters");
}

}  // namespace
