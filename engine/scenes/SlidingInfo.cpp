/*
 * Moves a drawing offset from a displaced start back to its loaded position. The setup call comes
 * first and puts the offset at the start; each step then advances it and stops it at the target.
 * The exact position stays in floats between steps and the caller's integer offset is only
 * written, so fractions of a pixel add up instead of being lost.
 */
#include "engine/scenes/SlidingInfo.h"

#include "engine/core/ClampedInt.h"
#include "engine/core/Log.h"

void SlidingInfo::correctSlidingDistance() const {
    if (speed[0] == 0.0f && distance[0] != 0.0f)
        logMessage(LOG_ERROR, "SlidingInfo::correctSlidingDistance", "sliding distance X is not zero: %d, but sliding speed is!",
                   clampedInt(distance[0]));
    if (speed[1] == 0.0f && distance[1] != 0.0f)
        logMessage(LOG_ERROR, "SlidingInfo::correctSlidingDistance", "sliding distance Y is not zero: %d, but sliding speed is!",
                   clampedInt(distance[1]));
}

int SlidingInfo::setup(const float newSpeed[2], const float newDistance[2], int offset[2]) {
    direction = 0;
    speed[0] = newSpeed[0];
    speed[1] = newSpeed[1];
    if (speed[0] < 0.0f)
        direction = SLIDE_LEFT;
    else if (speed[0] > 0.0f)
        direction = SLIDE_RIGHT;
    if (speed[1] < 0.0f)
        direction |= SLIDE_UP;
    else if (speed[1] > 0.0f)
        direction |= SLIDE_DOWN;
    // Without speed the offset, target and current position stay untouched; only direction and
    // speed have been overwritten.
    if (speed[0] == 0.0f && speed[1] == 0.0f) return 0;

    target[0] = static_cast<float>(offset[0]);
    target[1] = static_cast<float>(offset[1]);
    distance[0] = newDistance[0];
    distance[1] = newDistance[1];
    correctSlidingDistance();
    // The start lies against the direction of travel: offset 100, speed -200 and distance 300
    // start at 400, and a step of 500 ms brings it to 300.
    current[0] = (direction & SLIDE_RIGHT) ? target[0] - distance[0] : target[0] + distance[0];
    current[1] = (direction & SLIDE_DOWN) ? target[1] - distance[1] : target[1] + distance[1];
    offset[0] = clampedInt(current[0]);
    offset[1] = clampedInt(current[1]);
    return 1;
}

void SlidingInfo::step(uint32_t milliseconds, int offset[2]) {
    if (finished()) return;
    const auto dt = static_cast<float>(milliseconds / 1000.0);
    if (direction & SLIDE_RIGHT) {
        current[0] += speed[0] * dt;
        // An overshoot is set to exactly the target, because finished() compares the floats for
        // equality.
        if (current[0] > target[0]) current[0] = target[0];
    } else if (direction & SLIDE_LEFT) {
        current[0] += speed[0] * dt;
        if (current[0] < target[0]) current[0] = target[0];
    }
    if (direction & SLIDE_DOWN) {
        current[1] += speed[1] * dt;
        if (current[1] > target[1]) current[1] = target[1];
    } else if (direction & SLIDE_UP) {
        current[1] += speed[1] * dt;
        if (current[1] < target[1]) current[1] = target[1];
    }
    offset[0] = clampedInt(current[0]);
    offset[1] = clampedInt(current[1]);
}
