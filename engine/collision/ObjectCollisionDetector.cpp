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

// Every examined object is outlined in yellow while the profiler shows
// hitboxes: its hitbox, or its draw rectangle when it has none.
void ObjectCollisionDetector::outlineForProfiler(Profiler& profiler, const ObjectPositionInfo& info) {
    const ObjectBase& object = *info.object;
    if (const Hitbox* box = currentHitbox(object)) {
        profiler.addDebugRectangle(clampedInt(info.x + box->topLeft.x), clampedInt(info.y + box->topLeft.y),
                                   clampedInt(info.x + box->bottomRight.x), clampedInt(info.y + box->bottomRight.y),
                                   PROFILER_COLLISION_COLOUR, 0);
    } else {
        profiler.addDebugRectangle(clampedInt(info.x), clampedInt(info.y), clampedInt(info.x) + object.destRect.w,
                                   clampedInt(info.y) + object.destRect.h, PROFILER_COLLISION_COLOUR, 0);
    }
}

ObjectCollisionDetector::Snapshot& ObjectCollisionDetector::snapshotOf(size_t sceneIndex) {
    Snapshot& snapshot = snapshots_[sceneIndex - static_cast<size_t>(endSceneIndex_)];
    if (snapshot.built) return snapshot;
    CollisionScene& scene = *passScenes_[sceneIndex - static_cast<size_t>(endSceneIndex_)].scene;
    snapshot.built = true;
    snapshot.entries.clear();
    snapshot.infos.clear();
    snapshot.grid.clear();
    Profiler* profiler = Profiler::instanceIfCreated();
    if (profiler && profiler->showHitboxes != 1) profiler = nullptr;
    const uint32_t count = scene.getObjectCount();
    for (uint32_t index = 0; index < count; ++index) {
        ObjectPositionInfo info = scene.getObjectInfo(index);
        if (!info.object) continue;
        if (profiler) outlineForProfiler(*profiler, info);
        if (!takesPart(*info.object)) continue;
        const Hitbox& box = *currentHitbox(*info.object);
        const ObjCollisionProps& props = *info.object->collisionProps;
        snapshot.grid.add(PlacedBox{info.x + box.topLeft.x, info.y + box.topLeft.y, info.x + box.bottomRight.x, info.y + box.bottomRight.y});
        snapshot.entries.push_back(Entry{props.groupMask, props.collidesWithMask, info.object->collisionIdleTime, props.idleTimeAfterCollision});
        snapshot.infos.push_back(info);
    }
    snapshot.gridded = snapshot.entries.size() >= kGridFrom;
    snapshot.paired = false;
    snapshot.queryable = false;
    return snapshot;
}

void ObjectCollisionDetector::detectCollisions(uint32_t milliseconds) {
    const size_t count = sceneCount_();
    if (count == 0) return;
    const size_t end = endSceneIndex_ > 0 ? static_cast<size_t>(endSceneIndex_) : 0;
    if (end >= count) return;  // the newest act's scenes were all removed
    // Scene masks and kinds, and objects' positions, masks and hitboxes, are
    // read once per pass (objects' when a scene is first examined): the
    // collision hooks change no scene, and a hook that moves objects takes
    // effect next pass.
    snapshots_.resize(count - end);
    passScenes_.resize(count - end);
    for (size_t j = end; j < count; ++j) {
        snapshots_[j - end].built = false;
        PassScene& pass = passScenes_[j - end];
        pass = PassScene{};
        pass.scene = sceneAt_(j);
        if (!pass.scene) continue;
        if (const CollisionProps* props = pass.scene->sceneCollisionProps()) {
            pass.hasProps = true;
            pass.masks = CollisionProps(props->groupMask, props->collidesWithMask);
            pass.kind = pass.scene->collisionSceneKind();
            pass.enabled = pass.scene->collisionSceneEnabled();
        }
    }

    for (size_t i = count; i-- > end;) {
        const PassScene& passA = passScenes_[i - end];
        if (!passA.hasProps || !passA.enabled || passA.kind != COLLISION_SCENE_OBJECTS) continue;
        // The scenes each of A's objects is checked against, from A down.
        partnerScenes_.clear();
        for (size_t j = i + 1; j-- > end;) {
            const PassScene& passB = passScenes_[j - end];
            if (passB.hasProps && masksMeet(passA.masks, passB.masks)) partnerScenes_.push_back(static_cast<uint32_t>(j));
        }
        CollisionScene& sceneA = *passA.scene;
        Snapshot& snapshotA = snapshotOf(i);
        if (snapshotA.gridded && partnerScenes_.size() == 1 && partnerScenes_[0] == i) {
            checkAgainstItself(sceneA, snapshotA, milliseconds);
            continue;
        }
        for (size_t a = 0; a < snapshotA.entries.size(); ++a) {
            Entry& entry = snapshotA.entries[a];
            if (entry.idleTime <= entry.idleAfterCollision) entry.idleTime += milliseconds;
            checkObject(i, sceneA, snapshotA, a);
        }
    }

    // The idle times were kept in the snapshots during the pass; the
    // objects get them once, in index order, instead of at every hit.
    for (Snapshot& snapshot : snapshots_) {
        if (!snapshot.built) continue;
        for (size_t e = 0; e < snapshot.entries.size(); ++e) {
            uint32_t& idle = snapshot.infos[e].object->collisionIdleTime;
            if (idle != snapshot.entries[e].idleTime) idle = snapshot.entries[e].idleTime;
        }
    }
}

// Both directions of one overlapping pair: object B against object A
// (reported to scene B), then A against B (reported to scene A).
inline void ObjectCollisionDetector::testOverlappingPair(CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA,
                                                         CollisionScene& sceneB, Snapshot& snapshotB, size_t entryB) {
    Entry& a = snapshotA.entries[entryA];
    Entry& other = snapshotB.entries[entryB];
    if (other.idleTime >= other.idleAfterCollision && (other.collidesWithMask & a.groupMask) != 0) {
        const ObjectPositionInfo& infoA = snapshotA.infos[entryA];
        sceneB.onObjectCollision(CollisionRecord{snapshotB.infos[entryB].index, infoA.object, infoA.x, infoA.y});
        other.idleTime = 0;
    }
    if (a.idleTime >= a.idleAfterCollision && (a.collidesWithMask & other.groupMask) != 0) {
        const ObjectPositionInfo& infoA = snapshotA.infos[entryA];
        const ObjectPositionInfo& infoB = snapshotB.infos[entryB];
        sceneA.onObjectCollision(CollisionRecord{infoA.index, infoB.object, infoB.x, infoB.y});
        a.idleTime = 0;
    }
}

// The common case of an object scene that collides only with itself: every
// overlapping pair found at once, each object's later partners in index
// order, as a walk over all pairs would meet them.
void ObjectCollisionDetector::checkAgainstItself(CollisionScene& scene, Snapshot& snapshot, uint32_t milliseconds) {
    snapshot.grid.findPairs();
    snapshot.paired = true;
    for (size_t a = 0, count = snapshot.entries.size(); a < count; ++a) {
        Entry& entry = snapshot.entries[a];
        if (entry.idleTime <= entry.idleAfterCollision) entry.idleTime += milliseconds;
        for (const uint32_t b : snapshot.grid.partnersAfter(a)) testOverlappingPair(scene, snapshot, a, scene, snapshot, b);
        scene.onCollisionCheckDone(static_cast<uint32_t>(snapshot.infos[a].index));
    }
}

void ObjectCollisionDetector::checkObject(size_t sceneIndexA, CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA) {
    const size_t end = static_cast<size_t>(endSceneIndex_);
    const uint32_t indexA = static_cast<uint32_t>(snapshotA.infos[entryA].index);
    for (const uint32_t j : partnerScenes_) {
        const PassScene& passB = passScenes_[j - end];
        CollisionScene& sceneB = *passB.scene;
        if (passB.kind == COLLISION_SCENE_STATIC_TILES || passB.kind == COLLISION_SCENE_SCROLLING_TILES) {
            checkAgainstTiles(sceneA, snapshotA, entryA, sceneB);
            sceneA.onCollisionCheckDone(indexA);
            continue;
        }

        Snapshot& snapshotB = snapshotOf(j);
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
                testOverlappingPair(sceneA, snapshotA, entryA, sceneB, snapshotB, b);
        } else if (snapshotB.gridded) {
            // Only overlapping objects can hit; the grid hands them over in
            // index order, so hooks run in the order of a walk over all.
            if (!snapshotB.queryable) {
                snapshotB.grid.build();
                snapshotB.queryable = true;
            }
            snapshotB.grid.query(snapshotA.grid.box(entryA), first, candidates_);
            for (uint32_t b : candidates_) testOverlappingPair(sceneA, snapshotA, entryA, sceneB, snapshotB, b);
        } else {
            const PlacedBox a = snapshotA.grid.box(entryA);
            const PlacedBox* boxes = snapshotB.grid.boxes();
            for (size_t b = first, last = snapshotB.entries.size(); b < last; ++b) {
                // Strict overlap on both axes: shared edges are no hit.
                if (boxesOverlap(a, boxes[b])) testOverlappingPair(sceneA, snapshotA, entryA, sceneB, snapshotB, b);
            }
        }
        sceneA.onCollisionCheckDone(indexA);
    }
}


void ObjectCollisionDetector::checkAgainstTiles(CollisionScene& sceneA, Snapshot& snapshotA, size_t entryA, CollisionScene& sceneB) {
    Entry& a = snapshotA.entries[entryA];
    const PlacedBox placedA = snapshotA.grid.box(entryA);
    const ObjectPositionInfo& infoA = snapshotA.infos[entryA];
    // The size comes from the hitbox itself: the placed corners' difference
    // can round to a different whole pixel.
    const Hitbox& boxA = *currentHitbox(*infoA.object);
    sceneB.collectCollisionTiles(placedA.left, placedA.top, truncatedSize(boxA.bottomRight.x - boxA.topLeft.x),
                                 truncatedSize(boxA.bottomRight.y - boxA.topLeft.y));
    tileHits_.clear();
    const uint32_t count = sceneB.getObjectCount();
    for (uint32_t m = 0; m < count; ++m) {
        ObjectPositionInfo infoB = sceneB.getObjectInfo(m);
        if (!infoB.object || !takesPart(*infoB.object)) continue;
        ObjectBase& tile = *infoB.object;
        const Hitbox& boxB = *currentHitbox(tile);
        const ObjCollisionProps& propsB = *tile.collisionProps;
        // The same rule as between objects: a shared edge is no hit.
        const PlacedBox placedB{infoB.x + boxB.topLeft.x, infoB.y + boxB.topLeft.y, infoB.x + boxB.bottomRight.x,
                                infoB.y + boxB.bottomRight.y};
        if (!boxesOverlap(placedA, placedB)) continue;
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
