/*
 * Checks the registry that keeps named prototypes and makes new objects from them, and the builder
 * that maps type names to factories. A prototype is handed over as a raw pointer and belongs to
 * the manager from then on, while an instance belongs to the caller. Instances share the collision
 * properties of their prototype, so the tests count destructions to show that these are deleted
 * once, by the manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/objects/BasicObject.h"
#include "engine/objects/ObjectManager.h"
#include "engine/objects/TileElement.h"
#include "tests/support/LogCapture.h"

namespace {

// Collision properties that count their own destruction.
struct CountedProps : ObjCollisionProps {
    explicit CountedProps(int& deleted) : deleted_(deleted) {}
    ~CountedProps() override { ++deleted_; }
    // Held by reference, so the properties must be deleted before the test's local counter goes
    // out of scope, not as late as TearDown.
    int& deleted_;
};

class ObjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = ObjectManager::createManager(); }
    // A test may have destroyed the manager itself; the check avoids a second destroyManager call,
    // which would log an error.
    void TearDown() override {
        if (ObjectManager::getInstance()) ObjectManager::destroyManager();
    }

    // No type name is set because TileElement brings its own, unlike BasicObject.
    static ObjectBase* tile(int16_t idTag) {
        auto* object = new TileElement();
        object->idTag = idTag;
        return object;
    }

    ObjectManager* manager = nullptr;
};

TEST_F(ObjectManagerTest, DuplicateNameKeepsTheFirstPrototype) {
    int deleted = 0;
    EXPECT_EQ(manager->addObject("Tree", tile(1)), 0);
    ObjectBase* second = tile(2);
    second->collisionProps = new CountedProps(deleted);

    tgtest::LogCapture log;
    // The refused object is deleted inside this call together with its properties, so second must
    // not be used afterwards.
    EXPECT_EQ(manager->addObject("Tree", second), 18);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(log.contains("!T! ObjectManager::addObject: Object already loaded, this one will be skipped: Tree")) << log.dump();

    std::unique_ptr<ObjectBase> instance(manager->instantiate("Tree"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->idTag, 1);
}

TEST_F(ObjectManagerTest, InstanceIsANewObjectOfThePrototypesType) {
    auto* prototype = new BasicObject();
    prototype->typeName = "BasicObject";
    prototype->idTag = 5;
    manager->addObject("Label", prototype);
    // These are the separate steps behind an instance: select the prototype, create an empty
    // object of its type, then assign the prototype to it. An object from instantiate already has
    // the values copied.
    ASSERT_TRUE(manager->setObjectIteratorTo("Label"));
    std::unique_ptr<ObjectBase> instance(manager->createObjectInstance());
    ASSERT_NE(dynamic_cast<BasicObject*>(instance.get()), nullptr);
    EXPECT_STREQ(instance->typeName.c_str(), "BasicObject");
    EXPECT_EQ(instance->idTag, 0);  // not assigned yet
    *instance = *manager->currentPrototype();
    EXPECT_EQ(instance->idTag, 5);
}

TEST_F(ObjectManagerTest, LookupFailures) {
    auto* untyped = new TileElement();
    untyped->typeName = "";
    manager->addObject("Untyped", untyped);
    auto* unknown = new TileElement();
    unknown->typeName = "Spaceship";
    manager->addObject("Odd", unknown);

    tgtest::LogCapture log;
    EXPECT_FALSE(manager->setObjectIteratorTo("Nothing"));
    EXPECT_TRUE(log.contains("!E! ObjectManager::setObjectIteratorTo: Couldn't find object named: Nothing")) << log.dump();

    log.clear();
    ASSERT_TRUE(manager->setObjectIteratorTo("Untyped"));
    // An empty type name gives null silently, whereas the unregistered type below gives null and
    // an error.
    EXPECT_EQ(manager->createObjectInstance(), nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.dump();

    ASSERT_TRUE(manager->setObjectIteratorTo("Odd"));
    EXPECT_EQ(manager->createObjectInstance(), nullptr);
    EXPECT_TRUE(log.contains("!E! ObjectManager::createObjectInstance: Couldn't create object: Odd with type: Spaceship "
                             "because the type is not registered."));
}

TEST_F(ObjectManagerTest, NewMasksReachExistingInstances) {
    ObjectBase* prototype = tile(0);
    prototype->setupCollision(1);
    manager->addObject("Rock", prototype);
    std::unique_ptr<ObjectBase> instance(manager->instantiate("Rock"));
    ASSERT_NE(instance, nullptr);

    manager->setObjectCollisionProps("Rock", CollisionProps(4, 3));
    // Both point to the same properties, which is why masks set on the prototype by name reach an
    // instance made earlier.
    ASSERT_EQ(instance->collisionProps, prototype->collisionProps);
    EXPECT_EQ(instance->collisionProps->groupMask, 4u);
    EXPECT_EQ(instance->collisionProps->collidesWithMask, 3u);
}

TEST_F(ObjectManagerTest, DestructionDeletesEachPrototypesPropsOnce) {
    int deleted = 0;
    for (const char* name : {"B", "A", "C"}) {
        ObjectBase* prototype = tile(0);
        prototype->collisionProps = new CountedProps(deleted);
        manager->addObject(name, prototype);
    }
    manager->addObject("Plain", tile(0));
    std::unique_ptr<ObjectBase> instance(manager->instantiate("A"));

    tgtest::LogCapture log;
    ObjectManager::destroyManager();
    // Three prototypes have counted properties and Plain has none. The instance of A shares A's
    // properties and must not add a fourth deletion; it also outlives the manager, so its
    // collisionProps must not be followed after this point.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(log.count("!T! ObjectManager::~ObjectManager: Deleted."), 1) << log.dump();
    EXPECT_TRUE(log.contains("!T! ObjectManager::destroyManager: ObjectManager destroyed."));

    ObjectManager::destroyManager();
    EXPECT_TRUE(log.contains("!E! ObjectManager::destroyManager: Object Manager instance is NULL, but how?"));
    EXPECT_EQ(ObjectManager::getInstance(), nullptr);
    EXPECT_TRUE(log.contains("!E! ObjectManager::getInstance: Object Manager is not yet created."));
}

TEST(ObjectBuilderTest, RegistersTheObjectTypesOnceEach) {
    ObjectBuilder builder;
    for (const char* type : {"BasicObject", "AnimObject", "TileElement", "ButtonObject", "MenuButton"}) {
        SCOPED_TRACE(type);
        std::unique_ptr<ObjectBase> object(builder.createObject(type));
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->typeName.c_str(), type);
    }
    tgtest::LogCapture log;
    // A second factory for the same type is refused with a log line.
    builder.registerFactory("TileElement", new ObjectFactory<TileElement>());
    EXPECT_TRUE(log.contains("!E! FactoryHandler<class znCharStr const ,class ObjectBase>::registerFactory: Type already registered"));
    EXPECT_EQ(builder.createObject("NoSuchType"), nullptr);
}

}  // namespace
