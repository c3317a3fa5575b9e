#pragma once
// Finds overlapping hitboxes between the objects of the newest act's scenes
// once per logic step and reports each hit to a scene's collision hooks.
// Scenes are filtered by their group masks first, then objects by theirs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/collision/BoxGrid.h"
#include "engine/collision/CollisionScene.h"
#include "engine/media/Hitbox.h"

class Profiler;

class ObjectCollisionDetector : public CollisionDetectorBase {
public:
    using SceneCount = std::function<size_t()>;
    // The scene at an index (0 is the bottom), or null for an empty slot.
    using SceneAt = std::function<CollisionScene*(size_t)>;

    ObjectCollisionDetector(SceneCount count, SceneAt at);
    // Over any vector of scene pointers (plain or owning) whose element
    // type converts to CollisionScene*.
    template <typename SceneVector>
    explicit ObjectCollisionDetector(const SceneVector& scenes)
        : ObjectCollisionDetector([&scenes] { return scenes.size(); },
                                  [&scenes](size_t index) -> CollisionScene* { return pointerOf(scenes[index]); }) {}

    // Scenes below `index` (earlier acts) take no part. An index not below
    // the number of scenes is logged and detection covers all scenes.
    void setEndSceneIndex(int32_t index) override;
    int32_t getEndSceneIndex() const { return endSceneIndex_; }

    // One detection pass; `milliseconds` is the length of the logic step.
    void detectCollisions(uint32_t milliseconds) override;

    const std::vector<CollisionRecord>& getTileHits() const override { return tileHits_; }

    // The hitbox an object collides and is pointed at with: its own
    // current one, or null.
    static const Hitbox* currentHitbox(const ObjectBase& object);
    // 1 when the object takes part in collision detection: enabled,
    // collision possible and switched on, with a hitbox.
    static bool takesPart(const ObjectBase& object);

private:
    // One participating object of an object scene, as of the start of the
    // pass: its masks and idle times (its placed hitbox is the box of the
    // same index in the scene's grid).
    struct Entry {
        uint32_t groupMask;
        uint32_t collidesWithMask;
        uint32_t idleTime;
        uint32_t idleAfterCollision;
    };
    struct Snapshot {
        bool built = false;
        std::vector<Entry> entries;  // parallel to the grid's boxes
        std::vector<ObjectPositionInfo> infos;  // parallel to entries
        // The entries' placed boxes, gridded when the scene has enough of
        // them to make the grid pay.
        bool gridded = false;
        // The grid is built for queries, and its pairs found for the scene
        // against itself, when first needed.
        bool queryable = false;
        bool paired = false;
        BoxGrid grid;
    };

    template <typename T>
    static CollisionScene* pointerOf(const T& element) {
        if constexpr (std::is_pointer_v<T>)
            return element;
        else
            return element.get();
    }

    // A scene of the pass as read at its start.
    struct PassScene {
        CollisionScene* scene = nullptr;
        bool hasProps = false;
        bool enabled = false;
        int kind = -1;
        CollisionProps masks;
    };

    static void outlineForProfiler(Profiler& profiler, const ObjectPositionInfo& info);
    Snapshot& snapshotOf(size_t sceneIndex);
    void checkObject(size_t sceneIndexA, CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA);
    void testOverlappingPair(CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA, CollisionScene& sceneB, Snapshot& snapshotB,
                             size_t entryB);
    void checkAgainstTiles(CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA, CollisionScene& sceneB);
    void checkAgainstItself(CollisionScene& scene, Snapshot& snapshot, uint32_t milliseconds);

    std::vector<CollisionRecord> tileHits_;
    int32_t endSceneIndex_ = 0;
    SceneCount sceneCount_;
    SceneAt sceneAt_;
    // Per scene of the pass (index - end scene index), reused between
    // passes to keep allocations out of the step.
    std::vector<Snapshot> snapshots_;
    std::vector<PassScene> passScenes_;
    std::vector<uint32_t> partnerScenes_;  // scene A's partner scenes, top down
    std::vector<uint32_t> candidates_;  // scratch for grid queries
};
