/*
 * Checks the 16-byte form in which the video settings are stored, and how loading and saving cope
 * with values of another length or version. Loading lays the stored bytes over the defaults, so a
 * short value fills only its part. Saving puts the settings over what is already stored, keeping a
 * higher version and the bytes past 16. An in-memory store stands in for the real one and counts
 * the writes.
 */
#include "runtime_ext/VideoSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using oriel::VideoSettings;

// A stored value held in memory; an empty one stands for no value.
class MemoryStore : public oriel::SettingsStore {
public:
  // Takes its own copy, so a test can go on changing the vector it passed in.
  explicit MemoryStore(std::vector<uint8_t> value = {}) : value(std::move(value)) {}
  std::size_t storedSize() override { return value.size(); }
  bool read(uint8_t* buffer, std::size_t size) override {
    // Copies no more than is stored, leaving the rest of the buffer untouched.
    std::memcpy(buffer, value.data(), std::min(size, value.size()));
    return true;
  }
  bool write(const uint8_t* data, std::size_t size) override {
    // Replaces the whole value, length included, so trailing bytes survive only if the caller
    // passes them back in.
    value.assign(data, data + size);
    ++writes;
    return true;
  }
  std::vector<uint8_t> value;
  int writes = 0;
};

std::vector<uint8_t> bytesOf(const VideoSettings& settings) {
  std::vector<uint8_t> bytes(sizeof settings);
  std::memcpy(bytes.data(), &settings, sizeof settings);
  return bytes;
}

TEST(VideoSettingsTest, DefaultsHaveTheStoredLayout) {
  // Version 1 comes first, and the scale of 2 fills bytes 4 to 7, lowest byte first.
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytesOf(VideoSettings{}), expected);

  VideoSettings settings;
  settings.fullscreen = 1;
  // Four different bytes reveal the byte order, and the distinct flag values below reveal any two
  // fields that trade places.
  settings.windowScale = 0x01020304;
  settings.windowSmooth = 0x11;
  settings.useDirectDraw = 0x12;
  settings.allowUnevenPixels = 0x13;
  settings.ignoreAspect = 0x14;
  settings.fullscreenSmooth = 0x15;
  settings.showFps = 0x16;
  const std::vector<uint8_t> filled = {1, 1, 0, 0, 4, 3, 2, 1, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};
  EXPECT_EQ(bytesOf(settings), filled);
}

TEST(VideoSettingsTest, LoadTakesOnlyValidStoredBytes) {
  std::vector<uint8_t> full = {3, 1, 0, 0, 3, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4};
  VideoSettings fromFull;
  MemoryStore fullStore(full);
  oriel::loadVideoSettings(fullStore, fromFull);
  // Turns the stored bytes into the expected ones: the version reads as 1 and the four extra bytes
  // are dropped.
  full[0] = 1;
  full.resize(16);
  EXPECT_EQ(bytesOf(fromFull), full) << "20-byte value, version 3: 16 bytes taken, version shown as 1";

  VideoSettings fromShort;
  MemoryStore shortStore({2, 1, 0, 0, 4});
  oriel::loadVideoSettings(shortStore, fromShort);
  EXPECT_EQ(fromShort.version, 1);
  EXPECT_EQ(fromShort.fullscreen, 1);
  // Only the low byte of the scale was stored; the others keep the default.
  EXPECT_EQ(fromShort.windowScale, 4);
  EXPECT_EQ(fromShort.windowSmooth, 0);

  VideoSettings fromHalfScale;
  MemoryStore halfStore({1, 0, 0, 0, 0, 1});
  oriel::loadVideoSettings(halfStore, fromHalfScale);
  // The default 2 is 02 00 00 00; storing 00 01 over its first two bytes gives 00 01 00 00, which
  // is 0x100.
  EXPECT_EQ(fromHalfScale.windowScale, 0x100) << "bytes 4 and 5 stored, 6 and 7 from the default";

  // An empty value and one with version 0 are both ignored, even though the second is full length
  // and its other fields are set.
  for (const std::vector<uint8_t>& ignored :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{0, 1, 0, 0, 4, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0}}) {
    VideoSettings settings;
    MemoryStore store(ignored);
    oriel::loadVideoSettings(store, settings);
    EXPECT_EQ(bytesOf(settings), bytesOf(VideoSettings{})) << "value of " << ignored.size() << " bytes";
  }
}

TEST(VideoSettingsTest, SaveKeepsHigherVersionAndTrailingBytes) {
  MemoryStore store({3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4});
  VideoSettings settings;
  settings.fullscreen = 1;
  settings.showFps = 1;
  ASSERT_TRUE(oriel::saveVideoSettings(store, settings));

  // Version 3 and the four trailing bytes come from the store, the rest from the settings, whose
  // scale of 2 replaces the stored 1.
  const std::vector<uint8_t> expected = {3, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4};
  EXPECT_EQ(store.value, expected);
  // The higher version goes into the stored bytes only, not into the caller's settings.
  EXPECT_EQ(settings.version, 1);
}

TEST(VideoSettingsTest, SaveWritesSixteenBytesWhenNothingOrLessIsStored) {
  // The stored version 0 is lower than 1, so the settings' own version is written.
  for (const std::vector<uint8_t>& stored : {std::vector<uint8_t>{}, std::vector<uint8_t>{0, 1, 0}}) {
    MemoryStore store(stored);
    VideoSettings settings;
    settings.windowScale = 3;
    ASSERT_TRUE(oriel::saveVideoSettings(store, settings));
    EXPECT_EQ(store.value, bytesOf(settings)) << "stored " << stored.size() << " bytes";
    EXPECT_EQ(store.writes, 1);
  }
}

}  // namespace
