#pragma once
// Collision group masks of a scene or an object prototype. Collision
// detection compares masks only; the group names behind the bits are
// resolved by the collision processors after an act is loaded.
#include <cstdint>

struct Hitbox;

// Idle time of an object that has not collided yet: longer than any idle
// time after a collision. Collision detection only adds to idle times that
// have not yet reached the idle time after collision, so it never wraps.
constexpr uint32_t NEVER_COLLIDED = UINT32_MAX;

class CollisionProps {
public:
    CollisionProps() = default;
    CollisionProps(uint32_t group, uint32_t collidesWith) : groupMask(group), collidesWithMask(collidesWith) {}
    CollisionProps(const CollisionProps&) = default;
    CollisionProps& operator=(const CollisionProps&) = default;
    virtual ~CollisionProps() = default;

    uint32_t groupMask = 0;         // the one bit of the owner's own group, 0: none
    uint32_t collidesWithMask = 0;  // every group the owner collides with
};

// Owned by an object prototype and shared with all its instances.
class ObjCollisionProps : public CollisionProps {
public:
    Hitbox* hitbox = nullptr;             // the sprite's hitbox, not owned
    uint32_t idleTimeAfterCollision = 1;  // milliseconds
};
