// Window scenes: which object a pointer event reaches, when the scene
// consumes it, and close-scene messages; the dialog window builder's pieces
// by pixel read-back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainConfig.h"
#include "engine/data/INIReader.h"
#include "engine/events/SceneMsg.h"
#include "engine/media/znSprite.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/DialogWindowBuilder.h"
#include "engine/scenes/OrderedDrawer.h"
#include "engine/scenes/WindowScene.h"
#include "tests/engine/scenes/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// An object that counts the clicks it gets.
class ClickProbe : public BasicObject {
public:
    void onClick(const SDL_Event&) override { ++clicks; }
    int clicks = 0;
};

// A WindowScene driven directly, with no act manager around it: a test lists probes with add(),
// sends events through handleEvent() and reads the probes' click counts.
class WindowSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainConfig::setFileReader(nullptr);
        MainConfig::createManager();
        // The drawer's offset of 5 shifts hit testing as well as the picture: a probe at x 0 is
        // hit from screen x 5 on.
        scene.setDrawer(std::make_unique<ObjectDrawerPosOffset>(5, 0));
    }
    void TearDown() override { MainConfig::destroyManager(); }

    // A clickable 10 x 10 probe at (x, y) of the scene.
    ClickProbe* add(float x, float y) {
        auto* probe = new ClickProbe();
        // The probes share one set of collision properties. Its box runs from (0, 0) to (10, 10)
        // relative to the object, so the hit area moves with setPosition().
        probe->collisionProps = &props;
        probe->props.changeProp(CLICKABLE, 1);
        probe->setPosition(x, y);
        scene.objects->push_back(probe);
        return probe;
    }
    // Builds an event through the button member, a motion event included; in SDL2 x and y lie at
    // the same offsets in both structures. Clearing it first leaves no field undefined.
    static SDL_Event pointer(uint32_t type, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    Hitbox box{{0, 0}, {10, 10}};
    // Holds a pointer to `box`, so `box` has to outlive it; declaring it after `box` ensures that.
    ObjCollisionProps props = [this] {
        ObjCollisionProps p;
        p.hitbox = &box;
        return p;
    }();
    // Declared last and so destroyed first, while the box and collision properties its probes
    // point to still exist.
    WindowScene scene;
};

TEST_F(WindowSceneTest, FirstListedClickableObjectTakesTheEvent) {
    ClickProbe* first = add(0, 0);   // on screen 5..15 (drawer offset 5)
    ClickProbe* second = add(5, 0);  // 10..20, drawn on top of the first
    ClickProbe* off = add(30, 0);
    off->props.changeProp(OBJECT_ENABLED, 0);
    struct Case {
        uint32_t type;
        int x;
        // The value handleEvent() must return: 1 when the scene consumes the event, 0 when it does
        // not.
        int consumed;
        int firstClicks, secondClicks;
    };
    const Case cases[] = {
        {SDL_MOUSEBUTTONDOWN, 12, 1, 0, 0},  // a press is consumed without a click
        {SDL_MOUSEBUTTONUP, 12, 1, 1, 0},    // both are hit: the first listed wins
        {SDL_MOUSEBUTTONUP, 15, 1, 0, 1},    // the first one's right edge is not its own
        {SDL_MOUSEBUTTONUP, 4, 0, 0, 0},     // beside both
        {SDL_MOUSEBUTTONUP, 36, 0, 0, 0},    // over a disabled object
        {SDL_MOUSEMOTION, 12, 0, 0, 0},      // not a pointer press or release
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.x);
        // The probes serve all cases, so the counts start again at zero to belong to one case
        // only.
        first->clicks = second->clicks = 0;
        EXPECT_EQ(scene.handleEvent(pointer(c.type, c.x, 3)), c.consumed);
        EXPECT_EQ(first->clicks, c.firstClicks);
        EXPECT_EQ(second->clicks, c.secondClicks);
    }
    // The release at x 36 fell inside this probe's screen range 35..45, yet being disabled it
    // neither clicked nor consumed the event.
    EXPECT_EQ(off->clicks, 0);

    // An object that is not clickable is passed over rather than blocking: x 12 still lies in both
    // ranges, and the click now reaches the second probe.
    first->props.changeProp(CLICKABLE, 0);
    EXPECT_EQ(scene.handleEvent(pointer(SDL_MOUSEBUTTONUP, 12, 3)), 1);
    EXPECT_EQ(first->clicks, 0);
    EXPECT_EQ(second->clicks, 1);
}

TEST_F(WindowSceneTest, CatchAllInputAndTheDisabledScene) {
    ClickProbe* probe = add(0, 0);
    const SDL_Event beside = pointer(SDL_MOUSEBUTTONUP, 100, 100);
    const SDL_Event over = pointer(SDL_MOUSEBUTTONUP, 6, 6);
    EXPECT_EQ(scene.handleEvent(beside), 0);
    // With this flag a release that hits no object is consumed too, which keeps it from anything
    // behind the window.
    scene.props.changeProp(SCENE_CATCH_ALL_INPUT, 1);
    EXPECT_EQ(scene.handleEvent(beside), 1);
    // Being disabled outweighs the catch-all flag, which is still set here: neither event is
    // consumed, and the probe under the second one gets no click.
    scene.props.changeProp(SCENE_ENABLED, 0);
    EXPECT_EQ(scene.handleEvent(beside), 0);
    EXPECT_EQ(scene.handleEvent(over), 0);
    EXPECT_EQ(probe->clicks, 0);
}

TEST_F(WindowSceneTest, FingerPositionsScaleToTheLogicalSize) {
    // Finger positions run from 0 to 1 across the window, so 0.5 becomes 0.5 * 1280 = 640 and 0.5
    // * 720 = 360.
    MainConfig::getInstance()->logicalSize = {1280, 720};
    scene.drawer->offset[0] = 0;
    // The point (640, 360) is the last column and row inside this box, since its right and bottom
    // edges at 641 and 361 are excluded.
    ClickProbe* probe = add(631, 351);  // 631..641 x 351..361
    SDL_Event finger;
    SDL_zero(finger);
    finger.type = SDL_FINGERUP;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;  // (640, 360)
    EXPECT_EQ(scene.handleEvent(finger), 1);
    EXPECT_EQ(probe->clicks, 1);
    probe->setPosition(630, 350);  // 640 is now the right edge
    EXPECT_EQ(scene.handleEvent(finger), 0);
    // A finger press behaves like a mouse press: it is consumed without a click, so the count
    // stays at 1.
    finger.type = SDL_FINGERDOWN;
    probe->setPosition(640, 360);  // the left and top edges hit
    EXPECT_EQ(scene.handleEvent(finger), 1);
    EXPECT_EQ(probe->clicks, 1);
}

// The act manager around window scenes whose objects come from `fill`.
class WindowSceneInActs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        // Makes loadAct() take its scene list from a FakeActSource instead of a file.
        ActManager::setActLoaderFactory(&scenetest::makeFakeSource);
        acts = ActManager::createManager();
        acts->registerSceneMsgType(SCENE_MSG_CLOSE_SCENE, new SceneMsgFactory<SceneMsgCloseScene>());
        // Has to exist before an act is loaded, because fill() registers each scene's objects with
        // the drawing queues.
        OrderedDrawer::createManager();
        ObjectScene::setFileReader(&fill);
    }
    void TearDown() override {
        // The scenes go before the ordered drawer in whose queues their objects stand. The loader
        // factory and file reader are static hooks, so they are reset to keep them out of later
        // tests.
        ActManager::destroyManager();
        OrderedDrawer::destroyManager();
        ActManager::setActLoaderFactory(nullptr);
        ObjectScene::setFileReader(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Every scene gets two objects in drawing queue 0.
    static ReturnCode fill(int32_t, const std::string&, ObjectSceneData& out) {
        auto drawer = std::make_unique<ObjectDrawerOrdered>();
        for (int i = 0; i < 2; ++i) {
            auto* object = new BasicObject();
            object->typeName = "BasicObject";
            drawer->objects.push_back(object);
        }
        // Called once the list is complete, so that both objects reach the queue. The tests count
        // on two entries for each scene.
        drawer->registerObjects();
        out.drawer = std::move(drawer);
        return 0;
    }
    // Loads an act of the given number of scenes, named A0, A1 and so on. nextAct() must be filled
    // before loadAct(), because FakeActSource copies it when constructed.
    void load(const std::string& name, int scenes) {
        scenetest::nextAct().name = name;
        scenetest::nextAct().scenes.clear();
        for (int i = 0; i < scenes; ++i) scenetest::nextAct().scenes.push_back({name + std::to_string(i), "WindowScene", "f", {}});
        acts->loadAct(name, nullptr);
        acts->deleteActLoader();
    }
    // A posted message is handed over to the act manager; one passed straight to
    // handleSceneMessage() stays with the caller, who deletes it.
    static SceneMsgCloseScene* close(int32_t id) {
        auto* message = new SceneMsgCloseScene();
        message->id = SCENE_MSG_CLOSE_SCENE;
        message->sceneId = id;
        return message;
    }

    ActManager* acts = nullptr;
};

TEST_F(WindowSceneInActs, CloseSceneRemovesTheNamedSceneAndItsQueuedObjects) {
    load("A", 2);
    load("B", 1);
    ASSERT_EQ(acts->sceneCount(), 3u);
    // Scene ids run on across acts: A has 0 and 1, B has 2. Three scenes with two objects each
    // make six entries.
    ASSERT_EQ(OrderedDrawer::getInstance()->queueContents(0).size(), 6u);

    // The top scene handles the message, whichever scene it names.
    acts->postMessage(close(1));
    // The message takes effect in update(). Scene 2 is on top and closes scene 1 of the other act;
    // the remaining scenes keep their ids 0 and 2 although their indexes close up.
    acts->update(16);
    ASSERT_EQ(acts->sceneCount(), 2u);
    EXPECT_EQ(acts->sceneAt(0)->sceneId, 0);
    EXPECT_EQ(acts->sceneAt(1)->sceneId, 2);
    EXPECT_EQ(OrderedDrawer::getInstance()->queueContents(0).size(), 4u);

    // A scene closing itself.
    acts->postMessage(close(2));
    acts->update(16);
    ASSERT_EQ(acts->sceneCount(), 1u);
    EXPECT_EQ(OrderedDrawer::getInstance()->queueContents(0).size(), 2u);

    tgtest::LogCapture log;
    auto* unknown = close(42);
    // An unknown id still counts as handled: the result is 1, the id is logged and no scene goes.
    // The string message below gives 0, as a window scene leaves that type to others.
    EXPECT_EQ(acts->sceneAt(0)->handleSceneMessage(*unknown), 1);
    delete unknown;
    EXPECT_TRUE(log.contains("SceneID not found in any act: 42")) << log.dump();
    EXPECT_EQ(acts->sceneCount(), 1u);
    SceneMsgSendString text;
    EXPECT_EQ(acts->sceneAt(0)->handleSceneMessage(text), 0);
}

// A software renderer over a memory surface, with one-colour textures.
class Canvas {
public:
    Canvas(int w, int h) {
        // RGBA32 means the bytes lie in the order R, G, B, A on any byte order, which rgb() relies
        // on.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // Tears down in reverse order of creation: the textures belong to the renderer, and the
    // renderer draws into the surface.
    ~Canvas() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The texture gets its own copy of the pixels, so the image can be freed at once. The canvas
    // keeps ownership of the texture.
    SDL_Texture* solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, r, g, b, 255));
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        textures.push_back(texture);
        return texture;
    }
    // Returns a pixel as 0xRRGGBB without alpha, so bytes 20, 100, 50 give 0x146432. Rows are
    // stepped by pitch, since a row may be padded.
    uint32_t rgb(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        return (uint32_t(row[x * 4]) << 16) | (uint32_t(row[x * 4 + 1]) << 8) | row[x * 4 + 2];
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
};

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::createManager();
        // Edges 8 x 1 and 1 x 8, the centre 1 x 1, corners 8 x 8, each its
        // own colour (red channel = piece number * 20).
        const struct {
            const char* name;
            int w, h;
        } pieces[] = {{"L", 8, 1}, {"R", 8, 1}, {"T", 1, 8}, {"B", 1, 8}, {"C", 1, 1},
                      {"TL", 8, 8}, {"TR", 8, 8}, {"BL", 8, 8}, {"BR", 8, 8}};
        // Sized once up front: the prototypes are given pointers to the elements, so the vector
        // must not grow afterwards.
        sprites.resize(9);
        for (int i = 0; i < 9; ++i) {
            sprites[i].texture = canvas.solid(pieces[i].w, pieces[i].h, uint8_t(20 * (i + 1)), 100, 50);
            sprites[i].srcRect = SDL_Rect{0, 0, pieces[i].w, pieces[i].h};
            auto* prototype = new BasicObject();
            prototype->typeName = "BasicObject";
            prototype->setSprite(&sprites[i], 0);
            // An unusual tint and a cleared CHANGED flag, so that a test can tell what the builder
            // set from what came with the prototype.
            prototype->colorTint = SDL_Color{1, 2, 3, 4};
            prototype->props.changeProp(CHANGED, 0);
            ObjectManager::getInstance()->addObject(pieces[i].name, prototype);
        }
    }
    void TearDown() override {
        // The built pieces belong to the test; the prototypes were handed to the object manager.
        for (ObjectBase* object : objects) delete object;
        ObjectManager::destroyManager();
    }
    // Pieces count from 1, so objects[0] has colour(1), with red 20, and the ninth has red 180.
    static uint32_t colour(int piece) { return (uint32_t(20 * piece) << 16) | (100u << 8) | 50u; }
    ReturnCode build(const std::string& lines) {
        auto reader = INIReader::fromText("d.scene", "[command:DialogWindow]\n" + lines);
        reader->setSection(1, "command:DialogWindow");
        // The 4 is the scene id that each built piece must carry.
        return DialogWindowBuilder::build(*reader, objects, 4);
    }

    Canvas canvas{400, 200};
    std::vector<znSprite> sprites;
    std::vector<ObjectBase*> objects;
};

TEST_F(DialogWindowTest, PiecesFrameTheInnerArea) {
    ASSERT_EQ(build("centerAreaTopLeft = 100, 50\ncenterAreaSize = 200, 80\nstraightObjects = L, R, T, B\n"
                    "centerObject = C\ncornerObjects = TL, TR, BL, BR\n"),
              0);
    ASSERT_EQ(objects.size(), 9u);
    for (ObjectBase* piece : objects) static_cast<Object*>(piece)->draw(canvas.renderer);

    struct Rect {
        int piece, x, y, w, h;
    };
    // Edges are stretched along the inner area and sit outside it: left at 100 - 8 = 92, right at
    // 100 + 200 = 300, top at 50 - 8 = 42, bottom at 50 + 80 = 130. The piece number also gives
    // the place in `objects`: edges, centre, corners.
    const Rect expected[] = {
        {1, 92, 50, 8, 80},  {2, 300, 50, 8, 80},  {3, 100, 42, 200, 8}, {4, 100, 130, 200, 8}, {5, 100, 50, 200, 80},
        {6, 92, 42, 8, 8},   {7, 300, 42, 8, 8},   {8, 92, 130, 8, 8},   {9, 300, 130, 8, 8},
    };
    for (const Rect& r : expected) {
        SCOPED_TRACE(r.piece);
        // All four corner pixels are the piece's, white tint (no tint asked).
        EXPECT_EQ(canvas.rgb(r.x, r.y), colour(r.piece));
        EXPECT_EQ(canvas.rgb(r.x + r.w - 1, r.y), colour(r.piece));
        EXPECT_EQ(canvas.rgb(r.x, r.y + r.h - 1), colour(r.piece));
        EXPECT_EQ(canvas.rgb(r.x + r.w - 1, r.y + r.h - 1), colour(r.piece));
        EXPECT_EQ(objects[size_t(r.piece - 1)]->props.sceneId, 4);
    }
    // Nothing outside the frame.
    EXPECT_EQ(canvas.rgb(91, 41), 0u);
    EXPECT_EQ(canvas.rgb(308, 138), 0u);
}

TEST_F(DialogWindowTest, TintVisibilityAndBadPieceCounts) {
    tgtest::LogCapture log;
    // Three names where four are needed drop all the edges with a logged error, but the build goes
    // on and still returns 0.
    ASSERT_EQ(build("centerAreaTopLeft = 10, 10\ncenterAreaSize = 20, 20\ncolorTint = 9 8 7 6\nvisible = false\n"
                    "straightObjects = L, R, T\ncenterObject = C\ncornerObjects = TL, TR, BL, BR\n"),
              0);
    EXPECT_TRUE(log.contains("!E! DialogWindowBuilder::readFourNames: Invalid number of items in straightObjects: 3")) << log.dump();
    ASSERT_EQ(objects.size(), 5u);  // centre and corners only
    for (ObjectBase* piece : objects) {
        EXPECT_EQ(piece->colorTint.r, 9);
        EXPECT_EQ(piece->colorTint.a, 6);
        EXPECT_FALSE(piece->props.isSet(VISIBLE));
        EXPECT_TRUE(piece->props.isSet(CHANGED));
    }

    for (ObjectBase* object : objects) delete object;
    objects.clear();
    log.clear();
    // Without centerAreaSize the build gives up with code 11 and adds nothing, even though the
    // four edge names are valid.
    EXPECT_EQ(build("centerAreaTopLeft = 10, 10\nstraightObjects = L, R, T, B\n"), 11);
    EXPECT_TRUE(objects.empty());
    // Five corner names are refused just as three edges were, and a centre without a prototype
    // adds no piece; the result is still 0.
    EXPECT_EQ(build("centerAreaTopLeft = 10, 10\ncenterAreaSize = 20, 20\ncornerObjects = TL, TR, BL, BR, BR\n"
                    "centerObject = Missing\n"),
              0);
    EXPECT_TRUE(log.contains("Invalid number of items in cornerObjects: 5")) << log.dump();
    EXPECT_TRUE(objects.empty());
}

// A piece that stays where its prototype stood and keeps its size is
// changed only by a tint that differs, in any one channel.
TEST_F(DialogWindowTest, ATintDifferingInOneChannelMarksThePiece) {
    tgtest::LogCapture log;  // only corners are asked for
    const struct {
        const char* tint;
        bool changed;
    } cases[] = {{"1 2 3 4", false}, {"1 2 3 9", true}, {"9 2 3 4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tint);
        for (ObjectBase* object : objects) delete object;
        objects.clear();
        // With the inner area at (8, 8) the 8 x 8 top left corner lands at 8 - 8 = 0 on both axes,
        // where its prototype stands, and keeps its size. Only the tint can then raise CHANGED.
        ASSERT_EQ(build(std::string("centerAreaTopLeft = 8, 8\ncenterAreaSize = 20, 20\ncolorTint = ") + c.tint +
                        "\nstraightObjects = L\ncenterObject = Missing\ncornerObjects = TL, TR, BL, BR\n"),
                  0);
        ASSERT_EQ(objects.size(), 4u);
        const auto* topLeft = static_cast<Object*>(objects[0]);
        EXPECT_EQ(topLeft->destRect.x, 0);
        EXPECT_EQ(topLeft->destRect.y, 0);
        EXPECT_EQ(topLeft->props.isSet(CHANGED), c.changed);
    }
}

}  // namespace
