#pragma once

#include "runtime_ext/VolumeControl.h"

namespace oriel {

// The game's volume through this process's audio session, or the first
// legacy mixer's wave-out volume where there is no session. Made on first
// use; the back ends stay open for the life of the process.
VolumeControl& systemVolume();

}  // namespace oriel
