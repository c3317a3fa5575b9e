#include "runtime_ext/PatchDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using oriel::CodeRegion;

// A small code region at a known address with guard bytes on both sides, so
// that a write outside the region shows up.
struct RegionFixture {
  static constexpr uint32_t kAddress = 0x1000;
  static constexpr uint32_t kSize = 0x40;
  static constexpr std::size_t kGuard = 16;

  RegionFixture() : memory(kGuard + kSize + kGuard, 0xCC) {
    for (uint32_t i = 0; i < kSize; ++i) {
      memory[kGuard + i] = static_cast<uint8_t>(i);
    }
    initial = memory;
  }
  CodeRegion region() { return CodeRegion(memory.data() + kGuard, kAddress, kSize); }
  uint8_t at(uint32_t address) const { return memory[kGuard + address - kAddress]; }

  std::vector<uint8_t> memory;
  std::vector<uint8_t> initial;
};

// The host build's code changes, written down apart from the library's text
// as addresses and byte values, so that any wrong digit shows.
struct ExpectedPatch {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

const std::vector<ExpectedPatch>& expectedBuiltInPatches() {
  static const std::vector<ExpectedPatch> patches = {
      {0x46AB25, {0xEB}},
      {0x46B433, {0x8D, 0x46, 0x44, 0x50, 0xFF, 0x15, 0x89, 0x6B, 0x4E}},
      {0x46B43D, {0xE9, 0x7D, 0x00, 0x00, 0x00}},
      {0x46B664, {0x8B, 0x45, 0xFC, 0x8D, 0x40, 0x44, 0x50, 0xFF, 0x15, 0x89, 0x6B, 0x4E, 0x00, 0xE9, 0x2B, 0x01,
                  0x00, 0x00}},
      {0x46B809, {0xEB, 0x57}},
      {0x46B88D, {0x68, 0x23, 0x01, 0x00, 0x00, 0x6A, 0x00, 0x6A}},
      {0x46B896, {0x6A, 0x00, 0x6A, 0x00, 0x6A, 0xFE, 0x8B, 0x45, 0xFC, 0x8B, 0x80, 0x80, 0x00, 0x00, 0x00, 0xE8,
                  0xDA, 0x0B, 0xFD, 0xFF, 0x50, 0xE8, 0xE4, 0xBA, 0xF9, 0xFF, 0xEB, 0x0E}},
      {0x46BC47, {0xEB}},
      {0x46BE60, {0x8B, 0x50, 0x60, 0x52, 0x8B, 0x12, 0xFF, 0xB2, 0x9C, 0x00, 0x00, 0x00, 0x8D, 0x50, 0x70, 0x52,
                  0x8D, 0x50, 0x44, 0x52, 0xFF, 0x15, 0xB4, 0x6B, 0x4E, 0x00, 0xC3}},
      {0x46BF9C, {0xEB}},
  };
  return patches;
}

TEST(PatchDefinitionTest, BuiltInListMatchesTheHostBuildByteForByte) {
  const std::string text = oriel::kBuiltInPatchDefinition;
  EXPECT_EQ(text.size(), 279u);

  // Applied to a full-size region, the list must write exactly the table:
  // every byte at its address and nothing else.
  std::vector<uint8_t> memory(oriel::kCodeRegionSize);
  for (std::size_t i = 0; i < memory.size(); ++i) {
    memory[i] = static_cast<uint8_t>(i * 7 + 3);
  }
  std::vector<uint8_t> expected = memory;
  std::string expectedUndo;
  for (const ExpectedPatch& patch : expectedBuiltInPatches()) {
    const std::size_t offset = patch.address - oriel::kCodeRegionAddress;
    expectedUndo += (expectedUndo.empty() ? "" : ",");
    oriel::appendHexAddress(expectedUndo, patch.address);
    expectedUndo += ",";
    for (std::size_t i = 0; i < patch.bytes.size(); ++i) {
      oriel::appendHexByte(expectedUndo, expected[offset + i]);
      expected[offset + i] = patch.bytes[i];
    }
  }
  CodeRegion region(memory.data(), oriel::kCodeRegionAddress, oriel::kCodeRegionSize);
  EXPECT_EQ(oriel::applyPatchDefinition(text, region), expectedUndo);
  EXPECT_TRUE(memory == expected) << "the written bytes differ from the host build's table";
  for (std::size_t i = 0; i < memory.size(); ++i) {
    if (memory[i] != expected[i]) {
      ADD_FAILURE() << "first difference at host address " << std::hex << (oriel::kCodeRegionAddress + i);
      break;
    }
  }
}

TEST(PatchDefinitionTest, WritesEntriesAndReturnsUndoText) {
  RegionFixture f;
  CodeRegion region = f.region();
  const std::string undo = oriel::applyPatchDefinition("1002,eb90,103F,FF", region);
  EXPECT_EQ(undo, "1002,0203,103F,3F");
  EXPECT_EQ(f.at(0x1002), 0xEB);
  EXPECT_EQ(f.at(0x1003), 0x90);
  EXPECT_EQ(f.at(0x103F), 0xFF);
  EXPECT_EQ(f.at(0x1004), 0x04);

  const std::string redo = oriel::applyPatchDefinition(undo, region);
  EXPECT_EQ(f.memory, f.initial);
  EXPECT_EQ(redo, "1002,EB90,103F,FF") << "the undo of an undo re-applies the definition";
}

TEST(PatchDefinitionTest, UndoOfOverlappingEntriesRestoresTheRegion) {
  // Memory holds 00 01 02 ... at 0x1000 onwards. Each undo entry carries the
  // bytes from before the definition's first write to them.
  struct Case {
    const char* definition;
    const char* undo;
  };
  const Case cases[] = {
      {"1000,AABBCCDD,1002,1122", "1000,00010203,1002,0203"},  // inside the first entry
      {"1002,1122,1000,AABBCCDD", "1002,0203,1000,00010203"},  // around an earlier one
      {"1001,AA,1003,BB,1000,1122334455", "1001,01,1003,03,1000,0001020304"},  // bridging two
      {"1000,AA,1000,BB,1000,CC", "1000,00,1000,00,1000,00"},  // the same byte again and again
      {"1000,AABB,1001,,1001,CC", "1000,0001,1001,,1001,01"},  // empty entry in between
  };
  for (const Case& c : cases) {
    RegionFixture f;
    CodeRegion region = f.region();
    const std::string undo = oriel::applyPatchDefinition(c.definition, region);
    EXPECT_EQ(undo, c.undo) << c.definition;
    const std::vector<uint8_t> patched = f.memory;
    const std::string redo = oriel::applyPatchDefinition(undo, region);
    EXPECT_EQ(f.memory, f.initial) << c.definition;
    oriel::applyPatchDefinition(redo, region);
    EXPECT_EQ(f.memory, patched) << "the undo of the undo re-applies " << c.definition;
  }
}

TEST(PatchDefinitionTest, OddDigitAndTrailingFieldRules) {
  struct Case {
    const char* definition;
    const char* undo;
  };
  const Case cases[] = {
      {"1001,ABC", "1001,01"},          // last odd digit ignored
      {"1001,", "1001,"},               // no bytes: nothing written, entry kept
      {"1001,AB,1010", "1001,01"},      // address without comma ends parsing
      {"1001", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    RegionFixture f;
    CodeRegion region = f.region();
    EXPECT_EQ(oriel::applyPatchDefinition(c.definition, region), c.undo) << c.definition;
  }
}

TEST(PatchDefinitionTest, MalformedOrOutsideEntriesAreSkippedWithoutWriting) {
  const char* const skipped[] = {
      "10G1,AA",        // non-hex address
      ",AA",            // empty address
      "000001001,AA",   // more than eight digits
      "1001,AZ",        // non-hex byte digit
      "1001,AAZ",       // stray odd character
      "1001,A A",       // space inside the bytes
      "FFF,AA",         // just before the region
      "103F,AAAA",      // runs past the end
      "1040,AA",        // just after the region
      "FFFFFFFF,AAAA",  // would wrap around the address space
  };
  for (const char* entry : skipped) {
    RegionFixture f;
    CodeRegion region = f.region();
    const std::string definition = std::string(entry) + ",1000,77";
    EXPECT_EQ(oriel::applyPatchDefinition(definition, region), "1000,00") << entry;
    EXPECT_EQ(f.at(0x1000), 0x77) << entry << ": the following entry still applies";
    f.memory[RegionFixture::kGuard] = 0;
    EXPECT_EQ(f.memory, f.initial) << entry;
  }
}

TEST(PatchDefinitionTest, PatchSetWritesOnceAndRestoresWhatItFound) {
  RegionFixture f;
  oriel::PatchSet patches(f.region(), "1010,AABB");
  EXPECT_FALSE(patches.applied());

  EXPECT_TRUE(patches.enable(true));
  EXPECT_EQ(patches.undo(), "1010,1011");
  EXPECT_EQ(f.at(0x1010), 0xAA);

  f.memory[RegionFixture::kGuard + 0x10] = 0x55;  // changed behind its back
  EXPECT_TRUE(patches.enable(true));
  EXPECT_EQ(f.at(0x1010), 0x55) << "switching on again writes nothing";

  EXPECT_TRUE(patches.enable(false));
  EXPECT_FALSE(patches.applied());
  EXPECT_EQ(f.memory, f.initial);
  EXPECT_EQ(patches.undo(), "1010,1011") << "the undo text stays";

  EXPECT_TRUE(patches.enable(false));
  EXPECT_TRUE(patches.enable(true));
  EXPECT_EQ(f.at(0x1011), 0xBB);
}

TEST(PatchDefinitionTest, PatchSetReportsADefinitionThatWroteNothing) {
  RegionFixture f;
  oriel::PatchSet patches(f.region(), "2000,AA");
  EXPECT_FALSE(patches.enable(true));
  EXPECT_TRUE(patches.applied());
  EXPECT_FALSE(patches.enable(false));
  EXPECT_EQ(f.memory, f.initial);
}

TEST(PatchDefinitionTest, BuiltInListAppliesAndRevertsOnAFullSizeRegion) {
  std::vector<uint8_t> memory(oriel::kCodeRegionSize, 0x90);
  const std::vector<uint8_t> initial = memory;
  oriel::PatchSet patches(CodeRegion(memory.data(), oriel::kCodeRegionAddress, oriel::kCodeRegionSize),
                          oriel::kBuiltInPatchDefinition);
  ASSERT_TRUE(patches.enable(true));
  EXPECT_EQ(memory[0x46AB25 - oriel::kCodeRegionAddress], 0xEB);
  EXPECT_EQ(memory[0x46BE60 + 26 - oriel::kCodeRegionAddress], 0xC3);
  EXPECT_EQ(patches.undo().substr(0, 17), "46AB25,90,46B433,");
  ASSERT_TRUE(patches.enable(false));
  EXPECT_EQ(memory, initial);
}

// Reading and writing take the same pieces: wholly inside the region, an
// empty piece at its very end included; anything reaching out is refused
// and leaves the memory as it was.
TEST(CodeRegionTest, ReadAndWriteTakeOnlyPiecesInsideTheRegion) {
  RegionFixture f;
  CodeRegion region = f.region();
  const uint8_t data[2] = {0xAA, 0xBB};
  uint8_t out[2] = {0, 0};
  const struct {
    uint32_t address;
    std::size_t length;
    bool inside;
  } cases[] = {
      {0x1000, 2, true}, {0x103E, 2, true}, {0x1040, 0, true}, {0x103F, 2, false},
      {0x1040, 1, false}, {0x0FFF, 2, false}, {0xFFFFFFFF, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " + " << c.length);
    EXPECT_EQ(region.contains(c.address, c.length), c.inside);
    EXPECT_EQ(region.read(c.address, out, c.length), c.inside);
    EXPECT_EQ(region.write(c.address, data, c.length), c.inside);
    if (!c.inside) {
      EXPECT_EQ(f.memory[RegionFixture::kGuard - 1], 0xCC);
      EXPECT_EQ(f.memory[RegionFixture::kGuard + RegionFixture::kSize], 0xCC);
    }
  }
}

}  // namespace
