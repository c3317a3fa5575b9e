/*
 * Builds an ascending list of key codes by passing a fixed range through isSkipped.
 */
#include "runtime_ext/KeyRelease.h"

namespace oriel {

namespace {

bool isSkipped(int code) {
  return code == 0x5D || code == 0x5E || (code >= 0xB8 && code <= 0xB9) ||
         (code >= 0xC1 && code <= 0xD7) || code == 0xE0 || code == 0xFF;
}

}  // namespace

std::vector<uint8_t> keysToRelease() {
  std::vector<uint8_t> codes;
  // The counter is an int because a uint8_t would wrap at 255 and loop forever.
  for (int code = 8; code <= 255; ++code) {
    if (!isSkipped(code)) {
      codes.push_back(static_cast<uint8_t>(code));
    }
  }
  return codes;
}

}  // namespace oriel
