#pragma once
// The owning scene and the flag byte of a game object.
#include <cstdint>

enum ObjectPropFlag : uint8_t {
    OBJECT_ENABLED = 1,      // moves in update; needed for clicks, hover and collisions
    COLLISION_POSSIBLE = 2,  // takes part in collision detection
    VISIBLE = 4,             // is drawn
    COLLISION_ENABLED = 8,   // collision detection is switched on for it
    CHANGED = 16,            // integer position, size or flip changed; consumers clear it
    CLICKABLE = 32,          // reacts to the pointer in window scenes
};

class ObjectProps {
public:
    // value outside 0..127 is refused. set == 1 sets every bit of value; otherwise the
    // bits are cleared, but only when all of them are currently set.
    void changeProp(int value, int set);

    bool isSet(uint8_t bits) const { return (flags & bits) == bits; }
    // Plain bit set; for internal bookkeeping such as `changed`.
    void raise(uint8_t bits) { flags = static_cast<uint8_t>(flags | bits); }

    int32_t sceneId = -1;
    uint8_t flags = OBJECT_ENABLED | VISIBLE;
};
