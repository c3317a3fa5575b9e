/*
 * Moves the settings record to and from a stored value that may be shorter or longer than the
 * record; byte 0 is its version.
 */
#include "runtime_ext/VideoSettings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace oriel {

void loadVideoSettings(SettingsStore& store, VideoSettings& settings) {
  const std::size_t size = store.storedSize();
  if (size < 1) {
    return;
  }
  std::vector<uint8_t> buffer(size, 0);
  if (!store.read(buffer.data(), size) || buffer[0] < 1) {
    return;
  }
  // A stored value of 10 bytes ends with useDirectDraw; the later fields keep their present
  // values.
  std::memcpy(&settings, buffer.data(), std::min(size, kVideoSettingsSize));
  settings.version = 1;
}

bool saveVideoSettings(SettingsStore& store, VideoSettings& settings) {
  const std::size_t stored = store.storedSize();
  // Starting from the stored bytes lets those past the record survive the copy below.
  std::vector<uint8_t> buffer(std::max(stored, kVideoSettingsSize), 0);
  if (stored > 0 && store.read(buffer.data(), stored) && buffer[0] > 1) {
    settings.version = buffer[0];
  }
  std::memcpy(buffer.data(), &settings, kVideoSettingsSize);
  settings.version = 1;
  return store.write(buffer.data(), buffer.size());
}

}  // namespace oriel
