// Object scenes: sliding, the update walk and its reports to the drawer,
// drawing flags, and the ordered draw queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/objects/TileElement.h"
#include "engine/scenes/ObjectScene.h"
#include "engine/scenes/OrderedDrawer.h"
#include "tests/engine/objects/ObjectTestSupport.h"
#include "tests/engine/scenes/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace scenetest;

namespace {

// The tests build small scenes around an offset, plain or ordered drawer, run update or draw on
// them, and compare offsets, positions, draw counts, pixels and log lines with worked-out values.
// Times are in milliseconds and speeds in units per second. The ordered tests share one set of
// queues, created before and destroyed after each test. There a drawer gets its object list and
// registers it before a scene takes the drawer over, and the drawn flags have to be reset before a
// queue can be drawn again.
struct SlideCase {
    // The sign of the speed picks the side the scene starts on. With speed 100, distance 50 and
    // loaded offset 10 it starts at 10 - 50 = -40, and 250 ms bring it 25 further to -15. With
    // speed -100 it starts at 60 and comes down to 35.
    float speed[2];
    // Used as a plain length, never signed. If both speeds are zero it has no effect. If just the
    // other axis has a speed, the scene is still displaced by it, stays there and logs an error:
    // 10 + 30 = 40 in all four columns.
    float distance[2];
    // offset after set-up, then after each of 250, 500 and 500 ms
    int x[4];
    int y[4];
    // Null means that the case must log no error at all; otherwise exactly one error is expected
    // over set-up and the three updates together.
    const char* message;
};

TEST(ObjectSceneSliding, StartsDisplacedAndSlidesToTheLoadedOffset) {
    const SlideCase cases[] = {
        {{100, 0}, {50, 0}, {-40, -15, 10, 10}, {20, 20, 20, 20}, nullptr},
        {{-100, 0}, {50, 0}, {60, 35, 10, 10}, {20, 20, 20, 20}, nullptr},
        {{0, 0}, {30, 0}, {10, 10, 10, 10}, {20, 20, 20, 20}, nullptr},
        {{0, 50}, {30, 0}, {40, 40, 40, 40}, {20, 20, 20, 20}, "sliding distance X is not zero: 30, but sliding speed is!"},
        {{0, -40}, {0, 10}, {10, 10, 10, 10}, {30, 20, 20, 20}, nullptr},
        {{0, 40}, {0, 10}, {10, 10, 10, 10}, {10, 20, 20, 20}, nullptr},
        // Each direction stops at its target when a step would pass it.
        {{0, -40}, {0, 15}, {10, 10, 10, 10}, {35, 25, 20, 20}, nullptr},
        {{0, 40}, {0, 15}, {10, 10, 10, 10}, {5, 15, 20, 20}, nullptr},
        {{-40, 0}, {15, 0}, {25, 15, 10, 10}, {20, 20, 20, 20}, nullptr},
        {{50, 0}, {0, 30}, {10, 10, 10, 10}, {50, 50, 50, 50}, "sliding distance Y is not zero: 30, but sliding speed is!"},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed[0] << "," << c.speed[1] << " distance " << c.distance[0]);
        // Capturing starts before the scene is built, so that an error logged during set-up is
        // counted as well as one from an update.
        tgtest::LogCapture log;
        auto scene = sceneWith(std::make_unique<ObjectDrawerPosOffset>(10, 20), {}, c.speed[0], c.speed[1], c.distance[0],
                               c.distance[1]);
        const uint32_t steps[] = {0, 250, 500, 500};
        for (int i = 0; i < 4; ++i) {
            // The leading 0 stands for no update, so the first comparison sees the offset as
            // set-up left it.
            if (steps[i]) scene->update(steps[i]);
            EXPECT_EQ(scene->drawer->offset[0], c.x[i]) << "after step " << i;
            EXPECT_EQ(scene->drawer->offset[1], c.y[i]) << "after step " << i;
        }
        EXPECT_EQ(log.countLevel(LOG_ERROR), c.message ? 1 : 0) << log.dump();
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.dump();
        }
    }
}

// The slide runs from -50 to 0 and the 1000 ms step would carry it 100, so it stops at its target.
// The object, with 100 units per second, would have moved too if the disabled scene updated its
// objects. Once enabled, 100 ms move it by 10; the time spent disabled is not made up.
TEST(ObjectSceneUpdate, DisabledSceneFinishesItsSlideButLeavesItsObjects) {
    auto* object = objectAt(0, 0);
    object->velocity = {100, 100};
    auto scene = sceneWith(std::make_unique<ObjectDrawerPosOffset>(0, 0), {object}, 100, 0, 50, 0);
    scene->props.changeProp(SCENE_ENABLED, 0);
    scene->update(1000);
    EXPECT_EQ(scene->drawer->offset[0], 0);
    EXPECT_EQ(object->position.x, 0.0f);
    scene->props.changeProp(SCENE_ENABLED, 1);
    scene->update(100);
    EXPECT_FLOAT_EQ(object->position.x, 10.0f);
}

// Counts the objects reported as moved.
class MoveCounter : public ObjectDrawerNormal {
public:
    // Keeps the pointer in call order and does not pass the call on, so a repeated report would
    // show up as a second entry.
    void objectMoved(ObjectBase* object) override { moved.push_back(object); }
    std::vector<ObjectBase*> moved;
};

TEST(ObjectSceneUpdate, OnlyObjectsWhoseYChangedAreReportedToTheDrawer) {
    auto* sideways = objectAt(0, 0);
    sideways->velocity = {50, 0};
    auto* falling = objectAt(0, 0);
    falling->velocity = {0, 50};
    auto counter = std::make_unique<MoveCounter>();
    // The plain pointer is taken before the drawer is moved into the scene, since counter is empty
    // afterwards. It stays usable as long as the scene keeps that drawer.
    MoveCounter* drawer = counter.get();
    auto scene = sceneWith(std::move(counter), {sideways, falling});
    scene->update(100);
    EXPECT_EQ(drawer->moved, (std::vector<ObjectBase*>{falling}));
}

// The hidden scene is drawn once without effect, then 100 ms at 10 units per second take y from 1
// to 2. Making it visible again is enough for the next draw to reach the object.
TEST(ObjectSceneDraw, HiddenSceneIsNotDrawnButStillUpdates) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(2, 2, {{255, 255, 255, 255}}), 2, 2);
    CountingObject* object = objectAt(1, 1, &sprite);
    object->velocity = {0, 10};
    auto scene = sceneWith(std::make_unique<ObjectDrawerNormal>(), {object});
    scene->renderer = screen.renderer;
    scene->props.changeProp(SCENE_VISIBLE, 0);
    scene->draw();
    scene->update(100);
    EXPECT_EQ(object->draws, 0);
    EXPECT_FLOAT_EQ(object->position.y, 2.0f);
    scene->props.changeProp(SCENE_VISIBLE, 1);
    scene->draw();
    EXPECT_EQ(object->draws, 1);
}

// Objects that are no movable Objects (tile elements) are drawn shifted by
// the offset too, and keep their rectangle.
TEST(ObjectSceneDraw, ATileElementIsDrawnAtTheOffsetAndKeepsItsRectangle) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(1, 1, {{255, 255, 255, 255}}), 1, 1);
    auto* tile = new TileElement();
    tile->sprite = &sprite;
    tile->destRect = SDL_Rect{1, 2, 1, 1};
    auto scene = sceneWith(std::make_unique<ObjectDrawerPosOffset>(3, 4), {tile});
    scene->renderer = screen.renderer;
    screen.clear();
    scene->draw();
    // The tile at (1, 2) with offset (3, 4) lands on pixel (4, 6), and its unshifted place stays
    // dark. The rectangle is compared as well because a shift left behind in it would add up with
    // each draw.
    EXPECT_EQ(screen.pixel(4, 6).r, 255);
    EXPECT_EQ(screen.pixel(1, 2).r, 0);
    EXPECT_EQ(tile->destRect.x, 1);
    EXPECT_EQ(tile->destRect.y, 2);
}

TEST(ObjectSceneInfo, PositionsIncludeTheDrawerOffset) {
    auto scene = sceneWith(std::make_unique<ObjectDrawerPosOffset>(5, -3), {objectAt(1, 2), objectAt(10, 20)});
    ASSERT_EQ(scene->getObjectCount(), 2u);
    // The index counts from zero, so 1 is the second object: 10 + 5 = 15 and 20 - 3 = 17.
    const ObjectPositionInfo info = scene->getObjectInfo(1);
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(info.object, (*scene->objects)[1]);
    EXPECT_FLOAT_EQ(info.x, 15.0f);
    EXPECT_FLOAT_EQ(info.y, 17.0f);
}

// Scene flags follow the rule of object flags: bits set together, cleared
// only when all are set, values outside 0..127 refused.
TEST(ScenePropsTest, ChangePropFollowsTheFlagRule) {
    // Clearing 6 (binary 110) from 5 (101) changes nothing, because bit 2 is not set; clearing 5
    // from 5 leaves 0. Setting 2 on 5 gives 7. The refused values 128 and -1 leave the 5 as it was
    // and log one line, while 127 is still accepted.
    struct Case {
        int value;
        int set;
        uint8_t before;
        uint8_t after;
        bool logged;
    } cases[] = {
        {6, 0, 5, 5, false}, {5, 0, 5, 0, false}, {2, 1, 5, 7, false},
        {128, 1, 5, 5, true}, {-1, 1, 5, 5, true}, {127, 1, 0, 127, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "," << c.set);
        SceneProps props;
        // Written directly, so that the starting state does not depend on the method under test.
        props.flags = c.before;
        tgtest::LogCapture log;
        props.changeProp(c.value, c.set);
        EXPECT_EQ(props.flags, c.after);
        EXPECT_EQ(log.count("!E! SceneProps::changeProp: Invalid incoming value: " + std::to_string(c.value)), c.logged ? 1 : 0);
    }
}

class OrderedDrawerTest : public ::testing::Test {
protected:
    // Every test starts with fresh queues. Scenes local to a test body are gone before TearDown
    // runs, so they can still take their objects out of queues that exist.
    void SetUp() override { queues = OrderedDrawer::createManager(); }
    void TearDown() override { OrderedDrawer::destroyManager(); }
    OrderedDrawer* queues = nullptr;
};

TEST_F(OrderedDrawerTest, EqualYKeepsInsertionOrderAndMovesPassOnlyWhenTheyCrossANeighbour) {
    std::unique_ptr<CountingObject> a(objectAt(0, 10)), b(objectAt(0, 5)), c(objectAt(0, 10));
    // Inserted as a (10), b (5), c (10): b sorts to the front, and a stays ahead of c because it
    // came first.
    for (ObjectBase* o : {a.get(), b.get(), c.get()}) queues->insert(0, o);
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{b.get(), a.get(), c.get()}));

    // b grows past a (10) but not c... both are 10: 12 passes both.
    b->setPosition(0, 12);
    // The new position has to be set before this call, which finds the object's place from its
    // current y.
    queues->objectMoved(0, b.get());
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{a.get(), c.get(), b.get()}));
    // a changes without passing anyone.
    a->setPosition(0, 9);
    queues->objectMoved(0, a.get());
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{a.get(), c.get(), b.get()}));
    // a reaches c's y: it goes behind c, as a new insertion would.
    a->setPosition(0, 10);
    queues->objectMoved(0, a.get());
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{c.get(), a.get(), b.get()}));
    // b moves to the front.
    b->setPosition(0, -1);
    queues->objectMoved(0, b.get());
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{b.get(), c.get(), a.get()}));

    tgtest::LogCapture log;
    std::unique_ptr<CountingObject> stranger(objectAt(0, 0));
    // The stranger was never inserted. Queue 0 exists but does not hold it, and nothing was put
    // into queue 5; each call logs one line and the three queued objects stay.
    queues->objectMoved(0, stranger.get());
    queues->objectMoved(5, stranger.get());
    EXPECT_EQ(log.count("Not all the task have been finished!"), 2);
    EXPECT_EQ(queues->queueContents(0).size(), 3u);
}

// Against a model of the rule (sorted by y, then by the time of the last
// insertion or move): rounds that move a few objects and rounds that move
// most of them, with objects moved twice, taken out and put back, on few
// distinct y values so that ties are everywhere.
TEST_F(OrderedDrawerTest, OrderFollowsTheRuleThroughFewAndManyMoves) {
    // Records the order in which the queue draws.
    struct DrawnObject : CountingObject {
        // Shared by all the objects and set before the first draw, as the override below writes
        // through it unchecked.
        std::vector<ObjectBase*>* drawn = nullptr;
        void callDrawMethodAndModifiers(SDL_Renderer* renderer) override {
            drawn->push_back(this);
            CountingObject::callDrawMethodAndModifiers(renderer);
        }
    };
    struct Entry {
        std::unique_ptr<DrawnObject> object;
        bool queued = true;
        // Taken from a counter that grows with each insertion and move, so no two entries have the
        // same stamp and the larger one is the later.
        uint64_t stamp = 0;
    };
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(1, 1, {{255, 255, 255, 255}}), 1, 1);
    std::vector<ObjectBase*> drawn;
    // Few distinct values, but of every kind the sort meets: both zeros,
    // negatives, fractions and large values.
    const float places[] = {-1e6f, -2.5f, -0.0f, 0.0f, 0.1f, 1.0f, 3.0f, 7.75f, 1e6f, 9.0f};
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    // Adding or removing a random() call changes everything after it.
    std::mt19937 random(7);
    uint64_t clock = 0;
    std::vector<Entry> entries(200);
    for (Entry& e : entries) {
        e.object = std::make_unique<DrawnObject>();
        e.object->drawn = &drawn;
        e.object->setSprite(&sprite, 0);
        // 200 objects on ten places give about twenty per place. -0.0 and 0.0 compare equal, so
        // those two places form one larger tie that the stamps alone must order.
        e.object->setPosition(0, places[random() % 10]);
        e.stamp = clock++;
        queues->insert(0, e.object.get());
    }
    const auto expected = [&entries] {
        std::vector<const Entry*> queued;
        for (const Entry& e : entries)
            if (e.queued) queued.push_back(&e);
        // Unique stamps leave no two entries equal, so the result is fully determined although
        // std::sort is not stable.
        std::sort(queued.begin(), queued.end(), [](const Entry* a, const Entry* b) {
            return a->object->position.y < b->object->position.y ||
                   (a->object->position.y == b->object->position.y && a->stamp < b->stamp);
        });
        std::vector<ObjectBase*> order;
        for (const Entry* e : queued) order.push_back(e->object.get());
        return order;
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Every third round makes 150 changes, the others between 1 and 5; round 4, for example,
        // makes 5. Entries are picked with repetition, so one object can change several times
        // before the next draw.
        const int changes = round % 3 == 0 ? 150 : 1 + round % 5;
        for (int i = 0; i < changes; ++i) {
            Entry& e = entries[random() % entries.size()];
            // 0 takes a queued object out and 1 puts an absent one back at its old y. Any other
            // number moves a queued object, as does 1 if it is queued, and leaves an absent one
            // alone.
            const unsigned action = random() % 10;
            if (action == 0 && e.queued) {
                queues->objectDeleted(0, e.object.get());
                e.queued = false;
            } else if (action == 1 && !e.queued) {
                queues->insert(0, e.object.get());
                e.queued = true;
                e.stamp = clock++;
            } else if (e.queued) {
                e.object->setPosition(0, places[random() % 10]);
                queues->objectMoved(0, e.object.get());
                // The stamp is renewed even if the same place was drawn again: a reported move
                // puts the object behind others of equal y.
                e.stamp = clock++;
            }
        }
        // Scenes move their objects in list order, which the queue guesses
        // from its last lookup; freed and reused slots must not mislead it.
        if (round % 4 == 1) {
            for (Entry& e : entries) {
                // Absent objects are passed over and about a third of the queued ones are left
                // where they are, so the walk in list order has gaps.
                if (!e.queued || random() % 3 == 0) continue;
                e.object->setPosition(0, places[random() % 10]);
                queues->objectMoved(0, e.object.get());
                e.stamp = clock++;
            }
        }
        // A removal alone must reach the drawing too.
        if (round % 2 == 0) {
            // This first draw takes in the changes made so far, which leaves the removal below as
            // the sole change before the second draw. What it recorded is thrown away by the clear
            // that follows.
            queues->resetDrawnFlags();
            queues->draw(screen.renderer);
            for (Entry& e : entries) {
                if (!e.queued) continue;
                queues->objectDeleted(0, e.object.get());
                e.queued = false;
                break;
            }
        }
        drawn.clear();
        queues->resetDrawnFlags();
        queues->draw(screen.renderer);
        // Both the order drawn and the order reported must match the model. ASSERT ends the test
        // at the first mismatch, since later rounds build on the same queue.
        ASSERT_EQ(drawn, expected());
        ASSERT_EQ(queues->queueContents(0), expected());
    }
}

TEST_F(OrderedDrawerTest, QueueIdThreeCreatesFourQueues) {
    std::unique_ptr<CountingObject> a(objectAt(0, 0));
    // Queue ids count from zero, so using id 3 brings queues 0, 1 and 2 into being along with it.
    queues->insert(3, a.get());
    EXPECT_EQ(queues->queueCount(), 4u);
    EXPECT_EQ(queues->queueContents(3).size(), 1u);
}

TEST_F(OrderedDrawerTest, TwoScenesOnOneQueueAreDrawnInterleavedOnceByTheLowerScene) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(1, 1, {{255, 255, 255, 255}}), 1, 1);
    auto* low = objectAt(0, 1, &sprite);
    auto* high = objectAt(0, 9, &sprite);
    auto* middle = objectAt(0, 5, &sprite);
    auto first = std::make_unique<ObjectDrawerOrdered>();
    auto second = std::make_unique<ObjectDrawerOrdered>();
    first->objects = {low, high};
    second->objects = {middle};
    // Registering puts each drawer's list into queue 0, where middle (5) falls between low (1) and
    // high (9) although it belongs to the other scene.
    first->registerObjects();
    second->registerObjects();
    auto sceneA = sceneWith(std::move(first), {low, high});
    auto sceneB = sceneWith(std::move(second), {middle});
    sceneA->renderer = sceneB->renderer = screen.renderer;
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{low, middle, high}));

    // The first scene's draw covers the whole queue, middle included, and marks the objects as
    // drawn. The second scene's draw therefore adds nothing and the sum stays 3. After the reset,
    // sceneA alone draws middle a second time.
    sceneA->draw();
    sceneB->draw();
    EXPECT_EQ(low->draws + middle->draws + high->draws, 3);
    queues->resetDrawnFlags();
    sceneA->draw();
    EXPECT_EQ(middle->draws, 2);

    // A scene going away takes its objects out of the shared queue first.
    sceneB.reset();
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{low, high}));
    sceneA.reset();
    EXPECT_TRUE(queues->queueContents(0).empty());
}

// A queue draws each object at its own scene's offset, along either axis
// alone, and orders objects that are no movable Objects (tile elements) by
// their rectangle.
TEST_F(OrderedDrawerTest, EachObjectIsDrawnAtItsScenesOffsetAndTilesSortByTheirRectangle) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(1, 1, {{255, 255, 255, 255}}), 1, 1);
    auto* down = objectAt(1, 1, &sprite);
    auto* across = objectAt(1, 2, &sprite);
    auto lowered = std::make_unique<ObjectDrawerOrdered>();
    // Each drawer shifts one axis and leaves the other at zero: down goes from (1, 1) to (1, 5),
    // and across from (1, 2) to (4, 2).
    lowered->offset[1] = 4;
    lowered->objects = {down};
    lowered->registerObjects();
    auto shifted = std::make_unique<ObjectDrawerOrdered>();
    shifted->offset[0] = 3;
    shifted->objects = {across};
    shifted->registerObjects();
    auto sceneA = sceneWith(std::move(lowered), {down});
    auto sceneB = sceneWith(std::move(shifted), {across});
    sceneA->renderer = sceneB->renderer = screen.renderer;
    screen.clear();
    // One draw, by sceneA, has to light both pixels, so across must get the offset of sceneB and
    // not that of the scene doing the drawing.
    sceneA->draw();
    for (const auto& [x, y, lit] : {std::tuple{1, 5, true}, std::tuple{4, 2, true}, std::tuple{1, 1, false},
                                    std::tuple{1, 2, false}}) {
        const SDL_Color c = screen.pixel(x, y);
        EXPECT_EQ(c.r == 255, lit) << x << "," << y;
    }

    TileElement tile;
    tile.destRect = SDL_Rect{0, 3, 1, 1};
    // Inserted out of order to show the sorting: down has y 1, across 2 and the tile 3 from its
    // rectangle. The scene offsets play no part, or down would come at 5, after across.
    queues->insert(1, across);
    queues->insert(1, &tile);
    queues->insert(1, down);
    EXPECT_EQ(queues->queueContents(1), (std::vector<ObjectBase*>{down, across, &tile}));
    // Queue 1 was filled by hand and not through the drawers, so it is emptied by hand before the
    // tile goes out of scope.
    queues->objectDeleted(1, &tile);
    queues->objectDeleted(1, across);
    queues->objectDeleted(1, down);
}

TEST_F(OrderedDrawerTest, MovingObjectsOfAnOrderedSceneAreResorted) {
    auto* a = objectAt(0, 0);
    auto* b = objectAt(0, 5);
    a->velocity = {0, 100};
    auto drawer = std::make_unique<ObjectDrawerOrdered>();
    drawer->objects = {a, b};
    drawer->registerObjects();
    auto scene = sceneWith(std::move(drawer), {a, b});
    // 100 ms at 100 units per second take a from 0 to 10, past b at 5. Nothing else is called, so
    // the scene's update itself must pass the move on to the queue.
    scene->update(100);
    EXPECT_EQ(queues->queueContents(0), (std::vector<ObjectBase*>{b, a}));
}

}  // namespace
