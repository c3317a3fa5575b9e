/*
 * Keeps a long stall from turning into a burst of catch-up updates.
 */
#include "engine/mainloop/LogicStepper.h"

#include "engine/core/Log.h"

uint32_t correctStalledElapsed(uint32_t elapsed, double frameTime) {
    if (elapsed <= 1000) return elapsed;
    logMessage(LOG_WARNING, "TGLAUNCHER_MainLoop::run", "timePassed value corrected. Stopped for debugging?");
    // The fraction is dropped: 16.67 gives 16.
    return static_cast<uint32_t>(frameTime);
}
