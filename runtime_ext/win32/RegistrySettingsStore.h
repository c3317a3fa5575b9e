#pragma once

#include <windows.h>

#include "runtime_ext/VideoSettings.h"

namespace oriel {

// The value "VideoSettings" under HKEY_CURRENT_USER\SOFTWARE\Ostrel\Torvex;
// the key is opened (created when missing) for the life of the object. A
// value of another type than binary reads as absent, and a save replaces it.
class RegistrySettingsStore : public SettingsStore {
public:
  RegistrySettingsStore();
  ~RegistrySettingsStore() override;
  RegistrySettingsStore(const RegistrySettingsStore&) = delete;
  RegistrySettingsStore& operator=(const RegistrySettingsStore&) = delete;

  std::size_t storedSize() override;
  bool read(uint8_t* buffer, std::size_t size) override;
  bool write(const uint8_t* data, std::size_t size) override;

private:
  HKEY key_ = nullptr;
};

void loadStoredVideoSettings(VideoSettings& settings);
bool saveStoredVideoSettings(VideoSettings& settings);

}  // namespace oriel
