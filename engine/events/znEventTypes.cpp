/*
 * Stores event codes within bounds; a refused value leaves the earlier code.
 */
#include "engine/events/znEventTypes.h"

#include "engine/core/Log.h"

void znEventTypes::assign(uint32_t code) {
    if (code < 1 || code > 65534) {
        logMessage(LOG_ERROR, "znEventTypes::assign", "Value out of bounds!");
        return;
    }
    code_ = code;
}
