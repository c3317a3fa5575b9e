// What the frame leaves in the window: letterbox bars after a resize,
// cached pictures after the renderer lost its render targets, sliding
// scenes of every drawer kind. The scenes come from small data trees on the
// test boxes (a red and a green 40x40 box, a red 4x4 tile).
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/mainloop/MainLoop.h"
#include "engine/objects/Object.h"
#include "engine/profiler/Profiler.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/ObjectDrawerRenderToTexture.h"
#include "engine/scenes/ObjectScene.h"
#include "engine/tiles/StaticTiledScene.h"

namespace fs = std::filesystem;

namespace {

// Nothing happens in the cycle step: time passes only through the updateLogic calls of a test, and
// pictures come from its drawFrame calls.
class TestLoop final : public MainLoop {
public:
    void customCycleStep() override {}
};

// The test boxes' data in a fresh folder, plus the given files, made the
// current folder for the test's lifetime.
class DataTree {
public:
    // The given files are written after the copy, so they replace a copied file of the same name,
    // as each test does with config/main.config. Their folders must exist in the copied data,
    // since a file stream creates none. TG_TEST_DATA must be set.
    DataTree(const std::string& tag, std::initializer_list<std::pair<std::string, std::string>> files) {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("tg_frame_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(fs::path(std::getenv("TG_TEST_DATA")) / "e2e" / "resources", dir_ / "resources", fs::copy_options::recursive);
        for (const auto& [name, text] : files) std::ofstream(dir_ / "resources" / name, std::ios::binary) << text;
        fs::current_path(dir_);
    }
    ~DataTree() {
        // Leaves the tree before deleting it. A test that loops over cases builds a tree of the
        // same name in each round, so the folder must be gone by then.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

private:
    fs::path previous_, dir_;
};

// The logical and the screen size start out equal, so a logical pixel is a window pixel until a
// test resizes the window. The background is blue, a colour that neither box has, so a pixel with
// nothing drawn on it can be told from both.
std::string mainConfig(const std::string& act, int logicalW = 640, int logicalH = 480) {
    return "[BaseConfig]\nSystem Font =\nBackground Color = 0 0 255 255\nLogical Size = " + std::to_string(logicalW) + ", " +
           std::to_string(logicalH) + "\nScreen Size = " + std::to_string(logicalW) + ", " + std::to_string(logicalH) +
           "\nDesired FPS = 60\nFullscreen = no\nLetterbox = yes\nWindow Name = frame\nSprite Scaling = nearest\n"
           "[AudioConfig]\nFrequency = 22050\nChannels = 2\nChunksize = 1024\n[Startup]\nStarting Act = " +
           act + "\n";
}

// A window pixel as 0xRRGGBB, bars included.
uint32_t windowRgb(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // The value for "no such pixel" differs from the blue background, and isRed and isGreen refuse
    // it, so a read outside the window fails a check for any of these colours. Negative
    // coordinates are not caught.
    if (!surface || x >= surface->w || y >= surface->h) return 0xdeadbeef;
    uint32_t raw = 0;
    // Rows lie pitch bytes apart, which can be more than width x 4. The copy takes four bytes, so
    // the surface must have 32-bit pixels; SDL_GetRGB then sorts out the channel order.
    std::memcpy(&raw, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// Bounds leave room for shades: 220, 20, 20 counts as red, while blue and magenta fail on their
// blue channel of 255.
bool isRed(uint32_t rgb) { return (rgb >> 16) > 200 && ((rgb >> 8) & 0xff) < 60 && (rgb & 0xff) < 60; }
bool isGreen(uint32_t rgb) { return (rgb >> 16) < 60 && ((rgb >> 8) & 0xff) > 100 && (rgb & 0xff) < 60; }
// Magenta stands for stale content: it is no background and no box colour, so wherever it survives
// a frame, the check of that pixel fails.
constexpr uint32_t kBlue = 0x0000ff, kMagenta = 0xff00ff;

// Paints a whole target in one colour, the window itself if target is null. The draw colour is put
// back, so the loop's next clear is not affected; the render target is not restored but left at
// the window. The casts keep the lowest byte: 0xff00ff shifted by 8 is 0xff00, which gives green
// 0.
void fill(SDL_Renderer* renderer, SDL_Texture* target, uint32_t rgb) {
    SDL_SetRenderTarget(renderer, target);
    uint8_t r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_SetRenderTarget(renderer, nullptr);
}

// Finds the first scene of type T in the act's order, or nullptr if there is none or no act
// manager. The dynamic_cast also matches classes derived from T.
template <typename T>
T* findScene() {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (auto* scene = dynamic_cast<T*>(acts->sceneAt(i))) return scene;
    return nullptr;
}

// One row of two tiles, both number 0, which the [Tiles] section maps to the red sprite. The
// render target test reads pixel 2, 2, inside the first 4x4 tile.
const char* const kTileScene =
    "[Config]\nobjectFiles = objects/tiles.objects\norderOfMaps = m\n[Tiles]\ntileSprites = 0 red\n"
    "[m]\nnumberOfRowsColumns = 1, 2\nmap = 0, 0\n";
const char* const kTileObjects = "[Config]\nspriteFiles = sprites/boxes.sprites\n[command:MakeTiles]\ntype = TileElement\nsprites = red\n";

}  // namespace

TEST(FrameDrawing, LetterboxBarsAreClearedAfterAResize) {
    DataTree tree("bars", {{"config/main.config", mainConfig("acts/two.act", 320, 240)}});
    TestLoop loop;
    ASSERT_EQ(loop.init(), MAINLOOP_OK);
    loop.loadStartingAct();
    loop.drawFrame();
    SDL_SetWindowSize(loop.window(), 640, 240);  // bars of 160 pixels left and right
    // The new size reaches the loop as a window event, so the queue must be handled before the
    // next frame is drawn.
    loop.handleWindowEvents();
    fill(loop.renderer(), nullptr, kMagenta);  // what an older frame left there
    loop.drawFrame();
    // The 320 pixel wide picture sits in the middle of 640, from 160 to 479. The first three
    // columns lie in the left bar, 159 being its last, and the other two in the right one.
    for (int x : {0, 100, 159, 481, 639}) EXPECT_EQ(windowRgb(loop.window(), x, 120), kBlue) << x;
    EXPECT_TRUE(isRed(windowRgb(loop.window(), 160 + 120, 120)));  // the picture between them
}

// A window shown, exposed, resized, maximized or restored is drawn whole at
// the next frame; other window events draw nothing new.
TEST(FrameDrawing, WindowEventsThatShowTheWindowAnewDrawItWhole) {
    DataTree tree("events", {{"config/main.config", mainConfig("acts/two.act")}});
    TestLoop loop;
    ASSERT_EQ(loop.init(), MAINLOOP_OK);
    loop.loadStartingAct();
    loop.handleWindowEvents();  // the start-up's own
    Profiler::getInstance()->displayOn = 0;  // shown timings would redraw every frame
    // Until the picture is steady.
    for (int frame = 0; frame < 10; ++frame) {
        const uint64_t before = loop.presentedFrames();
        loop.drawFrame();
        if (loop.presentedFrames() == before) break;
    }
    const struct {
        uint8_t event;
        bool drawn;
    } cases[] = {
        {SDL_WINDOWEVENT_SHOWN, true},     {SDL_WINDOWEVENT_EXPOSED, true},  {SDL_WINDOWEVENT_RESIZED, true},
        {SDL_WINDOWEVENT_SIZE_CHANGED, true}, {SDL_WINDOWEVENT_MAXIMIZED, true}, {SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT_MOVED, false},    {SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT_ENTER, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.event));
        const uint64_t before = loop.presentedFrames();
        // A control before each case: with no event waiting, a frame must present nothing.
        // Otherwise the count after the event would prove nothing.
        loop.drawFrame();
        ASSERT_EQ(loop.presentedFrames(), before) << "a steady frame presents nothing";
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        // The event has to name the loop's own window to count as one of its events.
        event.window.windowID = SDL_GetWindowID(loop.window());
        event.window.event = c.event;
        SDL_PushEvent(&event);
        loop.handleWindowEvents();
        loop.drawFrame();
        // Exactly one more presented frame, or none: an event must neither be missed nor cause a
        // second drawing.
        EXPECT_EQ(loop.presentedFrames(), before + (c.drawn ? 1 : 0));
    }
}

TEST(FrameDrawing, RenderTargetResetsMakeEveryCachedPictureAnew) {
    // Each kind of reset gets its own tree and loop, so the second can't profit from pictures that
    // the first has already made anew.
    for (uint32_t kind : {uint32_t{SDL_RENDER_TARGETS_RESET}, uint32_t{SDL_RENDER_DEVICE_RESET}}) {
        SCOPED_TRACE(kind == SDL_RENDER_TARGETS_RESET ? "targets reset" : "device reset");
        DataTree tree("reset", {{"config/main.config", mainConfig("acts/cached.act")},
                                {"acts/cached.act", "[Config]\nname = Cached\norderOfScenes = Tiles, Front\n[Tiles]\n"
                                                    "sceneType = StaticTiledScene\nfilename = scenes/tiles.scene\n[Front]\n"
                                                    "sceneType = ObjectScene\nfilename = scenes/front.scene\n"},
                                {"scenes/tiles.scene", kTileScene},
                                {"objects/tiles.objects", kTileObjects}});
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        loop.loadStartingAct();
        auto* tiles = findScene<StaticTiledScene>();
        auto* front = findScene<ObjectScene>();
        ASSERT_TRUE(tiles && front);
        // The cast proves that the front scene really draws through a texture; with another drawer
        // there would be no cached picture to lose.
        auto* cached = dynamic_cast<ObjectDrawerRenderToTexture*>(front->drawer.get());
        ASSERT_NE(cached, nullptr);
        // The cached pictures must have been drawn before they are spoiled, or the first frame
        // after the event would draw them anyway.
        loop.drawFrame();
        loop.drawFrame();

        // The targets lose their pictures: what they hold is undefined.
        fill(loop.renderer(), cached->texture, kMagenta);
        fill(loop.renderer(), tiles->pictureTexture(), kMagenta);
        // The third cached picture, that of the whole screen, is spoiled as well: were it kept,
        // the magenta would show even where no scene draws.
        fill(loop.renderer(), loop.screenTexture(), kMagenta);
        SDL_Event reset;
        SDL_zero(reset);
        reset.type = kind;
        SDL_PushEvent(&reset);
        // The reset is only queued until here; handling it is what must mark the pictures as lost
        // before the next frame.
        loop.handleWindowEvents();
        loop.drawFrame();

        EXPECT_TRUE(isRed(windowRgb(loop.window(), 2, 2)));       // a tile
        EXPECT_TRUE(isGreen(windowRgb(loop.window(), 320, 220)));  // the box drawn into a texture
        // Two places without a tile or box, where only a redrawn background gives blue.
        EXPECT_EQ(windowRgb(loop.window(), 600, 400), kBlue);
        EXPECT_EQ(windowRgb(loop.window(), 20, 300), kBlue);
    }
}

TEST(FrameDrawing, SlidingScenesOfEveryDrawerMoveTheirPictures) {
    // Each box slides 200 pixels in two seconds towards where its scene
    // file puts it; after one second it is half way.
    struct Case {
        const char* name;
        const char* drawerKeys;
        const char* slide;
        SDL_Point start, halfWay;
    };
    // The box ends at 300, 300 and is 40 wide, so its middle ends at 320, 320. The slide starts
    // 200 pixels before that, at 120, and passes 220 after one second at speed 100. The ordered
    // case does the same downwards.
    const Case cases[] = {
        {"offset", "positionOffset = 0, 0\n", "slidingSpeed = 100, 0\nslidingDistance = 200, 0\n", {120, 320}, {220, 320}},
        {"texture", "renderToTexture = true\n", "slidingSpeed = 100, 0\nslidingDistance = 200, 0\n", {120, 320}, {220, 320}},
        {"ordered", "useOrderedObjects = true\ndrawQueueId = 0\n", "slidingSpeed = 0, 100\nslidingDistance = 0, 200\n", {320, 120}, {320, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drawer and slide keys belong to [Config], so they have to come before the [box]
        // section opens.
        const std::string scene = std::string("[Config]\nobjectFiles = objects/boxes.objects\n") + c.drawerKeys + c.slide +
                                  "[box]\nobjectName = GreenBox\nposition = 300, 300\n";
        DataTree tree("slide", {{"config/main.config", mainConfig("acts/slide.act")},
                                {"acts/slide.act", "[Config]\nname = Slide\norderOfScenes = S\n[S]\nsceneType = ObjectScene\n"
                                                   "filename = scenes/slide.scene\n"},
                                {"scenes/slide.scene", scene}});
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        loop.loadStartingAct();
        loop.drawFrame();
        EXPECT_TRUE(isGreen(windowRgb(loop.window(), c.start.x, c.start.y)));
        // The box must not be at its final place yet, or the slide would have been skipped.
        EXPECT_FALSE(isGreen(windowRgb(loop.window(), 320, 320)));
        // Ten updates of 100 ms make the one second: 100 pixels a second x 1 s = 100 pixels, half
        // of the distance.
        for (int i = 0; i < 10; ++i) loop.updateLogic(100);
        loop.drawFrame();
        EXPECT_TRUE(isGreen(windowRgb(loop.window(), c.halfWay.x, c.halfWay.y)));
        EXPECT_FALSE(isGreen(windowRgb(loop.window(), c.start.x, c.start.y)));
    }
}

TEST(FrameDrawing, EveryChangedAreaIsDrawnWithEveryKindOfDrawer) {
    // Two boxes far apart move a little in the same frame: two areas are
    // drawn, each with the scene, the ordered queues included.
    for (const char* drawerKeys : {"", "useOrderedObjects = true\ndrawQueueId = 0\n", "renderToTexture = true\n"}) {
        SCOPED_TRACE(*drawerKeys ? drawerKeys : "plain");
        const std::string scene = std::string("[Config]\nobjectFiles = objects/boxes.objects\n") + drawerKeys +
                                  "[a]\nobjectName = GreenBox\nposition = 40, 40\n[b]\nobjectName = GreenBox\nposition = 500, 380\n";
        DataTree tree("areas", {{"config/main.config", mainConfig("acts/boxes.act")},
                                {"acts/boxes.act", "[Config]\nname = Boxes\norderOfScenes = S\n[S]\nsceneType = ObjectScene\n"
                                                   "filename = scenes/boxes.scene\n"},
                                {"scenes/boxes.scene", scene}});
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        // Comes after init because the pointer is used without a test: the profiler must exist by
        // then.
        Profiler::instanceIfCreated()->displayOn = 0;  // its display redraws every frame whole
        loop.loadStartingAct();
        auto* boxes = findScene<ObjectScene>();
        // The order matters: each part is tested before the next one uses it. Both boxes must be
        // there, or only one area would change.
        ASSERT_TRUE(boxes && boxes->drawer && boxes->drawer->objects.size() == 2);
        loop.drawFrame();
        loop.updateLogic(16);
        for (ObjectBase* box : boxes->drawer->objects) {
            auto* object = dynamic_cast<Object*>(box);
            ASSERT_NE(object, nullptr);
            // The first box goes from 40, 40 to 60, 50 and the second from 500, 380 to 520, 390.
            // Old and new places overlap, so each box changes one connected area.
            object->setPosition(object->position.x + 20, object->position.y + 10);
        }
        const uint64_t presented = loop.presentedFrames();
        loop.drawFrame();
        // Both areas belong to one frame, so they are presented together, not one by one.
        EXPECT_EQ(loop.presentedFrames(), presented + 1);
        for (const SDL_Point& moved : {SDL_Point{75, 65}, SDL_Point{535, 405}}) {
            EXPECT_TRUE(isGreen(windowRgb(loop.window(), moved.x, moved.y))) << moved.x << ", " << moved.y;
        }
        // Points that only the old places cover: 45, 45 lies in the box at 40, 40 but left of and
        // above the one at 60, 50. They must show background again, without a trail.
        for (const SDL_Point& left : {SDL_Point{45, 45}, SDL_Point{505, 385}}) {
            EXPECT_EQ(windowRgb(loop.window(), left.x, left.y), kBlue) << left.x << ", " << left.y;
        }
    }
}
