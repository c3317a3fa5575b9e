#include "engine/collision/ObjectCollisionDetector.h"

#include "engine/core/ClampedInt.h"
#include "engine/profiler/Profiler.h"

#include <cstdint>
#include <utility>

#include "engine/core/Log.h"

namespace {

// Below this many participating objects a scene is walked whole: the grid
// would cost more to build than it saves.
constexpr size_t kGridFrom = 24;

// Truncated towards zero; sizes out of the int range (or not numbers, from
// broken data) are clamped instead of overflowing the conversion.
int truncatedSize(float size) {
    if (!(size > -2147483648.0f)) return size != size ? 0 : INT32_MIN;
    if (size >= 2147483648.0f) return INT32_MAX;
    return static_cast<int>(size);
}

bool masksMeet(const CollisionProps& a, const CollisionProps& b) {
    return (a.collidesWithMask & b.groupMask) != 0 || (a.groupMask & b.collidesWithMask) != 0;
}

}  // namespace

ObjectCollisionDetector::ObjectCollisionDetector(SceneCount count, SceneAt at)
    : sceneCount_(std::move(count)), sceneAt_(std::move(at)) {}

void ObjectCollisionDetector::setEndSceneIndex(int32_t index) {
    endSceneIndex_ = index;
    if (index < 0 || static_cast<size_t>(index) >= sceneCount_()) {
        logMessage(LOG_ERROR, "ObjectCollisionDetector::setEndSceneIndex", "Invalid end scene index: %d", index);
        endSceneIndex_ = 0;
    }
}

const Hitbox* ObjectCollisionDetector::currentHitbox(const ObjectBase& object) {
    return object.activeHitbox();
}

bool ObjectCollisionDetector::takesPart(const ObjectBase& object) {
    // An object without a hitbox has nothing to overlap with; it is left out
    // rather than treated as a point.
    return object.props.isSet(OBJECT_ENABLED | COLLISION_POSSIBLE | COLLISION_ENABLED) && currentHitbox(object) != nullptr;
}

void ObjectCollisionDetector::setIdleTime(Entry& entry, ObjectPositionInfo& info, uint32_t value) {
    entry.idleTime = value;
    info.object->collisionIdleTime = value;
}

// Every examined object is outlined in yellow while the profiler shows
// hitboxes: its hitbox, or its draw rectangle when it has none.
void ObjectCollisionDetector::outlineForProfiler(const ObjectPositionInfo& info) {
    Profiler* profiler = Profiler::instanceIfCreated();
    if (!profiler || profiler->showHitboxes != 1) return;
    const ObjectBase& object = *info.object;
    if (const Hitbox* box = currentHitbox(object)) {
        profiler->addDebugRectangle(clampedInt(info.x + box->topLeft.x), clampedInt(info.y + box->topLeft.y),
                                    clampedInt(info.x + box->bottomRight.x), clampedInt(info.y + box->bottomRight.y),
                                    PROFILER_COLLISION_COLOUR, 0);
    } else {
        profiler->addDebugRectangle(clampedInt(info.x), clampedInt(info.y), clampedInt(info.x) + object.destRect.w,
                                    clampedInt(info.y) + object.destRect.h, PROFILER_COLLISION_COLOUR, 0);
    }
}

ObjectCollisionDetector::Snapshot& ObjectCollisionDetector::snapshotOf(size_t sceneIndex, CollisionScene& scene) {
    Snapshot& snapshot = snapshots_[sceneIndex - static_cast<size_t>(endSceneIndex_)];
    if (snapshot.built) return snapshot;
    snapshot.built = true;
    snapshot.entries.clear();
    snapshot.infos.clear();
    const uint32_t count = scene.getObjectCount();
    for (uint32_t index = 0; index < count; ++index) {
        ObjectPositionInfo info = scene.getObjectInfo(index);
        if (info.object) outlineForProfiler(info);
        if (!info.object || !takesPart(*info.object)) continue;
        const Hitbox& box = *currentHitbox(*info.object);
        const ObjCollisionProps& props = *info.object->collisionProps;
        snapshot.entries.push_back(Entry{info.x + box.topLeft.x, info.y + box.topLeft.y, info.x + box.bottomRight.x,
                                         info.y + box.bottomRight.y, props.groupMask, props.collidesWithMask,
                                         info.object->collisionIdleTime, props.idleTimeAfterCollision});
        snapshot.infos.push_back(info);
    }
    snapshot.gridded = snapshot.entries.size() >= kGridFrom;
    snapshot.paired = false;
    snapshot.queryable = false;
    if (snapshot.gridded) {
        snapshot.grid.clear();
        for (const Entry& entry : snapshot.entries) snapshot.grid.add(PlacedBox{entry.left, entry.top, entry.right, entry.bottom});
    }
    return snapshot;
}

void ObjectCollisionDetector::detectCollisions(uint32_t milliseconds) {
    const size_t count = sceneCount_();
    if (count == 0) return;
    const size_t end = endSceneIndex_ > 0 ? static_cast<size_t>(endSceneIndex_) : 0;
    if (end >= count) return;  // the newest act's scenes were all removed
    // Positions, masks and hitboxes are read once per pass, when a scene is
    // first examined; a hook that moves objects takes effect next pass.
    snapshots_.resize(count - end);
    for (Snapshot& snapshot : snapshots_) snapshot.built = false;

    for (size_t i = count; i-- > end;) {
        CollisionScene* sceneA = sceneAt_(i);
        if (!sceneA || !sceneA->sceneCollisionProps() || !sceneA->collisionSceneEnabled() ||
            sceneA->collisionSceneKind() != COLLISION_SCENE_OBJECTS)
            continue;
        Snapshot& snapshotA = snapshotOf(i, *sceneA);
        for (size_t a = 0; a < snapshotA.entries.size(); ++a) {
            Entry& entry = snapshotA.entries[a];
            if (entry.idleTime <= entry.idleAfterCollision)
                setIdleTime(entry, snapshotA.infos[a], entry.idleTime + milliseconds);
            checkObject(i, *sceneA, snapshotA, a);
        }
    }
}

void ObjectCollisionDetector::checkObject(size_t sceneIndexA, CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA) {
    const size_t end = static_cast<size_t>(endSceneIndex_);
    const CollisionProps& propsA = *sceneA.sceneCollisionProps();
    const uint32_t indexA = static_cast<uint32_t>(snapshotA.infos[entryA].index);
    for (size_t j = sceneIndexA + 1; j-- > end;) {
        CollisionScene* sceneB = sceneAt_(j);
        if (!sceneB) continue;
        const CollisionProps* propsB = sceneB->sceneCollisionProps();
        if (!propsB || !masksMeet(propsA, *propsB)) continue;

        const int kind = sceneB->collisionSceneKind();
        if (kind == COLLISION_SCENE_STATIC_TILES || kind == COLLISION_SCENE_SCROLLING_TILES) {
            checkAgainstTiles(sceneA, snapshotA, entryA, *sceneB);
            sceneA.onCollisionCheckDone(indexA);
            continue;
        }

        Snapshot& snapshotB = snapshotOf(j, *sceneB);
        const size_t first = (j == sceneIndexA) ? entryA + 1 : 0;
        if (snapshotB.gridded && j == sceneIndexA) {
            // A scene against itself: every overlapping pair found at once,
            // each object's later partners in index order, as a walk over
            // all would meet them.
            if (!snapshotB.paired) {
                snapshotB.grid.findPairs();
                snapshotB.paired = true;
            }
            for (uint32_t b : snapshotB.grid.partnersAfter(entryA))
                testOverlappingPair(sceneA, snapshotA, entryA, *sceneB, snapshotB, b);
        } else if (snapshotB.gridded) {
            // Only overlapping objects can hit; the grid hands them over in
            // index order, so hooks run in the order of a walk over all.
            if (!snapshotB.queryable) {
                snapshotB.grid.build();
                snapshotB.queryable = true;
            }
            const Entry& a = snapshotA.entries[entryA];
            snapshotB.grid.query(PlacedBox{a.left, a.top, a.right, a.bottom}, first, candidates_);
            for (uint32_t b : candidates_) testOverlappingPair(sceneA, snapshotA, entryA, *sceneB, snapshotB, b);
        } else {
            const Entry a = snapshotA.entries[entryA];
            const Entry* entries = snapshotB.entries.data();
            for (size_t b = first, last = snapshotB.entries.size(); b < last; ++b) {
                const Entry& other = entries[b];
                // Strict overlap on both axes: shared edges are no hit.
                if (a.left < other.right && a.top < other.bottom && other.left < a.right && other.top < a.bottom)
                    testOverlappingPair(sceneA, snapshotA, entryA, *sceneB, snapshotB, b);
            }
        }
        sceneA.onCollisionCheckDone(indexA);
    }
}

// Both directions of one overlapping pair: object B against object A
// (reported to scene B), then A against B (reported to scene A).
void ObjectCollisionDetector::testOverlappingPair(CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA, CollisionScene& sceneB,
                                                  Snapshot& snapshotB, size_t entryB) {
    Entry& a = snapshotA.entries[entryA];
    Entry& other = snapshotB.entries[entryB];
    if (other.idleTime >= other.idleAfterCollision && (other.collidesWithMask & a.groupMask) != 0) {
        const ObjectPositionInfo& infoA = snapshotA.infos[entryA];
        sceneB.onObjectCollision(CollisionRecord{snapshotB.infos[entryB].index, infoA.object, infoA.x, infoA.y});
        setIdleTime(other, snapshotB.infos[entryB], 0);
    }
    if (a.idleTime >= a.idleAfterCollision && (a.collidesWithMask & other.groupMask) != 0) {
        const ObjectPositionInfo& infoA = snapshotA.infos[entryA];
        const ObjectPositionInfo& infoB = snapshotB.infos[entryB];
        sceneA.onObjectCollision(CollisionRecord{infoA.index, infoB.object, infoB.x, infoB.y});
        setIdleTime(a, snapshotA.infos[entryA], 0);
    }
}

void ObjectCollisionDetector::checkAgainstTiles(CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA, CollisionScene& sceneB) {
    Entry& a = snapshotA.entries[entryA];
    const ObjectPositionInfo& infoA = snapshotA.infos[entryA];
    // The size comes from the hitbox itself: the placed corners' difference
    // can round to a different whole pixel.
    const Hitbox& boxA = *currentHitbox(*infoA.object);
    sceneB.collectCollisionTiles(a.left, a.top, truncatedSize(boxA.bottomRight.x - boxA.topLeft.x),
                                 truncatedSize(boxA.bottomRight.y - boxA.topLeft.y));
    tileHits_.clear();
    const uint32_t count = sceneB.getObjectCount();
    for (uint32_t m = 0; m < count; ++m) {
        ObjectPositionInfo infoB = sceneB.getObjectInfo(m);
        if (!infoB.object || !takesPart(*infoB.object)) continue;
        ObjectBase& tile = *infoB.object;
        const Hitbox& boxB = *currentHitbox(tile);
        const ObjCollisionProps& propsB = *tile.collisionProps;
        const float left = infoB.x + boxB.topLeft.x;
        const float top = infoB.y + boxB.topLeft.y;
        const float right = infoB.x + boxB.bottomRight.x;
        const float bottom = infoB.y + boxB.bottomRight.y;
        const bool overlap = a.left < right && a.top < bottom && left < a.right && top < a.bottom;
        if (!overlap) continue;
        // The tile against the object, reported to the tiled scene.
        if (tile.collisionIdleTime >= propsB.idleTimeAfterCollision && (propsB.collidesWithMask & a.groupMask) != 0) {
            sceneB.onObjectCollision(CollisionRecord{infoB.index, infoA.object, infoA.x, infoA.y});
            tile.collisionIdleTime = 0;
        }
        // The object against the tile: collected, idle time untouched.
        if (a.idleTime >= a.idleAfterCollision && (a.collidesWithMask & propsB.groupMask) != 0)
            tileHits_.push_back(CollisionRecord{infoA.index, &tile, infoB.x, infoB.y});
    }
    if (!tileHits_.empty()) {
        sceneA.onTileCollisions(*this);
        tileHits_.clear();
    }
}
