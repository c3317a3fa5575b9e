#pragma once
// The slide-in movement of an object scene: the drawer's position offset
// starts displaced by `distance` against the direction of travel and moves
// at `speed` until it reaches `target`, the offset the scene file gave.
#include <cstdint>

enum SlidingDirection : int32_t {
    SLIDE_RIGHT = 1,  // speed x > 0
    SLIDE_LEFT = 2,   // speed x < 0
    SLIDE_UP = 4,     // speed y < 0
    SLIDE_DOWN = 8,   // speed y > 0
};

class SlidingInfo {
public:
    // Logs a distance given on an axis without speed; changes nothing.
    void correctSlidingDistance() const;

    // Sets direction, speed and distance; when sliding, takes the loaded
    // offset as target, moves `offset` to the start position and returns 1.
    int setup(const float newSpeed[2], const float newDistance[2], int offset[2]);
    // One step of `milliseconds`; writes the truncated position into
    // `offset` unless the slide is already over.
    void step(uint32_t milliseconds, int offset[2]);
    bool finished() const { return current[0] == target[0] && current[1] == target[1]; }

    int32_t direction = 0;
    float speed[2]{0.0f, 0.0f};
    float distance[2]{0.0f, 0.0f};
    float target[2]{0.0f, 0.0f};
    float current[2]{0.0f, 0.0f};
};
