// Act files and object scene files: what the loaders read, the drawer they
// choose, fades, slides, placements with ancestors, "Generate", and a whole
// ObjectScene load.
#include <gtest/gtest.h>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/MainConfig.h"
#include "engine/loaders/ActFileLoader.h"
#include "engine/loaders/ObjectSceneFileLoader.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scenes/ObjectDrawerRenderToTexture.h"
#include "engine/scenes/OrderedDrawer.h"
#include "tests/engine/loaders/MediaLoaderFixture.h"

namespace {

using Kind = ObjectDrawerDrawMethodEnum;

// Flattens each loaded scene into one "name|sceneType|fileName" string, so a single comparison
// covers the order, the repeats and the fields of the whole list.
class ActFile : public MediaLoaderTest {
protected:
    std::vector<std::string> entries(const ActFileLoader& loader) {
        std::vector<std::string> out;
        for (const SceneEntry& e : loader.scenes) out.push_back(e.name + "|" + e.sceneType + "|" + e.fileName);
        return out;
    }
};

// The order comes from orderOfScenes and not from the sections: [Back] stands before [Top] in the
// file, yet Top loads first, and it loads twice because it is listed twice. A section that is not
// listed, such as [Unlisted], is passed over without a message, and the trailing comma adds no
// entry.
TEST_F(ActFile, ScenesComeInListedOrderAndUnreadableOnesAreSkipped) {
    write("a.act",
          "[Config]\nname = Menu\norderOfScenes = Top, Back, Top, Missing, NoType, NoFile,\n"
          "[Back]\nsceneType = ObjectScene\nfilename = back.scene\n"
          "[Unlisted]\nsceneType = X\nfilename = y\n"
          "[NoType]\nfilename = z.scene\n"
          "[NoFile]\nsceneType = ObjectScene\n"
          "[Top]\nsceneType = ObjectScene\nfilename = top.scene\n");
    tgtest::LogCapture log;
    ActFileLoader loader;
    // Scenes that cannot be read do not fail the act: the result is still 0 and only the log tells
    // of them.
    EXPECT_EQ(loader.processFile("a.act"), 0);
    EXPECT_EQ(loader.actName, "Menu");
    EXPECT_EQ(entries(loader), (std::vector<std::string>{"Top|ObjectScene|top.scene", "Back|ObjectScene|back.scene",
                                                         "Top|ObjectScene|top.scene"}));
    // The whole log is compared, so extra lines fail too. An absent section gives two lines, one
    // from the reader and one from the loader, while a section that lacks a field gives only the
    // reader's line.
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{
                                "!E! INIReader::setSection: section not found: Missing, file: a.act",
                                "!E! ActFileLoader::processScenes: scene listed in orderOfScenes not found: Missing",
                                "!E! INIReader::fieldValid: Requested field not exists: NoType / sceneType",
                                "!E! INIReader::fieldValid: Requested field not exists: NoFile / filename"}))
        << log.dump();
    EXPECT_NE(loader.getActReader(), nullptr);
}

// Each kind of damage has its own code: 12 for no [Config] section, 11 for a required field that
// is absent, 7 for a field present but empty, and 6 for a file that does not exist. The second
// case has a complete scene list but no name, and still yields no scenes.
TEST_F(ActFile, BrokenConfigGivesItsCodeAndNoScenes) {
    const struct {
        const char* text;
        ReturnCode result;
    } cases[] = {
        {"[Other]\nname = x\n", 12},
        {"[Config]\norderOfScenes = A\n[A]\nsceneType = T\nfilename = f\n", 11},
        {"[Config]\nname = x\n", 11},
        {"[Config]\nname = x\norderOfScenes =\n", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write("b.act", c.text);
        // A new loader for each case keeps scenes from an earlier case out of the emptiness check
        // below.
        ActFileLoader loader;
        EXPECT_EQ(loader.processFile("b.act"), c.result);
        EXPECT_TRUE(loader.scenes.empty());
    }
    ActFileLoader missing;
    EXPECT_EQ(missing.processFile("none.act"), 6);
}

// Unlike a trailing comma, an empty name between two others stays in the list and is looked up
// like any name. "A,,A" therefore gives two scenes and one message that ends with an empty name.
TEST_F(ActFile, EmptyEntryInTheMiddleIsReportedAsASceneNotFound) {
    write("c.act", "[Config]\nname = x\norderOfScenes = A,,A\n[A]\nsceneType = T\nfilename = f\n");
    tgtest::LogCapture log;
    ActFileLoader loader;
    EXPECT_EQ(loader.processFile("c.act"), 0);
    EXPECT_EQ(loader.scenes.size(), 2u);
    EXPECT_EQ(log.count("scene listed in orderOfScenes not found: "), 1) << log.dump();
}

// Object scene files over sprites "dot" (2x2) and prototypes "Dot" and
// "Fast" (a Dot with velocity).
class SceneFile : public MediaLoaderTest {
protected:
    // The base fixture is set up first and torn down last. The managers are created here and
    // destroyed in exactly the reverse order in TearDown, so a manager added here needs its
    // counterpart at the mirrored place there.
    void SetUp() override {
        MediaLoaderTest::SetUp();
        MainConfig::createManager()->logicalSize = {32, 32};
        ObjectManager::createManager();
        SceneCollisionPropsProcessor::createManager();
        ObjectCollisionPropsProcessor::createManager();
        OrderedDrawer::createManager();
        png("img/dot.png", 2, 2);
        write("dot.sprites", "[TextureMapData]\nfilename = img/dot.png\n[dot]\nwidthHeight = 2, 2\n");
        write("dot.objects", "[Config]\nspriteFiles = dot.sprites\n[Dot]\ntype = BasicObject\nsprite = dot\n"
                             "[Fast]\ntype = BasicObject\nsprite = dot\nvelocity = 5, 6\n");
    }
    void TearDown() override {
        OrderedDrawer::destroyManager();
        ObjectCollisionPropsProcessor::destroyManager();
        SceneCollisionPropsProcessor::destroyManager();
        ObjectManager::destroyManager();
        MainConfig::destroyManager();
        // The file reader is set on the class and not on one scene, so without this reset the one
        // installed by a test would carry over into the tests that follow.
        ObjectScene::setFileReader(nullptr);
        MediaLoaderTest::TearDown();
    }

    // Loads a scene file made of a Config body and further sections.
    std::unique_ptr<ObjectSceneFileLoader> load(const std::string& config, const std::string& sections = "",
                                                ReturnCode expected = 0) {
        // The config text lands inside [Config], right after objectFiles, so it may hold only
        // keys. The sections text has to start with its own header, or its keys would join
        // [Config] as well.
        write("s.scene", "[Config]\nobjectFiles = dot.objects\n" + config + "\n" + sections);
        // 7 is the scene id that the placement and generation tests expect to find on each object
        // they check.
        auto loader = std::make_unique<ObjectSceneFileLoader>(7);
        EXPECT_EQ(loader->processFile("s.scene"), expected);
        return loader;
    }
    // The reference points into the drawer held by the loader, so it lasts only as long as that
    // drawer. The drawer is not checked here, so the load must have produced one.
    static std::vector<ObjectBase*>& objectsOf(ObjectSceneFileLoader& loader) { return loader.getDrawer()->objects; }
    // Gives null when the object is not a BasicObject.
    static BasicObject* basic(ObjectBase* object) { return dynamic_cast<BasicObject*>(object); }
};

// The rows show the precedence: useOrderedObjects wins over renderToTexture, which wins over
// positionOffset. A render-to-texture drawer still takes the offset 3, 4, while the ordered one
// stays at 0, 0 although the same offset is given.
TEST_F(SceneFile, DrawerChoice) {
    const struct {
        const char* config;
        Kind kind;
        int offset[2];
        // Only the ordered rows look at this value, so the others leave the default. The last row
        // asks for queue -2 and expects 0.
        int queue = 2;
        const char* message = nullptr;
    } cases[] = {
        {"", Kind::NORMAL, {0, 0}},
        {"positionOffset = 3, 4", Kind::POS_OFFSET, {3, 4}},
        {"positionOffset = 3, 4\nrenderToTexture = false", Kind::POS_OFFSET, {3, 4}},
        {"positionOffset = 3, 4\nrenderToTexture = true", Kind::RENDER_TO_TEXTURE, {3, 4}},
        {"renderToTexture = yes", Kind::RENDER_TO_TEXTURE, {0, 0}},
        {"useOrderedObjects = true\ndrawQueueId = 2\nrenderToTexture = true\npositionOffset = 3, 4", Kind::ORDERED, {0, 0}},
        {"useOrderedObjects = true\ndrawQueueId = -2", Kind::ORDERED, {0, 0}, 0,
         "drawQueueId must not be negative: -2; queue 0 is used."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        tgtest::LogCapture log;
        auto loader = load(c.config);
        // Rows without a message must log no error at all, and the one with a message must log
        // exactly one.
        EXPECT_EQ(log.countLevel(LOG_ERROR), c.message ? 1 : 0) << log.dump();
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.dump();
        }
        ASSERT_NE(loader->getDrawer(), nullptr);
        EXPECT_EQ(loader->getDrawer()->kind(), c.kind);
        EXPECT_EQ(loader->getDrawer()->offset[0], c.offset[0]);
        EXPECT_EQ(loader->getDrawer()->offset[1], c.offset[1]);
        if (c.kind == Kind::ORDERED) {
            EXPECT_EQ(static_cast<ObjectDrawerOrdered*>(loader->getDrawer())->drawQueueId, c.queue);
            EXPECT_EQ(loader->isOrdered(), 1);
        }
    }
}

// Both directions start at their own end, IN at alpha 0 and OUT at 255. A rejected value leaves
// the drawer as if no fade were asked for: not fading, alpha 255. The keyword is case-sensitive,
// trailing characters spoil the number, and zero or negative durations are refused.
TEST_F(SceneFile, FadeInfo) {
    const struct {
        const char* value;
        int fading;
        int out;
        double alpha;
        const char* message;
    } cases[] = {
        {"IN 500", 1, 0, 0.0, nullptr},
        {"OUT 500", 1, 1, 255.0, nullptr},
        {"in 500", 0, 1, 255.0, "Invalid fadeInfo values, IN or OUT is allowed only: in"},
        {"IN", 0, 1, 255.0, "Invalid fadeInfo values: IN"},
        {"IN 5x", 0, 1, 255.0, "Invalid fadeInfo values: IN 5x"},
        {"IN 0", 0, 1, 255.0, "Invalid fadeInfo duration: 0, the scene is shown without a fade."},
        {"OUT -3", 0, 1, 255.0, "Invalid fadeInfo duration: -3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        tgtest::LogCapture log;
        auto loader = load(std::string("renderToTexture = true\nfadeInfo = ") + c.value);
        auto* drawer = static_cast<ObjectDrawerRenderToTexture*>(loader->getDrawer());
        EXPECT_EQ(drawer->fading, c.fading);
        EXPECT_EQ(drawer->fadeOut, c.out);
        EXPECT_DOUBLE_EQ(drawer->fadeAlpha, c.alpha);
        if (c.fading) {
            // 255 alpha levels over a duration of 500 give 0.51. The step is positive for OUT as
            // well, so the direction has to come from fadeOut and not from the sign of the step.
            EXPECT_NEAR(drawer->fadeStep, 0.51, 1e-6);
        }
        EXPECT_EQ(log.countLevel(LOG_ERROR), c.message ? 1 : 0) << log.dump();
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.dump();
        }
        // A scene without a fade is shown at once.
        if (!c.fading) {
            EXPECT_EQ(drawer->textureTint.a, 255);
        }
    }
}

// What matters is that positionOffset is present, not its value: "0, 0" is enough to get a drawer
// that can slide. Without it the sliding keys are reported and the distance stays 0.
TEST_F(SceneFile, SlidingNeedsAnOffsetDrawer) {
    tgtest::LogCapture log;
    auto plain = load("slidingSpeed = 10, 0\nslidingDistance = 5, 0");
    EXPECT_EQ(log.count("Drawer set to NORMAL and sliding needs posOffset!"), 1);
    EXPECT_EQ(plain->getSlidingDistance()[0], 0.0f);
    auto shifted = load("positionOffset = 0, 0\nslidingSpeed = 10, 0\nslidingDistance = 5, 0");
    EXPECT_EQ(shifted->getSlidingSpeed()[0], 10.0f);
    EXPECT_EQ(shifted->getSlidingDistance()[0], 5.0f);
    // Clearing the log ties the next count to the third load alone, where a speed without a
    // distance is reported as a missing field.
    log.clear();
    load("positionOffset = 0, 0\nslidingSpeed = 10, 0");
    EXPECT_EQ(log.count("Requested field not exists: Config / slidingDistance"), 1) << log.dump();
}

// Six sections give three objects: first, copy and later. Sections are handled from top to bottom,
// so an ancestor has to stand above its heir; [early@later] fails although [later] exists further
// down.
TEST_F(SceneFile, PlacementsAncestorsAndFailures) {
    tgtest::LogCapture log;
    auto loader = load("",
                       "[first]\nobjectName = Fast\nposition = 1, 2\nrotation = 45\n"
                       "[early@later]\nposition = 0, 0\n"
                       "[copy@first]\nposition = 9, 9\nvelocity = 1, 1\n"
                       "[unknown]\nobjectName = Nope\nposition = 1, 1\n"
                       "[nowhere]\nobjectName = Dot\n"
                       "[later]\nobjectName = Dot\nposition = 3, 3\n");
    auto& objects = objectsOf(*loader);
    // The indexes used below depend on this count. Failed sections leave no gap, which is why copy
    // is at index 1 although [early@later] stands before it.
    ASSERT_EQ(objects.size(), 3u) << log.dump();
    BasicObject* first = basic(objects[0]);
    BasicObject* copy = basic(objects[1]);
    EXPECT_EQ(first->position.x, 1.0f);
    EXPECT_EQ(first->velocity.x, 5.0f);
    // The copy starts as the ancestor's instance, then applies its own keys.
    EXPECT_EQ(copy->rotation, 45.0);
    // The ancestor's velocity was 5, 6 from the Fast prototype; the copy's own key replaces it.
    EXPECT_EQ(copy->velocity.x, 1.0f);
    EXPECT_EQ(copy->position.x, 9.0f);
    EXPECT_EQ(first->props.sceneId, 7);
    EXPECT_EQ(copy->props.sceneId, 7);
    EXPECT_EQ(log.count("Ancestor not found: later"), 1) << log.dump();
    EXPECT_EQ(log.count("Couldn't find object named: Nope"), 1) << log.dump();
    // An object without a position is dropped and not placed at some default, or there would be
    // four objects.
    EXPECT_EQ(log.count("Requested field not exists: nowhere / position"), 1) << log.dump();
}

// A placed object that is no movable Object (a tile element) takes the
// position into its rectangle, both coordinates.
TEST_F(SceneFile, APlacedTileElementTakesThePositionIntoItsRectangle) {
    // The load helper always names dot.objects, so this test writes its own scene around a
    // different object file.
    write("tile.objects", "[Config]\nspriteFiles = dot.sprites\n[Tile]\ntype = TileElement\nsprite = dot\n");
    write("t.scene", "[Config]\nobjectFiles = tile.objects\n[t]\nobjectName = Tile\nposition = 3.7, 4.2\n");
    ObjectSceneFileLoader loader(7);
    ASSERT_EQ(loader.processFile("t.scene"), 0);
    auto& objects = objectsOf(loader);
    ASSERT_EQ(objects.size(), 1u);
    // The fraction is cut off on the way into the integer rectangle: 3.7 becomes 3 and 4.2 becomes
    // 4. The width of 2 still comes from the sprite.
    EXPECT_EQ(objects[0]->destRect.x, 3);
    EXPECT_EQ(objects[0]->destRect.y, 4);
    EXPECT_EQ(objects[0]->destRect.w, 2);
}

// The command takes the same keys as a placed object and applies them to every copy. Words after
// "Generate" in the header do not change the command.
TEST_F(SceneFile, GenerateMakesCopiesOfItsFirstObject) {
    tgtest::LogCapture log;
    auto loader = load("", "[command:Generate]\nnumberOfObjects = 5\nobjectName = Fast\nposition = 4, 5\nvelocity = 1, 0\n"
                           "[command:Generate more]\nnumberOfObjects = 2\nobjectName = Nope\nposition = 1, 1\n"
                           "[last]\nobjectName = Dot\nposition = 1, 1\n");
    auto& objects = objectsOf(*loader);
    ASSERT_EQ(objects.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(basic(objects[i])->position.x, 4.0f);
        EXPECT_EQ(basic(objects[i])->position.y, 5.0f);
        EXPECT_EQ(basic(objects[i])->velocity.x, 1.0f);
        EXPECT_EQ(objects[i]->props.sceneId, 7);
    }
    // Two objects were asked for but only one message appears, so generation ends at the first
    // failure. The sections after it still load, which puts the [last] object at index 5, behind
    // the five copies.
    EXPECT_EQ(log.count("Something went wrong while generating objects. Check logs!"), 1) << log.dump();
    EXPECT_EQ(basic(objects[5])->position.x, 1.0f);
}

TEST_F(SceneFile, GenerateMakesAtMostItsLimit) {
    tgtest::LogCapture log;
    // 2000000000 still fits a 32-bit int, so the number is read correctly and it is the limit of
    // 65536 that holds the count down, not a failed conversion.
    auto loader = load("", "[command:Generate]\nnumberOfObjects = 2000000000\nobjectName = Dot\nposition = 1, 1\n");
    EXPECT_EQ(objectsOf(*loader).size(), static_cast<size_t>(ObjectSceneFileLoader::kMostGenerated));
    EXPECT_EQ(log.count("Too many objects to generate (at most 65536): 2000000000; 65536 are made"), 1) << log.dump();
}

TEST_F(SceneFile, OrderedSceneObjectsJoinTheirQueue) {
    auto loader = load("useOrderedObjects = true\ndrawQueueId = 1", "[a]\nobjectName = Dot\nposition = 0, 9\n"
                                                                     "[b]\nobjectName = Dot\nposition = 0, 3\n");
    auto& objects = objectsOf(*loader);
    // The drawer keeps file order, a then b, while the queue lists b at y 3 before a at y 9.
    EXPECT_EQ(OrderedDrawer::getInstance()->queueContents(1), (std::vector<ObjectBase*>{objects[1], objects[0]}));
    // Results nobody took leave the queue with their objects.
    loader.reset();
    // From here on the objects reference above is dangling, since the loader and its drawer are
    // gone; only the queue may be looked at.
    EXPECT_TRUE(OrderedDrawer::getInstance()->queueContents(1).empty());
}

TEST_F(SceneFile, ObjectSceneLoadTakesEverythingOver) {
    // ObjectScene::load reads through the installed reader, so this has to come before the first
    // load.
    ObjectSceneFileLoader::install();
    write("s.scene", "[Config]\nobjectFiles = dot.objects\npositionOffset = 10, 20\nslidingSpeed = 100, 0\n"
                     "slidingDistance = 50, 0\ncollisionID = menu\nvisible = false\ncatchAllInput = true\n"
                     "[a]\nobjectName = Dot\nposition = 1, 1\n");
    ObjectScene scene;
    // The id must be set before loading, because the objects are stamped with it while they are
    // made; it is checked on the object below.
    scene.sceneId = 3;
    EXPECT_EQ(scene.load("s.scene"), 0);
    EXPECT_EQ(scene.name, "menu");
    // Exact equality also shows that no visible flag is set, as the file asks with visible =
    // false. The enabled flag is there although the file does not mention it.
    EXPECT_EQ(scene.props.flags, SCENE_ENABLED | SCENE_CATCH_ALL_INPUT);
    ASSERT_NE(scene.objects, nullptr);
    EXPECT_EQ(scene.getObjectCount(), 1u);
    // The scene starts a full sliding distance away from its configured place: 10 - 50 = -40.
    EXPECT_EQ(scene.drawer->offset[0], -40);
    EXPECT_EQ((*scene.objects)[0]->props.sceneId, 3);

    // A failed load hands back the reader's code and leaves the scene without a drawer.
    ObjectScene missing;
    EXPECT_EQ(missing.load("none.scene"), 6);
    EXPECT_EQ(missing.drawer, nullptr);
}

}  // namespace
