/*
 * Pins down how collision group names turn into bit masks, first for scenes and then for objects.
 * On the scene side groups are declared, their lists are checked for unknown names and their
 * number for the limit, and processScenesCollisionSettings then builds the masks that a lookup by
 * scene name returns. On the object side runAfterActLoad takes the declarations through four steps
 * that end in the prototypes, and a repeated run stands for loading another act on the same
 * processor. Failures show mainly as log lines, which the tests compare by text, so rewording a
 * message breaks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/objects/ObjectManager.h"
#include "engine/objects/TileElement.h"
#include "tests/support/LogCapture.h"

namespace {

using Names = std::vector<znCharStr>;

// The groups are declared as Walls, Player, Enemies, yet the bits go by name: Enemies 1, Player 2,
// Walls 4. Enemies therefore collides with 2 | 4 = 6.
TEST(SceneCollisionGroupsTest, BitsFollowNameOrderAndCollidesWithCombinesThem) {
    SceneCollisionPropsProcessor processor;
    processor.addSceneCollisionGroup("Walls", {});
    processor.addSceneCollisionGroup("Player", {});
    processor.addSceneCollisionGroup("Enemies", {"Player", "Walls"});
    processor.addSceneCollisionGroup("Walls", {"Player"});  // a second declaration keeps the first list

    EXPECT_EQ(processor.warningIfInvalidGroupNameInCollisionMap(), 0);
    ASSERT_EQ(processor.tooManyCollisionGroups(static_cast<int>(processor.groupCount())), 0);
    processor.processScenesCollisionSettings();

    // Walls must come out with 0 here: a 2 would mean that its second declaration had been merged
    // in or had replaced the first.
    struct Expected {
        const char* group;
        uint32_t groupMask;
        uint32_t collidesWith;
    } expected[] = {{"Enemies", 1, 2 | 4}, {"Player", 2, 0}, {"Walls", 4, 0}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.group);
        const CollisionProps props = processor.getCollisionPropsForScene(e.group);
        EXPECT_EQ(props.groupMask, e.groupMask);
        EXPECT_EQ(props.collidesWithMask, e.collidesWith);
    }
}

// Pointer is declared after the Menu list that names it and must still count as known, so names
// are judged when the check runs and not when a list is added.
TEST(SceneCollisionGroupsTest, UndeclaredGroupIsDroppedWithOneError) {
    SceneCollisionPropsProcessor processor;
    processor.addSceneCollisionGroup("Menu", {"Ghost", "Pointer"});
    processor.addSceneCollisionGroup("Pointer", {});

    tgtest::LogCapture log;
    EXPECT_EQ(processor.warningIfInvalidGroupNameInCollisionMap(), 1);
    EXPECT_EQ(log.count("!E! SceneCollisionPropsProcessor::warningIfInvalidGroupNameInCollisionMap: Item in CollidesWith "
                        "vector does not exists. Item: Ghost, collisionID: Menu"),
              1)
        << log.dump();
    // The first check also took Ghost out of the list, so a repeated one has nothing left to
    // report.
    EXPECT_EQ(processor.warningIfInvalidGroupNameInCollisionMap(), 0);
    processor.processScenesCollisionSettings();
    // Menu has bit 1 and Pointer bit 2; only Pointer is left in Menu's list.
    EXPECT_EQ(processor.getCollisionPropsForScene("Menu").collidesWithMask, 2u);
}

TEST(SceneCollisionGroupsTest, ThirtyTwoGroupsFitAndThirtyThreeDisableCollision) {
    SceneCollisionPropsProcessor processor;
    // One-character names with rising codes, so name order equals the order of this loop and the
    // last name, 'A' + 31, must get the highest bit.
    for (int i = 0; i < 32; ++i) processor.addSceneCollisionGroup(std::string(1, char('A' + i)).c_str(), {});

    tgtest::LogCapture log;
    EXPECT_EQ(processor.tooManyCollisionGroups(32), 0);
    processor.processScenesCollisionSettings();
    EXPECT_EQ(processor.getCollisionPropsForScene("A").groupMask, 1u);
    EXPECT_EQ(processor.getCollisionPropsForScene(std::string(1, char('A' + 31)).c_str()).groupMask, 0x80000000u);
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();

    // The count is an argument, so the limit can be passed without declaring a 33rd group.
    EXPECT_EQ(processor.tooManyCollisionGroups(33), 1);
    EXPECT_EQ(log.count("!E! SceneCollisionPropsProcessor::tooManyCollisionGroups: Too many collision groups: 33 Collision is disabled."), 1);
}

TEST(SceneCollisionGroupsTest, LookupsWithoutResultGiveZeroMasks) {
    SceneCollisionPropsProcessor processor;
    tgtest::LogCapture log;
    // Asked before the masks were built: a warning that points to the forgotten call, and zero
    // masks. Or-ing the two masks gives 0 only if both are 0.
    CollisionProps props = processor.getCollisionPropsForScene("Menu");
    EXPECT_EQ(props.groupMask | props.collidesWithMask, 0u);
    EXPECT_TRUE(log.contains("!W! SceneCollisionPropsProcessor::getCollisionPropsForScene: finalMap is empty. Did you forget to "
                             "call processScenesCollisionSettings?"));

    // Once the map has an entry, an unknown name takes the other path and is logged as an error.
    processor.addSceneCollisionGroup("Menu", {});
    processor.processScenesCollisionSettings();
    props = processor.getCollisionPropsForScene("Other");
    EXPECT_EQ(props.groupMask | props.collidesWithMask, 0u);
    EXPECT_TRUE(log.contains("!E! SceneCollisionPropsProcessor::getCollisionPropsForScene: No CollisionProps found for scene: Other"));
}

TEST(SceneCollisionGroupsTest, SingletonReplacesSilentlyAndReportsAbsence) {
    tgtest::LogCapture log;
    SceneCollisionPropsProcessor::createManager();
    SceneCollisionPropsProcessor::getInstance()->addSceneCollisionGroup("A", {});
    // Creating again drops the old instance together with its group A, hence the count of 0 below.
    SceneCollisionPropsProcessor::createManager();
    EXPECT_EQ(SceneCollisionPropsProcessor::getInstance()->groupCount(), 0u);
    SceneCollisionPropsProcessor::destroyManager();
    EXPECT_EQ(SceneCollisionPropsProcessor::getInstance(), nullptr);
    SceneCollisionPropsProcessor::destroyManager();
    EXPECT_TRUE(log.contains("!E! SceneCollisionPropsProcessor::getInstance: collision Detector is not yet created."));
    EXPECT_TRUE(log.contains("!E! SceneCollisionPropsProcessor::destroyManager: Instance is NULL, but how?"));
    // Two deletions for three calls that could delete: the second createManager and the first
    // destroyManager. The last destroyManager finds no instance and only logs.
    EXPECT_EQ(log.count("SceneCollisionPropsProcessor::~SceneCollisionPropsProcessor: Deleted."), 2);
}

// Object side: prototypes live in the ObjectManager, which receives the masks.
class ObjectCollisionGroupsTest : public ::testing::Test {
protected:
    void SetUp() override { manager = ObjectManager::createManager(); }
    void TearDown() override { ObjectManager::destroyManager(); }

    // A prototype that can collide, as the object file loader leaves it.
    void addPrototype(const std::string& name) {
        // The manager is handed the raw pointer; the test keeps no copy and never deletes it.
        auto* tile = new TileElement();
        tile->setupCollision(1);
        manager->addObject(name, tile);
    }
    // Moves the manager's iterator to the prototype as a side effect. The name must belong to a
    // prototype set up for collision, because its props pointer is dereferenced unchecked.
    const ObjCollisionProps& propsOf(const std::string& name) {
        EXPECT_TRUE(manager->setObjectIteratorTo(name));
        return *manager->currentPrototype()->collisionProps;
    }
    // The order matters: the groups need their bits before masks can be made from them, and the
    // prototypes see the result only after the last step.
    static void runAfterActLoad(ObjectCollisionPropsProcessor& processor) {
        processor.generateFinalCollisionIDs();
        processor.assignObjectGroupMasks();
        processor.buildObjectCollidesWithMasks();
        processor.publishObjectCollisionProps();
    }

    ObjectManager* manager = nullptr;
};

TEST_F(ObjectCollisionGroupsTest, GroupsBecomeBitsAndMasksReachThePrototypes) {
    for (const char* name : {"Bullet", "Rock", "Stone", "Ship"}) addPrototype(name);
    ObjectCollisionPropsProcessor processor;
    processor.addObjectCollisionInfo("Asteroids", "Rock", {"Ship"});
    // Nobody is no declared group and adds no bit, so Stone ends with the same mask as Rock, 4 for
    // Ship.
    processor.addObjectCollisionInfo("Asteroids", "Stone", {"Ship", "Nobody"});
    processor.addObjectCollisionInfo("Ship", "Ship", {"Asteroids"});
    processor.addObjectCollisionInfo("Bullet", "Bullet", {"Asteroids"});
    // Had this counted, Rock would be in group 4 and collide with nothing, instead of group 1 and
    // mask 4.
    processor.addObjectCollisionInfo("Ship", "Rock", {});  // a later declaration of Rock is ignored
    runAfterActLoad(processor);

    // Groups in name order: Asteroids 1, Bullet 2, Ship 4.
    struct Expected {
        const char* object;
        uint32_t groupMask;
        uint32_t collidesWith;
    } expected[] = {{"Rock", 1, 4}, {"Stone", 1, 4}, {"Ship", 4, 1}, {"Bullet", 2, 1}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.object);
        EXPECT_EQ(propsOf(e.object).groupMask, e.groupMask);
        EXPECT_EQ(propsOf(e.object).collidesWithMask, e.collidesWith);
    }
}

TEST_F(ObjectCollisionGroupsTest, SecondActGivesEveryGroupNewHigherBits) {
    addPrototype("Rock");
    addPrototype("Ship");
    ObjectCollisionPropsProcessor processor;
    processor.addObjectCollisionInfo("Rock", "Rock", {"Ship"});
    processor.addObjectCollisionInfo("Ship", "Ship", {});
    runAfterActLoad(processor);
    EXPECT_EQ(propsOf("Rock").groupMask, 1u);
    EXPECT_EQ(propsOf("Ship").groupMask, 2u);

    addPrototype("Star");
    processor.addObjectCollisionInfo("Star", "Star", {"Rock"});
    // Numbering goes on where the first load stopped at 2: Rock 4, Ship 8, Star 16.
    runAfterActLoad(processor);
    EXPECT_EQ(propsOf("Rock").groupMask, 4u);
    EXPECT_EQ(propsOf("Ship").groupMask, 8u);
    EXPECT_EQ(propsOf("Star").groupMask, 16u);
    EXPECT_EQ(propsOf("Star").collidesWithMask, 4u);
    // The 2 is Ship's bit from the first load, the 8 its bit from the second. Star was new in the
    // second load and so has only Rock's current 4.
    EXPECT_EQ(propsOf("Rock").collidesWithMask, 2u | 8u);  // masks are only ever OR-ed
}

TEST_F(ObjectCollisionGroupsTest, CollidesWithNameNoObjectDeclaredUsesUpNoBit) {
    addPrototype("Rock");
    addPrototype("Ship");
    ObjectCollisionPropsProcessor processor;
    processor.addObjectCollisionInfo("Rock", "Rock", {"Ghost", "Ship"});
    processor.addObjectCollisionInfo("Ship", "Ship", {"Ghost"});
    runAfterActLoad(processor);
    runAfterActLoad(processor);  // a second act load hands out bits again
    // Ghost sorts before Rock, so a bit spent on it would shift the others: Rock would have 2 and
    // Ship 4 after the first load, not 1 and 2, and the second load would move them further.
    EXPECT_EQ(processor.groupId("Ghost"), 0u);
    EXPECT_EQ(propsOf("Rock").groupMask, 4u);
    EXPECT_EQ(propsOf("Ship").groupMask, 8u);
    EXPECT_EQ(propsOf("Ship").collidesWithMask, 0u);
}

TEST_F(ObjectCollisionGroupsTest, OverflowLogsFromTheThirtySecondBitOnAndRestartsNextLoad) {
    ObjectCollisionPropsProcessor processor;
    for (int i = 0; i < 34; ++i) {
        // Starting at 100 keeps all numbers three digits long, so name order is number order; G9
        // would sort after G10.
        const std::string name = "G" + std::to_string(100 + i);
        processor.addObjectCollisionInfo(name.c_str(), name.c_str(), {});
    }
    tgtest::LogCapture log;
    processor.generateFinalCollisionIDs();
    // G131 is the 32nd group and gets the last bit; the two after it get 0. The message already
    // comes with that last bit, which makes three: G131, G132 and G133.
    EXPECT_EQ(processor.groupId("G131"), 0x80000000u);
    EXPECT_EQ(processor.groupId("G132"), 0u);
    EXPECT_EQ(processor.groupId("G133"), 0u);
    EXPECT_EQ(log.count("Collision IDs overflowed. You are adding too much acts top of each other!"), 3) << log.dump();

    // After an overflow the next load starts at bit 1 again instead of carrying on from 0.
    processor.generateFinalCollisionIDs();
    EXPECT_EQ(processor.groupId("G100"), 1u);
}

TEST_F(ObjectCollisionGroupsTest, PublishingReportsMissingPrototypesAndProps) {
    // Plain exists but never had setupCollision called, while Gone has no prototype at all. Both
    // messages are expected from one run, so the first failure must not end the publishing.
    manager->addObject("Plain", new TileElement());
    ObjectCollisionPropsProcessor processor;
    processor.addObjectCollisionInfo("A", "Plain", {});
    processor.addObjectCollisionInfo("A", "Gone", {});
    tgtest::LogCapture log;
    runAfterActLoad(processor);
    EXPECT_TRUE(log.contains("!E! ObjectManager::setObjectCollisionProps: No object found with name: Gone")) << log.dump();
    EXPECT_TRUE(log.contains("!E! ObjectManager::setObjectCollisionProps: No collision objectProps for object: Plain"));
}

}  // namespace
