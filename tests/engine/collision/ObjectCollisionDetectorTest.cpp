#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/collision/CollisionScene.h"
#include "engine/collision/ObjectCollisionDetector.h"
#include "engine/collision/PointerHitTest.h"
#include "engine/objects/BasicObject.h"
#include "engine/profiler/Profiler.h"
#include "tests/support/LogCapture.h"

namespace {

// A scene of plain objects that records what detection tells it.
class RecordingScene : public CollisionScene {
public:
    RecordingScene(uint32_t group, uint32_t collidesWith, int kind = COLLISION_SCENE_OBJECTS)
        : props(std::make_unique<CollisionProps>(group, collidesWith)), kind(kind) {}

    int collisionSceneKind() const override { return kind; }
    bool collisionSceneEnabled() const override { return enabled; }
    const CollisionProps* sceneCollisionProps() const override { return props.get(); }
    uint32_t getObjectCount() override { return static_cast<uint32_t>(objects.size()); }
    ObjectPositionInfo getObjectInfo(uint32_t index) override {
        ++infoCalls;
        ObjectPositionInfo info = objects[index]->getPositionInfo();
        info.index = static_cast<int32_t>(index);
        info.x += static_cast<float>(offset[0]);
        info.y += static_cast<float>(offset[1]);
        return info;
    }
    void onObjectCollision(const CollisionRecord& record) override { hits.emplace_back(record.objectIndex, record.other); }
    void onTileCollisions(CollisionDetectorBase& detector) override {
        for (const CollisionRecord& record : detector.getTileHits()) tileHits.push_back(record);
    }
    void collectCollisionTiles(float x, float y, int w, int h) override { tileRequests.push_back({x, y, float(w), float(h)}); }

    // A participating object at (x, y) with the shared hitbox and masks.
    BasicObject* add(float x, float y, const Hitbox* box, uint32_t group, uint32_t collidesWith, uint32_t idleAfter = 0) {
        auto collision = std::make_unique<ObjCollisionProps>();
        collision->groupMask = group;
        collision->collidesWithMask = collidesWith;
        collision->hitbox = const_cast<Hitbox*>(box);
        collision->idleTimeAfterCollision = idleAfter;
        auto object = std::make_unique<BasicObject>();
        object->collisionProps = collision.get();
        object->props.changeProp(OBJECT_ENABLED | COLLISION_POSSIBLE | COLLISION_ENABLED, 1);
        object->setPosition(x, y);
        ownedProps.push_back(std::move(collision));
        objects.push_back(std::move(object));
        return objects.back().get();
    }

    std::unique_ptr<CollisionProps> props;
    int kind;
    bool enabled = true;
    int offset[2] = {0, 0};
    std::vector<std::unique_ptr<BasicObject>> objects;
    std::vector<std::unique_ptr<ObjCollisionProps>> ownedProps;
    std::vector<std::pair<int32_t, ObjectBase*>> hits;
    std::vector<CollisionRecord> tileHits;
    std::vector<std::vector<float>> tileRequests;
    int infoCalls = 0;
};

const Hitbox box10{{0, 0}, {10, 10}};

// One rule for both kinds of partner, an object of a scene and a tile of a
// tiled scene: strict overlap on both axes, so boxes that rest on each
// other's edge (common on a whole-pixel tile grid) do not hit.
TEST(ObjectCollisionDetectorTest, OnlyStrictOverlapOnBothAxesHits) {
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {10.0f, 0.0f, false},   // right edge on left edge
        {-10.0f, 0.0f, false},  // left edge on right edge
        {0.0f, 10.0f, false},   // bottom edge on top edge
        {0.0f, -10.0f, false},  // top edge on bottom edge
        {10.0f, 10.0f, false},  // corners touch
        {9.75f, 0.0f, true},    // a quarter pixel of overlap
        {0.0f, 9.9f, true},
        {-9.5f, -9.5f, true},
        {5.0f, 10.5f, false},  // overlap in x only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        {
            std::vector<CollisionScene*> scenes;
            RecordingScene scene(1, 1);
            scenes.push_back(&scene);
            ObjectBase* first = scene.add(0.0f, 0.0f, &box10, 1, 1);
            ObjectBase* second = scene.add(c.x, c.y, &box10, 1, 1);
            ObjectCollisionDetector detector(scenes);
            detector.detectCollisions(16);
            if (!c.hit) {
                EXPECT_TRUE(scene.hits.empty());
            } else {
                // Each object of the pair is reported once, the later one first.
                ASSERT_EQ(scene.hits.size(), 2u);
                EXPECT_EQ(scene.hits[0], std::make_pair(1, first));
                EXPECT_EQ(scene.hits[1], std::make_pair(0, second));
            }
        }
        {
            // The same boxes as a tile and an object above it.
            std::vector<CollisionScene*> scenes;
            RecordingScene tiles(2, 1, COLLISION_SCENE_STATIC_TILES);
            RecordingScene top(1, 2);
            scenes = {&tiles, &top};
            ObjectBase* tile = tiles.add(0.0f, 0.0f, &box10, 2, 1);
            ObjectBase* mover = top.add(c.x, c.y, &box10, 1, 2);
            ObjectCollisionDetector detector(scenes);
            detector.detectCollisions(16);
            ASSERT_EQ(top.tileHits.size(), c.hit ? 1u : 0u) << "object against tile";
            ASSERT_EQ(tiles.hits.size(), c.hit ? 1u : 0u) << "tile against object";
            if (c.hit) {
                EXPECT_EQ(top.tileHits[0].other, tile);
                EXPECT_EQ(tiles.hits[0].second, mover);
            }
        }
    }
}

TEST(ObjectCollisionDetectorTest, HitboxCornersAndDrawerOffsetsPlaceTheBoxes) {
    // Scene B is drawn 20 pixels to the right; its object's box starts 5
    // pixels into its sprite.
    std::vector<CollisionScene*> scenes;
    RecordingScene below(2, 1);
    RecordingScene top(1, 2);
    scenes = {&below, &top};
    const Hitbox inset{{5, 0}, {10, 10}};
    below.offset[0] = 20;
    ObjectBase* target = below.add(-16.0f, 0.0f, &inset, 2, 1);  // box 9..14 on screen
    ObjectBase* mover = top.add(0.0f, 0.0f, &box10, 1, 2);       // box 0..10
    ObjectCollisionDetector detector(scenes);
    detector.detectCollisions(16);
    ASSERT_EQ(top.hits.size(), 1u);
    EXPECT_EQ(top.hits[0].second, target);
    ASSERT_EQ(below.hits.size(), 1u);
    EXPECT_EQ(below.hits[0].second, mover);

    below.offset[0] = 21;  // box 10..15: touching only
    top.hits.clear();
    below.hits.clear();
    detector.detectCollisions(16);
    EXPECT_TRUE(top.hits.empty());
    EXPECT_TRUE(below.hits.empty());
}

TEST(ObjectCollisionDetectorTest, EachInstanceCollidesWithItsOwnCurrentHitbox) {
    // Two instances share one set of collision properties (as instances of
    // one prototype do); the second shows a larger frame with a wider box.
    std::vector<CollisionScene*> scenes;
    RecordingScene scene(1, 1);
    scenes.push_back(&scene);
    scene.add(0.0f, 0.0f, &box10, 1, 1);
    BasicObject* wide = scene.add(15.0f, 0.0f, &box10, 1, 1);
    wide->collisionProps = scene.objects[0]->collisionProps;
    ObjectCollisionDetector detector(scenes);
    detector.detectCollisions(16);
    EXPECT_TRUE(scene.hits.empty());

    const Hitbox reachesBack{{-8, 0}, {10, 10}};  // from x = 7 on screen
    wide->currentHitbox = const_cast<Hitbox*>(&reachesBack);
    detector.detectCollisions(16);
    EXPECT_EQ(scene.hits.size(), 2u);
    EXPECT_EQ(scene.objects[0]->activeHitbox(), &box10);  // the sibling keeps its own
    const int noOffset[2] = {0, 0};
    EXPECT_TRUE(pointerHitsObject(*wide, 8, 5, noOffset));
    EXPECT_FALSE(pointerHitsObject(*scene.objects[0], 12, 5, noOffset));
}

TEST(ObjectCollisionDetectorTest, AnOverlappingObjectRestsForItsIdleTimeAfterEachHit) {
    std::vector<CollisionScene*> scenes;
    RecordingScene scene(1, 1);
    scenes.push_back(&scene);
    scene.add(0.0f, 0.0f, &box10, 1, 0);              // only a target
    ObjectBase* mover = scene.add(5.0f, 5.0f, &box10, 2, 1, 500);
    ObjectCollisionDetector detector(scenes);
    std::vector<int> reportedPasses;
    for (int pass = 1; pass <= 70; ++pass) {
        scene.hits.clear();
        detector.detectCollisions(16);
        if (!scene.hits.empty()) reportedPasses.push_back(pass);
    }
    // The first overlap counts at once; after that 32 steps of 16 ms reach 512.
    EXPECT_EQ(reportedPasses, (std::vector<int>{1, 33, 65}));
    EXPECT_EQ(mover->collisionIdleTime, 96u);  // reset at pass 65, six steps since
}

TEST(ObjectCollisionDetectorTest, SceneMasksDecideBeforeObjectMasks) {
    std::vector<CollisionScene*> scenes;
    RecordingScene below(2, 0);
    RecordingScene top(1, 4);  // no common bit with the scene below
    below.enabled = false;     // so that it is only ever a scene B
    scenes = {&below, &top};
    below.add(0.0f, 0.0f, &box10, 1, 1);
    top.add(0.0f, 0.0f, &box10, 1, 1);
    ObjectCollisionDetector detector(scenes);
    detector.detectCollisions(16);
    EXPECT_TRUE(below.hits.empty());
    EXPECT_TRUE(top.hits.empty());
    EXPECT_EQ(below.infoCalls, 0) << "the scene below is never walked";

    // One common bit in one direction is enough for the scenes; the objects
    // then report only where their own masks meet: the top object collides
    // with the lower one's group, not the other way.
    top.props->collidesWithMask = 2;
    below.objects[0]->collisionProps->groupMask = 8;
    below.objects[0]->collisionProps->collidesWithMask = 0;
    top.objects[0]->collisionProps->collidesWithMask = 8;
    detector.detectCollisions(16);
    EXPECT_EQ(top.hits.size(), 1u);
    EXPECT_TRUE(below.hits.empty());

    // The other direction is as good: the scene below collides with the top
    // one's group, and its object with the top object's.
    top.hits.clear();
    top.props->collidesWithMask = 0;
    below.props->collidesWithMask = 1;
    below.objects[0]->collisionProps->collidesWithMask = 1;
    top.objects[0]->collisionProps->collidesWithMask = 0;
    detector.detectCollisions(16);
    EXPECT_TRUE(top.hits.empty());
    ASSERT_EQ(below.hits.size(), 1u);
    EXPECT_EQ(below.hits[0].second, top.objects[0].get());
}

TEST(ObjectCollisionDetectorTest, WhichScenesAndObjectsTakePart) {
    std::vector<CollisionScene*> scenes;
    RecordingScene older(1, 1);
    RecordingScene disabled(1, 1);
    RecordingScene withoutProps(1, 1);
    withoutProps.props.reset();
    scenes = {&older, nullptr, &disabled, &withoutProps};
    older.add(0, 0, &box10, 1, 1);
    disabled.add(0, 0, &box10, 1, 1);
    withoutProps.add(0, 0, &box10, 1, 1);
    ObjectCollisionDetector detector(scenes);
    detector.setEndSceneIndex(1);
    detector.detectCollisions(16);
    // The disabled scene is no scene A, but objects of others still meet it
    // as scene B; here only the scene without properties could, and cannot.
    EXPECT_TRUE(disabled.hits.empty());
    EXPECT_TRUE(older.hits.empty()) << "scenes of earlier acts take no part";
    EXPECT_EQ(older.infoCalls, 0);

    RecordingScene enabled(1, 1);
    enabled.add(5, 5, &box10, 1, 1);
    scenes.push_back(&enabled);
    detector.detectCollisions(16);
    EXPECT_EQ(disabled.hits.size(), 1u);
    EXPECT_EQ(enabled.hits.size(), 1u);

    // Objects without any of the three flags or without a hitbox are skipped.
    for (const uint8_t flag : {OBJECT_ENABLED, COLLISION_POSSIBLE, COLLISION_ENABLED}) {
        SCOPED_TRACE(int(flag));
        enabled.hits.clear();
        disabled.hits.clear();
        disabled.objects[0]->props.changeProp(flag, 0);
        detector.detectCollisions(16);
        EXPECT_TRUE(enabled.hits.empty());
        disabled.objects[0]->props.changeProp(flag, 1);
    }
    disabled.objects[0]->collisionProps->hitbox = nullptr;
    detector.detectCollisions(16);
    EXPECT_TRUE(enabled.hits.empty());

    tgtest::LogCapture log;
    detector.setEndSceneIndex(5);
    EXPECT_TRUE(log.contains("!E! ObjectCollisionDetector::setEndSceneIndex: Invalid end scene index: 5"));
    EXPECT_EQ(detector.getEndSceneIndex(), 0);
    std::vector<CollisionScene*> none;
    ObjectCollisionDetector empty(none);
    empty.setEndSceneIndex(0);
    EXPECT_EQ(log.count("Invalid end scene index: 0"), 1);
    empty.detectCollisions(16);
}

// Static and scrolling tiled scenes are met alike.
TEST(ObjectCollisionDetectorTest, TilesUnderTheObjectAreCollectedAndHitsHandedOverTogether) {
    for (const int kind : {COLLISION_SCENE_STATIC_TILES, COLLISION_SCENE_SCROLLING_TILES}) {
        SCOPED_TRACE(kind);
        std::vector<CollisionScene*> scenes;
        RecordingScene tiles(2, 1, kind);
        RecordingScene top(1, 2);
        scenes = {&tiles, &top};
        const Hitbox inset{{2, 3}, {8, 10}};
        ObjectBase* tileA = tiles.add(0, 0, &box10, 2, 1);
        ObjectBase* tileB = tiles.add(10, 0, &box10, 2, 0);
        tiles.add(40, 0, &box10, 2, 1);
        ObjectBase* mover = top.add(6.5f, 1.0f, &inset, 1, 2, 100);  // box 8.5..14.5 x 4..11
        ObjectCollisionDetector detector(scenes);
        detector.detectCollisions(16);
        ASSERT_EQ(tiles.tileRequests.size(), 1u);
        EXPECT_EQ(tiles.tileRequests[0], (std::vector<float>{8.5f, 4.0f, 6.0f, 7.0f}));
        ASSERT_EQ(top.tileHits.size(), 2u);
        EXPECT_EQ(top.tileHits[0].other, tileA);
        EXPECT_EQ(top.tileHits[1].other, tileB);
        EXPECT_FLOAT_EQ(top.tileHits[1].otherX, 10.0f);
        EXPECT_TRUE(top.hits.empty());
        EXPECT_EQ(mover->collisionIdleTime, NEVER_COLLIDED) << "tile hits leave the idle time alone";
        ASSERT_EQ(tiles.hits.size(), 1u);  // only the first tile collides with the object's group
        EXPECT_EQ(tiles.hits[0].second, mover);
        EXPECT_TRUE(detector.getTileHits().empty());
    }
}

// The size asked of the tiled scene is the hitbox's, truncated; a size no
// int holds is pinned at either end, and one that is no number is 0.
TEST(ObjectCollisionDetectorTest, TileRequestSizesBeyondAnIntArePinned) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float right, bottom;
        float w, h;
    } cases[] = {
        {6.9f, -0.5f, 6.0f, 0.0f},
        {3e9f, -3e9f, 2147483647.0f, -2147483648.0f},
        {-3e9f, 3e9f, -2147483648.0f, 2147483647.0f},
        {nan, 2.0f, 0.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << ", " << c.bottom);
        std::vector<CollisionScene*> scenes;
        RecordingScene tiles(2, 1, COLLISION_SCENE_STATIC_TILES);
        RecordingScene top(1, 2);
        scenes = {&tiles, &top};
        const Hitbox box{{0, 0}, {c.right, c.bottom}};
        top.add(1.0f, 2.0f, &box, 1, 2);
        ObjectCollisionDetector detector(scenes);
        detector.detectCollisions(16);
        ASSERT_EQ(tiles.tileRequests.size(), 1u);
        EXPECT_EQ(tiles.tileRequests[0], (std::vector<float>{1.0f, 2.0f, c.w, c.h}));
    }
}

// While the profiler shows hitboxes, every examined object is outlined: its
// hitbox where it stands, or its drawn rectangle when it has none.
TEST(ObjectCollisionDetectorTest, ExaminedObjectsAreOutlinedForTheProfiler) {
    tgtest::LogCapture log;  // the profiler asks for a configuration there is none of
    Profiler* profiler = Profiler::createProfiler();
    profiler->showHitboxes = 1;
    std::vector<CollisionScene*> scenes;
    RecordingScene scene(1, 1);
    scenes = {&scene};
    const Hitbox inset{{2, 3}, {8, 10}};
    scene.add(5.0f, 6.0f, &inset, 1, 1);
    BasicObject* boxless = scene.add(20.0f, 30.0f, nullptr, 1, 1);
    boxless->destRect.w = 4;
    boxless->destRect.h = 7;
    ObjectCollisionDetector detector(scenes);
    detector.detectCollisions(16);
    std::vector<std::vector<int>> outlines;
    for (const DebugRectangle& r : profiler->debugRectangles) outlines.push_back({r.x1, r.y1, r.x2, r.y2});
    EXPECT_EQ(outlines, (std::vector<std::vector<int>>{{7, 9, 13, 16}, {20, 30, 24, 37}}));
    Profiler::destroyProfiler();
}

TEST(PointerHitTest, LeftAndTopEdgesBelongToTheObjectRightAndBottomDoNot) {
    BasicObject object;
    ObjCollisionProps props;
    const Hitbox box{{2, 4}, {12, 24}};
    props.hitbox = const_cast<Hitbox*>(&box);
    object.collisionProps = &props;
    object.setPosition(100.0f, 50.0f);  // hitbox 102..112 x 54..74
    const int offset[2] = {10, 20};     // on screen 112..122 x 74..94
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {112, 80, true}, {111, 80, false}, {121, 80, true}, {122, 80, false},
        {115, 74, true}, {115, 73, false}, {115, 93, true}, {115, 94, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(pointerHitsObject(object, c.x, c.y, offset), c.hit);
    }
    // A fractional position: the edge pixel is hit once the box reaches into it.
    object.setPosition(100.5f, 50.0f);  // box from 112.5
    EXPECT_TRUE(pointerHitsObject(object, 112, 80, offset));
    EXPECT_FALSE(pointerHitsObject(object, 111, 80, offset));
    props.hitbox = nullptr;
    EXPECT_FALSE(pointerHitsObject(object, 115, 80, offset));
}

}  // namespace
