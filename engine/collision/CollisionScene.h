#pragma once
// What collision detection needs of a scene, and what scenes see of the
// detector. The scene classes live above this layer and implement
// CollisionScene; detection only walks this interface.
#include <cstdint>
#include <vector>

#include "engine/objects/CollisionProps.h"
#include "engine/objects/ObjectBase.h"

// One hit, as reported to a scene's onObjectCollision and kept for tile
// checks.
struct CollisionRecord {
    int32_t objectIndex = 0;      // the object that was checked, in its scene
    ObjectBase* other = nullptr;  // the object it hit
    float otherX = 0.0f;
    float otherY = 0.0f;
};

// The act manager runs collision detection after every update step through
// this interface.
class CollisionDetectorBase {
public:
    virtual ~CollisionDetectorBase() = default;
    // Scenes from this index up to the top take part (the newest act).
    virtual void setEndSceneIndex(int32_t index) = 0;
    // One detection pass over the act manager's scene list.
    virtual void detectCollisions(uint32_t milliseconds) = 0;
    // Object-to-tile hits of the tiled scene being examined; read by
    // onTileCollisions handlers.
    virtual const std::vector<CollisionRecord>& getTileHits() const {
        static const std::vector<CollisionRecord> none;
        return none;
    }
};

// Scene kinds as collision detection sees them.
enum CollisionSceneKind : int {
    COLLISION_SCENE_OBJECTS = 0,
    COLLISION_SCENE_STATIC_TILES = 1,
    COLLISION_SCENE_SCROLLING_TILES = 2,
};

class CollisionScene {
public:
    virtual ~CollisionScene() = default;

    // The scene kind (0 object scene, 1 and 2 tiled, anything else none).
    virtual int collisionSceneKind() const = 0;
    // The scene's `enabled` flag.
    virtual bool collisionSceneEnabled() const = 0;
    // The scene's group masks, or null when it takes no part.
    virtual const CollisionProps* sceneCollisionProps() const = 0;

    virtual uint32_t getObjectCount() = 0;
    // Position info of the object at `index` (0 .. count - 1), with the
    // index filled in and the scene's drawing offset added.
    virtual ObjectPositionInfo getObjectInfo(uint32_t index) = 0;

    // Collision hooks; empty unless a scene class reacts to hits.
    virtual void onObjectCollision(const CollisionRecord&) {}
    virtual void onTileCollisions(CollisionDetectorBase&) {}
    virtual void onCollisionCheckDone(uint32_t) {}

    // Tiled scenes: gathers the tiles under a rectangle (hitbox top-left
    // corner, whole-pixel size) that getObjectCount and getObjectInfo walk
    // next.
    virtual void collectCollisionTiles(float, float, int, int) {}
};
