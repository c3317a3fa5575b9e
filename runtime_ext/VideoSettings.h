#pragma once

#include <cstddef>
#include <cstdint>

namespace oriel {

// The process-wide video settings. The in-memory record is also the exact
// byte layout of the stored value, so it is copied byte for byte.
struct VideoSettings {
  uint8_t version = 1;
  uint8_t fullscreen = 0;
  uint8_t reserved1[2] = {0, 0};
  int32_t windowScale = 2;
  uint8_t windowSmooth = 0;
  uint8_t useDirectDraw = 0;
  uint8_t allowUnevenPixels = 0;
  uint8_t ignoreAspect = 0;
  uint8_t fullscreenSmooth = 0;
  uint8_t showFps = 0;
  uint8_t reserved2[2] = {0, 0};
};

static_assert(sizeof(VideoSettings) == 16, "the stored value is 16 bytes");
static_assert(offsetof(VideoSettings, fullscreen) == 1);
static_assert(offsetof(VideoSettings, windowScale) == 4);
static_assert(offsetof(VideoSettings, windowSmooth) == 8);
static_assert(offsetof(VideoSettings, useDirectDraw) == 9);
static_assert(offsetof(VideoSettings, allowUnevenPixels) == 10);
static_assert(offsetof(VideoSettings, ignoreAspect) == 11);
static_assert(offsetof(VideoSettings, fullscreenSmooth) == 12);
static_assert(offsetof(VideoSettings, showFps) == 13);

constexpr std::size_t kVideoSettingsSize = sizeof(VideoSettings);

// One stored binary value (the registry value on Windows). The store is
// opened by whoever constructs it and closed when it goes away.
class SettingsStore {
public:
  virtual ~SettingsStore() = default;
  // Size in bytes of the stored value; 0 when there is none.
  virtual std::size_t storedSize() = 0;
  // Reads up to `size` bytes of the stored value; false when it cannot.
  virtual bool read(uint8_t* buffer, std::size_t size) = 0;
  virtual bool write(const uint8_t* data, std::size_t size) = 0;
};

// Overwrites the leading fields of `settings` with a stored value whose
// version byte is at least 1; anything else leaves the record alone.
void loadVideoSettings(SettingsStore& store, VideoSettings& settings);

// Stores the record, keeping a higher stored version and every stored byte
// past the record. The in-memory version is 1 afterwards.
bool saveVideoSettings(SettingsStore& store, VideoSettings& settings);

}  // namespace oriel
