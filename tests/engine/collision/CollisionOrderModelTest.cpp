// The detector skips pairs that cannot overlap. This model test runs it side
// by side with a plain walk over every pair (written out below exactly as the
// detection pass is defined) on two identical worlds, for many steps of
// random scenes, and compares every hook call and every idle time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/collision/CollisionScene.h"
#include "engine/collision/ObjectCollisionDetector.h"
#include "engine/objects/BasicObject.h"

namespace {

using Log = std::vector<std::string>;

// A scene whose hooks do nothing but write a line to the log, so that the calls two detectors
// make, and their order, can be compared as text. Its switches and offsets are open fields that
// changeWorld alters between passes.
class ModelScene : public CollisionScene {
public:
    // The log is held by reference and shared by the scenes of one world, which puts their calls
    // into a single sequence; it must outlive the scene.
    ModelScene(int id, int kind, uint32_t group, uint32_t collidesWith, Log& log)
        : id(id), kind(kind), props(group, collidesWith), log(log) {}

    int collisionSceneKind() const override { return kind; }
    bool collisionSceneEnabled() const override { return enabled; }
    const CollisionProps* sceneCollisionProps() const override { return hasProps ? &props : nullptr; }
    uint32_t getObjectCount() override { return static_cast<uint32_t>(objects.size()); }
    // The index is the object's current place in the vector, so it shifts when earlier objects are
    // erased. The scene's offset is already in the position, and the overlap test needs no
    // knowledge of it.
    ObjectPositionInfo getObjectInfo(uint32_t index) override {
        ObjectPositionInfo info = objects[index]->getPositionInfo();
        info.index = static_cast<int32_t>(index);
        info.x += offsetX;
        info.y += offsetY;
        return info;
    }
    void onObjectCollision(const CollisionRecord& record) override { log.push_back(describe("hit", record)); }
    void onTileCollisions(CollisionDetectorBase& detector) override {
        // The hits have to be read during this call, as the pass empties the list right after it.
        for (const CollisionRecord& record : detector.getTileHits()) log.push_back(describe("tile", record));
    }
    void onCollisionCheckDone(uint32_t index) override {
        log.push_back("scene " + std::to_string(id) + " done " + std::to_string(index));
    }
    void collectCollisionTiles(float x, float y, int w, int h) override {
        std::ostringstream line;
        line << "scene " << id << " tiles under " << x << ' ' << y << ' ' << w << ' ' << h;
        log.push_back(line.str());
    }

    // Objects are named by tag and not by address, because the two worlds hold separate copies; -1
    // stands for a record without an object.
    std::string describe(const char* what, const CollisionRecord& record) const {
        std::ostringstream line;
        line << "scene " << id << ' ' << what << ' ' << record.objectIndex << " with " << (record.other ? record.other->idTag : -1)
             << " at " << record.otherX << ' ' << record.otherY;
        return line.str();
    }

    int id;
    int kind;
    bool enabled = true;
    bool hasProps = true;
    CollisionProps props;
    float offsetX = 0.0f, offsetY = 0.0f;
    std::vector<std::unique_ptr<BasicObject>> objects;
    // The objects point into these two lists without owning anything. Entries stay when their
    // object is erased, so no pointer of a remaining object goes stale.
    std::vector<std::unique_ptr<ObjCollisionProps>> ownedProps;
    std::vector<std::unique_ptr<Hitbox>> ownedBoxes;
    Log& log;
};

// Both conditions are needed: the overlap test dereferences the active hitbox without asking
// again.
bool takesPart(const ObjectBase& object) {
    return object.props.isSet(OBJECT_ENABLED | COLLISION_POSSIBLE | COLLISION_ENABLED) && object.activeHitbox() != nullptr;
}

// Truncated, with sizes beyond int (or not numbers) clamped.
int wholePixels(float size) {
    // NaN must go first: it fails both comparisons below and would reach the cast, which is
    // undefined for values an int cannot hold.
    if (std::isnan(size)) return 0;
    if (size <= -2147483648.0f) return std::numeric_limits<int>::min();
    // 2147483647 has no exact float; the nearest is 2147483648, already one too many, hence >=. A
    // box with an infinite right edge ends here and gets the largest int as its width.
    if (size >= 2147483648.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(size);
}

// Every pair, in the order the detection pass defines, reading the scenes
// afresh for every comparison.
class AllPairs : public CollisionDetectorBase {
public:
    explicit AllPairs(std::vector<CollisionScene*>& scenes) : scenes_(scenes) {}
    void setEndSceneIndex(int32_t index) override { end_ = index; }
    const std::vector<CollisionRecord>& getTileHits() const override { return tileHits_; }

    void detectCollisions(uint32_t ms) override {
        // The old value is compared before the decrement, so with 3 scenes and end 1 the body sees
        // 2, then 1. With end 0 it stops after 0, and the wrapped unsigned value is never used.
        for (size_t i = scenes_.size(); i-- > size_t(end_);) {
            CollisionScene* a = scenes_[i];
            // These are the demands on the scene whose objects are walked. Its partner below needs
            // only props, so a disabled or tiled scene can still be met by others.
            if (!a || !a->sceneCollisionProps() || !a->collisionSceneEnabled() || a->collisionSceneKind() != COLLISION_SCENE_OBJECTS)
                continue;
            for (uint32_t k = 0; k < a->getObjectCount(); ++k) {
                const ObjectPositionInfo infoA = a->getObjectInfo(k);
                ObjectBase& objectA = *infoA.object;
                if (!takesPart(objectA)) continue;
                // Time is added once per object and pass, before any comparison, and stops once
                // the value is above the limit. With a limit of 40 and steps of 16 it goes 0, 16,
                // 32, 48 and stays at 48, so it cannot creep up until it wraps.
                if (objectA.collisionIdleTime <= objectA.collisionProps->idleTimeAfterCollision) objectA.collisionIdleTime += ms;
                // Starting at i and going down pairs each two scenes once, the scene with itself
                // first.
                for (size_t j = i + 1; j-- > size_t(end_);) {
                    CollisionScene* b = scenes_[j];
                    if (!b || !b->sceneCollisionProps()) continue;
                    const CollisionProps& pa = *a->sceneCollisionProps();
                    const CollisionProps& pb = *b->sceneCollisionProps();
                    // One shared bit in one direction is enough. Otherwise the partner is skipped
                    // entirely, without the done call at the end.
                    if ((pa.collidesWithMask & pb.groupMask) == 0 && (pa.groupMask & pb.collidesWithMask) == 0) continue;
                    const bool tiled = b->collisionSceneKind() == 1 || b->collisionSceneKind() == 2;
                    if (tiled) {
                        const Hitbox& box = *objectA.activeHitbox();
                        // Comes before the partner's object count is read, so whatever the scene
                        // does to its objects in this call is seen by the loop below.
                        b->collectCollisionTiles(infoA.x + box.topLeft.x, infoA.y + box.topLeft.y,
                                                 wholePixels(box.bottomRight.x - box.topLeft.x), wholePixels(box.bottomRight.y - box.topLeft.y));
                    }
                    tileHits_.clear();
                    // Within one scene the partners start after k, so a pair is not tested twice
                    // and an object never meets itself.
                    for (uint32_t m = (j == i ? k + 1 : 0); m < b->getObjectCount(); ++m) {
                        const ObjectPositionInfo infoB = b->getObjectInfo(m);
                        if (!takesPart(*infoB.object)) continue;
                        // The partner is tested first and reports to its own scene, then the
                        // walked object. Only this second direction is collected for tiled scenes;
                        // a tile's own hit is reported at once.
                        testPair(infoB, infoA, b, false);
                        testPair(infoA, infoB, a, tiled);
                    }
                    if (tiled && !tileHits_.empty()) a->onTileCollisions(*this);
                    tileHits_.clear();
                    // Called for each partner scene that got past the mask check, hit or no hit,
                    // so the log also shows which scenes were visited.
                    a->onCollisionCheckDone(k);
                }
            }
        }
    }

private:
    // Tests one direction only: x is the object that gets the hit and y what it ran into, so a
    // pair needs two calls with the roles swapped.
    void testPair(const ObjectPositionInfo& x, const ObjectPositionInfo& y, CollisionScene* reportTo, bool collect) {
        ObjectBase& ox = *x.object;
        const ObjectBase& oy = *y.object;
        // Strictly less, so an object whose rest time is exactly reached may hit again.
        if (ox.collisionIdleTime < ox.collisionProps->idleTimeAfterCollision) return;
        if ((ox.collisionProps->collidesWithMask & oy.collisionProps->groupMask) == 0) return;
        const Hitbox& bx = *ox.activeHitbox();
        const Hitbox& by = *oy.activeHitbox();
        // The whole condition is negated instead of each comparison being turned round: a NaN edge
        // makes a comparison false and thus means no overlap, where turned comparisons would let
        // it through as a hit. Touching edges do not count either.
        if (!(x.x + bx.topLeft.x < y.x + by.bottomRight.x && x.y + bx.topLeft.y < y.y + by.bottomRight.y &&
              y.x + by.topLeft.x < x.x + bx.bottomRight.x && y.y + by.topLeft.y < x.y + bx.bottomRight.y))
            return;
        const CollisionRecord record{x.index, y.object, y.x, y.y};
        if (collect) {
            // Leaves before the reset below, so one object can collect several tiles in the same
            // pass.
            tileHits_.push_back(record);
            return;
        }
        reportTo->onObjectCollision(record);
        // With a rest time above 0 this blocks the object's further hits in this pass. Which
        // partner gets reported therefore depends on the order of the pairs, and a detector that
        // skips pairs must keep that order.
        ox.collisionIdleTime = 0;
    }

    std::vector<CollisionScene*>& scenes_;
    int32_t end_ = 0;
    std::vector<CollisionRecord> tileHits_;
};

// One world: scenes (some slots empty) and a log their hooks write to.
struct World {
    // The scenes refer to this log, so it is declared first and destroyed last. `scenes` has the
    // null slots and owns nothing; `owned` has only the real scenes, so indices in the two can
    // differ.
    Log log;
    std::vector<std::unique_ptr<ModelScene>> owned;
    std::vector<CollisionScene*> scenes;
    int16_t nextTag = 0;
};

float pick(std::mt19937& random, float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
int pickInt(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// A hitbox of a size drawn from a wide spread, now and then a degenerate one
// from broken data.
Hitbox randomBox(std::mt19937& random) {
    // Of 40 shapes, 0 to 4 are the special ones, 5 to 29 give small boxes and 30 to 39 large ones.
    const int shape = pickInt(random, 0, 39);
    const float x = pick(random, -8, 8), y = pick(random, -8, 8);
    if (shape == 0) return Hitbox{{x, y}, {x, y}};                        // empty
    if (shape == 1) return Hitbox{{x + 12, y + 9}, {x, y}};               // inside out
    if (shape == 2) return Hitbox{{x, y}, {x + 700, y + 500}};            // covers the area
    if (shape == 3) return Hitbox{{x, y}, {std::numeric_limits<float>::infinity(), y + 30}};
    if (shape == 4) return Hitbox{{x, std::nanf("")}, {x + 20, y + 20}};  // never overlaps
    const float w = shape < 30 ? pick(random, 1, 24) : pick(random, 24, 160);
    const float h = shape < 30 ? pick(random, 1, 24) : pick(random, 24, 160);
    return Hitbox{{x, y}, {x + w, y + h}};
}

uint32_t randomMask(std::mt19937& random) {
    // Repeated entries weight the draw: 1 and 2 come up twice as often as the others, and 0, which
    // meets nothing, once in nine.
    static const uint32_t masks[] = {0, 1, 2, 4, 3, 5, 7, 1, 2};
    return masks[pickInt(random, 0, 8)];
}

void addObject(World& world, ModelScene& scene, std::mt19937& random) {
    auto props = std::make_unique<ObjCollisionProps>();
    props->groupMask = randomMask(random);
    props->collidesWithMask = randomMask(random);
    static const uint32_t idles[] = {0, 0, 1, 16, 40, 100, 500};
    props->idleTimeAfterCollision = idles[pickInt(random, 0, 6)];
    auto box = std::make_unique<Hitbox>(randomBox(random));
    // The box lives on the heap, so this pointer stays valid when its owner moves into the vector
    // below and when that vector grows.
    props->hitbox = box.get();
    auto object = std::make_unique<BasicObject>();
    object->idTag = world.nextTag++;
    object->collisionProps = props.get();
    object->props.changeProp(OBJECT_ENABLED | COLLISION_POSSIBLE | COLLISION_ENABLED, 1);
    if (pickInt(random, 0, 9) == 0) object->props.changeProp(COLLISION_ENABLED, 0);
    // Clustered, so that crowds overlap and the rest is spread thin.
    if (pickInt(random, 0, 2) == 0)
        object->setPosition(pick(random, 200, 260), pick(random, 150, 190));
    else
        object->setPosition(pick(random, -50, 650), pick(random, -50, 450));
    scene.ownedProps.push_back(std::move(props));
    scene.ownedBoxes.push_back(std::move(box));
    scene.objects.push_back(std::move(object));
}

// Builds the same world for the same seed.
void buildWorld(World& world, uint32_t seed) {
    std::mt19937 random(seed);
    const int sceneCount = pickInt(random, 1, 5);
    for (int s = 0; s < sceneCount; ++s) {
        if (pickInt(random, 0, 9) == 0) {
            world.scenes.push_back(nullptr);
            continue;
        }
        const int kind = pickInt(random, 0, 6) == 0 ? COLLISION_SCENE_STATIC_TILES : COLLISION_SCENE_OBJECTS;
        // Bit 1 is in both masks of every scene, so no pair of scenes is ruled out by masks and
        // the object masks decide.
        auto scene = std::make_unique<ModelScene>(s, kind, randomMask(random) | 1, randomMask(random) | 1, world.log);
        scene->enabled = pickInt(random, 0, 7) != 0;
        scene->hasProps = pickInt(random, 0, 11) != 0;
        scene->offsetX = static_cast<float>(pickInt(random, -20, 20));
        scene->offsetY = pick(random, -3, 3);
        const int objects = kind == COLLISION_SCENE_OBJECTS ? pickInt(random, 0, 160) : pickInt(random, 0, 12);
        for (int i = 0; i < objects; ++i) addObject(world, *scene, random);
        // The raw pointer has to be taken before the move, which leaves `scene` empty.
        world.scenes.push_back(scene.get());
        world.owned.push_back(std::move(scene));
    }
}

// One step's changes, drawn from `random` (a copy per world, so both worlds
// change alike): objects move, switch on and off, arrive and leave; scenes
// and masks change now and then.
void changeWorld(World& world, std::mt19937 random) {
    // How many numbers are drawn depends on the world's own state, such as its object count. The
    // two worlds stay alike only if they were alike before and get generators in the same state.
    for (auto& scene : world.owned) {
        for (auto& object : scene->objects) {
            // Out of 100: 40 move, 3 switch collision, 1 switches the object itself, 1 gets a new
            // group and 55 stay as they are.
            const int roll = pickInt(random, 0, 99);
            if (roll < 40) object->setPosition(object->getPositionInfo().x + pick(random, -6, 6), object->getPositionInfo().y + pick(random, -6, 6));
            else if (roll < 43) object->props.changeProp(COLLISION_ENABLED, object->props.isSet(COLLISION_ENABLED) ? 0 : 1);
            else if (roll < 44) object->props.changeProp(OBJECT_ENABLED, object->props.isSet(OBJECT_ENABLED) ? 0 : 1);
            else if (roll < 45) object->collisionProps->groupMask = randomMask(random);
        }
        const int roll = pickInt(random, 0, 19);
        if (roll < 3) {
            for (int n = pickInt(random, 1, 12); n > 0; --n) addObject(world, *scene, random);
        } else if (roll < 6 && !scene->objects.empty()) {
            const size_t first = static_cast<size_t>(pickInt(random, 0, int(scene->objects.size()) - 1));
            // Cut to what is left behind `first`: with 100 objects, first 95 and a draw of 10,
            // five are erased.
            const size_t count = std::min<size_t>(scene->objects.size() - first, static_cast<size_t>(pickInt(random, 1, 10)));
            scene->objects.erase(scene->objects.begin() + long(first), scene->objects.begin() + long(first + count));
        } else if (roll == 6) {
            scene->enabled = !scene->enabled;
        } else if (roll == 7) {
            scene->offsetX += 1.5f;
        }
    }
}

TEST(CollisionOrderModelTest, SkippingDistantPairsChangesNoHookCallAndNoIdleTime) {
    size_t totalHits = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        World fast, slow;
        buildWorld(fast, seed);
        buildWorld(slow, seed);
        ObjectCollisionDetector detector(fast.scenes);
        AllPairs reference(slow.scenes);
        // Every fourth seed leaves scene 0 out, provided there is another scene to walk.
        if (seed % 4 == 0 && fast.scenes.size() > 1) {
            detector.setEndSceneIndex(1);
            reference.setEndSceneIndex(1);
        }
        std::mt19937 random(seed * 7919u);
        static const uint32_t steps[] = {16, 16, 0, 1, 33, 100, 250};
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            // A step of 0 is among them: a pass in which no idle time grows, so resting objects
            // must keep resting.
            const uint32_t ms = steps[pickInt(random, 0, 6)];
            detector.detectCollisions(ms);
            reference.detectCollisions(ms);
            // The sizes are asserted first because the loop indexes both logs by the length of
            // one.
            ASSERT_EQ(fast.log.size(), slow.log.size());
            for (size_t n = 0; n < fast.log.size(); ++n) ASSERT_EQ(fast.log[n], slow.log[n]) << "call " << n;
            // Idle times are compared as well, since a wrong one may change a hook call only many
            // steps later.
            for (size_t s = 0; s < fast.owned.size(); ++s)
                for (size_t o = 0; o < fast.owned[s]->objects.size(); ++o)
                    ASSERT_EQ(fast.owned[s]->objects[o]->collisionIdleTime, slow.owned[s]->objects[o]->collisionIdleTime)
                        << "scene " << s << " object " << o;
            for (const std::string& line : fast.log) totalHits += line.find(" hit ") != std::string::npos;
            fast.log.clear();
            slow.log.clear();
            // One draw seeds a generator for each world, so both get identical changes while
            // `random` advances only once.
            const uint32_t changes = random();
            changeWorld(fast, std::mt19937(changes));
            changeWorld(slow, std::mt19937(changes));
        }
    }
    // Guards against a comparison that passes because little happened: 24 seeds of 60 steps make
    // 1440 passes, so over 10000 hits means about seven a pass. Tile hits are not counted, as
    // their lines say "tile".
    EXPECT_GT(totalHits, 10000u) << "the scenes are crowded enough to test the order of many hits";
}

}  // namespace
