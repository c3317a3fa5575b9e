#pragma once
// The act manager runs collision detection after every update step through
// this interface; the detector itself is installed by a layer that knows the
// object collision rules (ActManager::setCollisionDetector).
#include <cstdint>

class ObjectBase;

// One hit, as reported to Scene::onObjectCollision and kept for tile checks.
struct CollisionRecord {
    int32_t objectIndex = 0;      // the object that was checked, in its scene
    ObjectBase* other = nullptr;  // the object it hit
    float otherX = 0.0f;
    float otherY = 0.0f;
};

class CollisionDetectorBase {
public:
    virtual ~CollisionDetectorBase() = default;
    // Scenes from this index up to the top take part (the newest act).
    virtual void setEndSceneIndex(int32_t index) = 0;
    // One detection pass over the act manager's scene list.
    virtual void detectCollisions(uint32_t milliseconds) = 0;
};
