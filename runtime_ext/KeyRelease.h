#pragma once

#include <cstdint>
#include <vector>

namespace oriel {

// Virtual-key codes that get a synthetic key-up at start-up so that no key
// stays stuck down: 8 to 255 except the codes that are reserved or that would
// trigger something of their own (applications key, IME and gamepad ranges).
std::vector<uint8_t> keysToRelease();

}  // namespace oriel
