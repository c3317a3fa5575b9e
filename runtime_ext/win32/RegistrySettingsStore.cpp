#include "runtime_ext/win32/RegistrySettingsStore.h"

namespace oriel {

namespace {

const char kKeyPath[] = "SOFTWARE\\Ostrel\\Torvex";
const char kValueName[] = "VideoSettings";

}  // namespace

RegistrySettingsStore::RegistrySettingsStore() {
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key_, nullptr) != ERROR_SUCCESS) {
    key_ = nullptr;
  }
}

RegistrySettingsStore::~RegistrySettingsStore() {
  if (key_ != nullptr) {
    RegCloseKey(key_);
  }
}

// Only a binary value is a settings record: a text or a number under the same
// name (written by hand, or by another program) counts as no value at all.
std::size_t RegistrySettingsStore::storedSize() {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (key_ == nullptr || RegQueryValueExA(key_, kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY) {
    return 0;
  }
  return size;
}

bool RegistrySettingsStore::read(uint8_t* buffer, std::size_t size) {
  DWORD type = REG_NONE;
  DWORD length = static_cast<DWORD>(size);
  return key_ != nullptr &&
         RegQueryValueExA(key_, kValueName, nullptr, &type, buffer, &length) == ERROR_SUCCESS &&
         type == REG_BINARY;
}

bool RegistrySettingsStore::write(const uint8_t* data, std::size_t size) {
  return key_ != nullptr && RegSetValueExA(key_, kValueName, 0, REG_BINARY, data, static_cast<DWORD>(size)) ==
                                ERROR_SUCCESS;
}

void loadStoredVideoSettings(VideoSettings& settings) {
  RegistrySettingsStore store;
  loadVideoSettings(store, settings);
}

bool saveStoredVideoSettings(VideoSettings& settings) {
  RegistrySettingsStore store;
  return saveVideoSettings(store, settings);
}

}  // namespace oriel
