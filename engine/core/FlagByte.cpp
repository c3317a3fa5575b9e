/*
 * Changes the caller's flag byte in place.
 */
#include "engine/core/FlagByte.h"

#include "engine/core/Log.h"

void changeFlagBits(uint8_t& flags, int value, int set, const char* origin) {
    if (value < 0 || value > 127) {
        logMessage(LOG_ERROR, origin, "Invalid incoming value: %d", value);
        return;
    }
    const auto bits = static_cast<uint8_t>(value);
    if (set == 1) {
        flags = static_cast<uint8_t>(flags | bits);
    } else if ((flags & bits) == bits) {
        // With flags 5, clearing 4 leaves 1, while clearing 6 changes nothing because bit 2 is not
        // set.
        flags = static_cast<uint8_t>(flags & ~bits);
    }
}
