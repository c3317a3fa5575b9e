#pragma once
// What collision detection needs of a scene. The scene classes live above
// this layer and implement it; detection only walks this interface.
#include <cstdint>

#include "engine/objects/CollisionProps.h"
#include "engine/objects/ObjectBase.h"

class ObjectCollisionDetector;

// One hit: the checked object's index in its scene and the other object
// with its position.
struct CollisionRecord {
    int32_t index = 0;
    ObjectBase* other = nullptr;
    float x = 0.0f;
    float y = 0.0f;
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
    virtual void onTileCollisions(ObjectCollisionDetector&) {}
    virtual void onCollisionCheckDone(uint32_t) {}

    // Tiled scenes: gathers the tiles under a rectangle (hitbox top-left
    // corner, whole-pixel size) that getObjectCount and getObjectInfo walk
    // next.
    virtual void collectCollisionTiles(float, float, int, int) {}
};
