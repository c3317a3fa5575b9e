/*
 * Runs the registry of texture maps, sprites, hitboxes and animations against a software renderer
 * and checks both its stored state and its exact log lines. The fixture tests start with a new
 * manager and a small PNG on disk; they load the PNG into named map entries, call the registry and
 * then look into its public maps. The manager is one per process, so the fixture creates it before
 * a test and destroys it afterwards, and the singleton test at the end counts on finding none
 * alive. Where log lines are counted, the capture opens after the preparation, so that only the
 * calls under test are heard.
 */
#include <gtest/gtest.h>

#include "engine/media/ImageFile.h"
#include "engine/media/SpriteManager.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// The members are built in the order they are declared, so files must stay above image, which asks
// it for a path. TearDown runs before the members are destroyed, so the manager and the textures
// it holds go while the renderer still exists.
class SpriteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = SpriteManager::createManager();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a
        // half-prepared manager.
        ASSERT_EQ(manager->initialize(screen.renderer), 0);
        ASSERT_TRUE(mediatest::writePng(image, 8, 4));
    }
    void TearDown() override { SpriteManager::destroyManager(); }

    // Loads the test image into a texture map entry of the given name.
    znTexture& addTextureMap(const std::string& name, int32_t permanence) {
        // The entry is made in the map and loaded in place, so the map holds the owner of the
        // texture; a loaded znTexture copied in would only share it.
        znTexture& entry = manager->textureMaps[name];
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in
        // a function that returns a reference.
        EXPECT_EQ(entry.loadTexture(manager->renderer, image, permanence), 0);
        return entry;
    }

    // The running test's name is passed on so that tests do not share one scratch name.
    mediatest::ScratchResources files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    mediatest::SoftwareRenderer screen;
    std::string image = files.path("map.png");
    SpriteManager* manager = nullptr;
};

TEST_F(SpriteManagerTest, InitializeWithoutRendererKeepsEverythingWithOneEmptiesAll) {
    // One entry goes into each of the four containers, so that the checks below notice any of them
    // being treated differently.
    addTextureMap("a", 1);
    znSprite sprite;
    sprite.texture = manager->textureMaps["a"].texture;
    manager->addSprite("s", sprite);
    manager->hitboxes["h"] = Hitbox{{1, 2}, {3, 4}};
    manager->addAnimSprite("anim", std::make_unique<znAnimSprite>());

    {
        tgtest::LogCapture log;
        // The null check has to come before any clearing: the call returns 4 and leaves the
        // renderer and all four containers as they were.
        EXPECT_EQ(manager->initialize(nullptr), 4);
        EXPECT_EQ(log.count("!E! SpriteManager::initialize: Incoming renderer is NULL. Returning with error."), 1);
    }
    EXPECT_EQ(manager->renderer, screen.renderer);
    EXPECT_EQ(manager->textureMaps.size(), 1u);
    EXPECT_EQ(manager->sprites.size(), 1u);
    EXPECT_EQ(manager->hitboxes.size(), 1u);
    EXPECT_EQ(manager->animSprites.size(), 1u);

    // The renderer is the same one as before, and the containers are emptied all the same;
    // initializing again is a full reset.
    EXPECT_EQ(manager->initialize(screen.renderer), 0);
    EXPECT_TRUE(manager->textureMaps.empty());
    EXPECT_TRUE(manager->sprites.empty());
    EXPECT_TRUE(manager->hitboxes.empty());
    EXPECT_TRUE(manager->animSprites.empty());
}

// Type 0 drops the entries that are not permanent, type 1 drops all of them, and any other type,
// here 2, is logged and drops nothing.
TEST_F(SpriteManagerTest, DestroyAllTexturesByType) {
    struct Case {
        int type;
        std::vector<std::string> remaining;
        bool invalid;
    };
    for (const Case& c : {Case{0, {"keep"}, false}, Case{1, {}, false}, Case{2, {"drop", "keep", "odd"}, true}}) {
        SCOPED_TRACE(c.type);
        // Entries left by the previous round, such as "keep" after type 0, must not leak into this
        // one.
        manager->textureMaps.clear();
        addTextureMap("keep", 1);
        addTextureMap("drop", 0);
        addTextureMap("odd", 2);  // only exactly 1 is permanent
        tgtest::LogCapture log;
        manager->destroyAllTextures(static_cast<uint8_t>(c.type));
        std::vector<std::string> names;
        // The map is walked in key order, so the expected names are listed alphabetically and not
        // in the order they were added.
        for (const auto& entry : manager->textureMaps) names.push_back(entry.first);
        EXPECT_EQ(names, c.remaining);
        // The message text is fixed to type 2, so for the valid types this expects it to be
        // absent.
        EXPECT_EQ(log.count("!E! SpriteManager::destroyAllTextures: Invalid type: 2"), c.invalid ? 1 : 0);
    }
}

TEST_F(SpriteManagerTest, AddSpriteOverwritesAndTheRegistryNeverOwns) {
    znTexture& map = addTextureMap("map", 0);
    znSprite first;
    first.texture = map.texture;
    first.srcRect = {1, 1, 2, 2};
    manager->addSprite("s", first);
    // This pointer is held across the second addSprite to show that overwriting assigns into the
    // existing entry; code that keeps a sprite pointer relies on that.
    znSprite* stored = manager->getSprite("s");

    // A sprite that owns its texture (as a rendered text does) is copied
    // without the ownership; the caller still destroys it.
    znSprite owning;
    // Permanence 1 differs from the 0 of the map above, so the later check proves that it came
    // from this sprite.
    ASSERT_EQ(owning.loadTexture(screen.renderer, image, 1), 0);
    owning.srcRect = {0, 0, 5, 6};
    Hitbox box{{0, 0}, {5, 6}};
    // Only the pointer is taken over, as the last check shows, so whoever supplies a hitbox has to
    // keep it alive as long as the sprite is used.
    owning.hitbox = &box;
    tgtest::LogCapture log;
    manager->addSprite("s", owning);
    EXPECT_EQ(log.count("!W! SpriteManager::addSprite: Sprite already loaded: s"), 1);
    ASSERT_EQ(manager->getSprite("s"), stored);  // same address, new content
    EXPECT_EQ(stored->texture, owning.texture);
    EXPECT_EQ(stored->owned, 0);
    EXPECT_EQ(stored->permanence, 1);
    EXPECT_EQ(stored->srcRect.w, 5);
    EXPECT_EQ(stored->hitbox, &box);
}

TEST_F(SpriteManagerTest, HitboxChecksReportNameAndGeometryButStoreNothing) {
    // "b" goes in before "a" so that the second case can tell key order from insertion order.
    manager->hitboxes["b"] = Hitbox{{0, 0}, {4, 4}};
    manager->hitboxes["a"] = Hitbox{{0, 0}, {4, 4}};
    manager->hitboxes["c"] = Hitbox{{1, 1}, {2, 2}};

    struct Case {
        std::string name;
        Hitbox box;
        std::vector<std::string> expected;
    };
    // The messages are listed in the order they are logged: first the clash of names, then the
    // equal geometry. The two checks are independent, so a case can give both, either one or none.
    const std::vector<Case> cases = {
        // Same name, same geometry: both messages, naming the name twice.
        {"c", {{1, 1}, {2, 2}},
         {"!E! SpriteManager::checkIfHitboxAlreadyInMap: Hitbox already loaded, will be overwritten: c",
          "!PW! SpriteManager::checkIfHitboxAlreadyInMap: c is already in the list with name: c"}},
        // Equal corners under two names: only the first in key order is named.
        {"new", {{0, 0}, {4, 4}}, {"!PW! SpriteManager::checkIfHitboxAlreadyInMap: new is already in the list with name: a"}},
        {"c", {{1, 1}, {2, 3}},
         {"!E! SpriteManager::checkIfHitboxAlreadyInMap: Hitbox already loaded, will be overwritten: c"}},
        {"fresh", {{9, 9}, {9, 9}}, {}},
        // Each of the four sides counts: one that differs is another box.
        {"left", {{2, 1}, {2, 2}}, {}},
        {"top", {{1, 2}, {2, 2}}, {}},
        {"right", {{1, 1}, {3, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tgtest::LogCapture log;
        manager->checkIfHitboxAlreadyInMap(c.name, c.box);
        std::vector<std::string> lines;
        for (const auto& line : log.lines()) lines.push_back(line.line);
        // Comparing the whole list also fails on an extra line, which counting single messages
        // would miss.
        EXPECT_EQ(lines, c.expected);
    }
    EXPECT_EQ(manager->hitboxes.size(), 3u);
    // The third case offered "c" with a bottom of 3; the stored box still says 2, so the check
    // only reports and the caller does the overwriting.
    EXPECT_EQ(manager->hitboxes["c"].bottomRight.y, 2.0f);
}

TEST_F(SpriteManagerTest, LookupsOfUnknownNamesLogAndGiveNull) {
    tgtest::LogCapture log;
    EXPECT_EQ(manager->getTextureMap("t"), nullptr);
    EXPECT_EQ(manager->getSprite("s"), nullptr);
    EXPECT_EQ(manager->getAnimSprite("a"), nullptr);
    EXPECT_EQ(manager->getHitboxRef("h"), nullptr);
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.line);
    // The parentheses keep the preprocessor from splitting the list at its commas into extra macro
    // arguments.
    EXPECT_EQ(lines, (std::vector<std::string>{"!E! SpriteManager::getTextureMap: Couldn't find texture Map: t",
                                               "!E! SpriteManager::getSprite: Sprite not found: s",
                                               "!E! SpriteManager::getAnimSprite: AnimSprite not found: a",
                                               "!E! SpriteManager::getHitboxRef: No Hitbox found with name: h"}));
}

TEST_F(SpriteManagerTest, AddAnimSpriteReplacesButKeepsTheOldOneForItsUsers) {
    auto first = std::make_unique<znAnimSprite>();
    first->tintTimes[1] = 1;
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    const znAnimSprite* firstRaw = first.get();
    manager->addAnimSprite("walk", std::move(first));
    auto second = std::make_unique<znAnimSprite>();
    znAnimSprite* secondRaw = second.get();
    tgtest::LogCapture log;
    manager->addAnimSprite("walk", std::move(second));
    EXPECT_EQ(log.count("!W! SpriteManager::addAnimSprite: Anim already loaded: walk"), 1);
    EXPECT_EQ(manager->getAnimSprite("walk"), secondRaw);
    // Objects made from the first still read it until the registry empties.
    EXPECT_EQ(firstRaw->tintTimes[1], 1);
}

// A renderer may limit width and height apart: the smaller one holds for
// every side, and a limit not stated leaves the other (or the fallback).
TEST(SpriteManagerLimits, TheSmallerTextureLimitHoldsForBothSides) {
    // Zero and negative values both count as not stated, so -1 with 1024 gives 1024, and 0 with 0
    // gives the fallback.
    const struct {
        int width, height, side;
    } cases[] = {
        {4096, 8192, 4096}, {8192, 4096, 4096}, {16384, 16384, 16384}, {0, 2048, 2048},
        {2048, 0, 2048},    {-1, 1024, 1024},   {0, 0, SpriteManager::FALLBACK_MAX_TEXTURE_SIDE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageFile::largestSideOf(c.width, c.height, SpriteManager::FALLBACK_MAX_TEXTURE_SIDE), c.side)
            << c.width << " x " << c.height;
}

TEST(SpriteManagerSingleton, LifecycleMessages) {
    tgtest::LogCapture log;
    EXPECT_EQ(SpriteManager::getInstance(), nullptr);
    SpriteManager::destroyManager();
    SpriteManager* first = SpriteManager::createManager();
    // Gives the first manager some content, so that replacing it also has to clear a registry in
    // use.
    first->addAnimSprite("x", std::make_unique<znAnimSprite>());
    // Creating again destroys the old manager and makes a new one, so first is dangling from here
    // on and must not be used.
    SpriteManager* second = SpriteManager::createManager();
    EXPECT_EQ(SpriteManager::getInstance(), second);
    SpriteManager::destroyManager();
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.line);
    // The order matters: the old manager's destructor reports before the new constructor does, so
    // two managers are never alive together. Destroying when there is none logs the start line and
    // then an error, and does no harm to the creation that follows.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "!E! SpriteManager::getInstance: Not yet created!",
                         "!T! SpriteManager::destroyManager: Destroying SpriteManager...",
                         "!E! SpriteManager::destroyManager: SpriteManager instance is NULL, but how?",
                         "!T! SpriteManager::SpriteManager: Texture Manager created.",
                         "!W! SpriteManager::createManager: SpriteManager was already instantinated.",
                         "!T! SpriteManager::~SpriteManager: Texture Manager destroyed.",
                         "!T! SpriteManager::SpriteManager: Texture Manager created.",
                         "!T! SpriteManager::destroyManager: Destroying SpriteManager...",
                         "!T! SpriteManager::~SpriteManager: Texture Manager destroyed.",
                         "!T! SpriteManager::destroyManager: SpriteManager destroyed.",
                     }));
}

}  // namespace
