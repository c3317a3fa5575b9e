/*
 * Switches one or more bits of a scene's flag byte together.
 */
#include "engine/scenes/SceneProps.h"

#include "engine/core/Log.h"

void SceneProps::changeProp(int value, int set) {
    if (value < 0 || value > 127) {
        logMessage(LOG_ERROR, "SceneProps::changeProp", "Invalid incoming value: %d", value);
        return;
    }
    const auto bits = static_cast<uint8_t>(value);
    // With flags 3, clearing 2 leaves 1, but clearing 6 changes nothing because bit 4 is not set.
    if (set == 1) {
        flags = static_cast<uint8_t>(flags | bits);
    } else if ((flags & bits) == bits) {
        flags = static_cast<uint8_t>(flags & ~bits);
    }
}
