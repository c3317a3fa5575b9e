// The data read again in place (live reload), on the test boxes: a red box
// in a plain scene below, a green one in a shifted scene drawn into a
// texture on top, in a 640x480 window of one logical pixel per pixel.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/data/LoadedFiles.h"
#include "engine/mainloop/LiveReload.h"
#include "engine/mainloop/MainLoop.h"
#include "engine/scenes/ActManager.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The cycle step does nothing: the tests drive the loop themselves through drawFrame, reloadData
// and liveReloadStep.
class TestLoop final : public MainLoop {
public:
    void customCycleStep() override {}
    int reloadedHooks = 0;

protected:
    void dataReloaded() override { ++reloadedHooks; }
};

// A copy of the test data that a test may edit, made the current folder so that relative paths
// lead into it. Declare it before the loop: locals are destroyed in reverse order, so the loop
// goes while its data is still there.
class BoxTree {
public:
    // The process id keeps runs side by side apart, the tag the tests of one run. A leftover
    // folder of the same name is removed first, so that the copy starts from unedited data.
    // TG_TEST_DATA must be set.
    explicit BoxTree(const std::string& tag) {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("tg_reload_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(fs::path(std::getenv("TG_TEST_DATA")) / "e2e" / "resources", dir_ / "resources", fs::copy_options::recursive);
        fs::current_path(dir_);
    }
    ~BoxTree() {
        // The old folder comes back first, so that the tree is no longer the current folder when
        // it is deleted.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the caller reloads.
        std::ofstream(dir_ / "resources" / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / "resources" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Changes the first match only. ASSERT_NE returns from this method alone: a missing pattern
    // fails the test and leaves the file as it was, but the test goes on.
    void replace(const std::string& name, const std::string& from, const std::string& to) const {
        std::string text = read(name);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        write(name, text);
    }
    fs::path resources() const { return dir_ / "resources"; }

private:
    fs::path previous_, dir_;
};

// Gives one pixel as 0xRRGGBB whatever the surface's channel order, for formats of four bytes per
// pixel. Without a surface, or beyond its right or lower edge, the result is 0xdeadbeef, which
// isRed and isGreen both refuse. x and y must not be negative.
uint32_t windowRgb(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || x >= surface->w || y >= surface->h) return 0xdeadbeef;
    uint32_t raw = 0;
    std::memcpy(&raw, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

bool isRed(uint32_t rgb) { return (rgb >> 16) > 200 && ((rgb >> 8) & 0xff) < 60 && (rgb & 0xff) < 60; }
bool isGreen(uint32_t rgb) { return (rgb >> 16) < 60 && ((rgb >> 8) & 0xff) > 100 && (rgb & 0xff) < 60; }
constexpr uint32_t kGrey = 0x808080;

TEST(DataReload, EditedScenesAndFilesThatLoadOnceShowAfterAReload) {
    BoxTree tree("scenes");
    TestLoop loop;
    ASSERT_EQ(loop.init(), MAINLOOP_OK);
    loop.loadStartingAct();
    loop.drawFrame();
    ASSERT_TRUE(isRed(windowRgb(loop.window(), 120, 120)));
    ASSERT_TRUE(isGreen(windowRgb(loop.window(), 320, 220)));
    const size_t loadedOnce = LoadedFiles::getInstance()->getLoadedFiles().size();
    SDL_Window* window = loop.window();

    // The red box moves; the sprite file, which loads once per run, swaps
    // the two colours.
    tree.replace("scenes/back.scene", "position = 100, 100", "position = 400, 100");
    // Each pattern starts with its section name, so the second replacement can't hit the value
    // that the first has just written.
    tree.replace("sprites/boxes.sprites", "[red]\ntopLeft = 0, 0", "[red]\ntopLeft = 4, 0");
    tree.replace("sprites/boxes.sprites", "[green]\ntopLeft = 4, 0", "[green]\ntopLeft = 0, 0");
    // Three reloads before one frame: whatever a reload added instead of replacing would show in
    // the file and scene counts below.
    for (int round = 0; round < 3; ++round) loop.reloadData();
    loop.drawFrame();

    EXPECT_EQ(loop.window(), window) << "the window stays";
    EXPECT_EQ(loop.reloadedHooks, 3);
    // The middle of the box's old place, 100 to 140 both ways: a picture kept from before the
    // reload would still show red here.
    EXPECT_EQ(windowRgb(loop.window(), 120, 120), kGrey);
    EXPECT_TRUE(isGreen(windowRgb(loop.window(), 420, 120))) << "moved, in the other colour";
    EXPECT_TRUE(isRed(windowRgb(loop.window(), 320, 220)));
    EXPECT_EQ(LoadedFiles::getInstance()->getLoadedFiles().size(), loadedOnce) << "each file once, however often reloaded";
    EXPECT_EQ(ActManager::getInstance()->sceneCount(), 2u);
}

TEST(DataReload, TheMainConfigurationAppliesToTheWindowThatStays) {
    BoxTree tree("config");
    TestLoop loop;
    ASSERT_EQ(loop.init(), MAINLOOP_OK);
    loop.loadStartingAct();
    loop.drawFrame();
    SDL_Window* window = loop.window();
    SDL_Renderer* renderer = loop.renderer();

    tree.replace("config/main.config", "Background Color = 128 128 128 255", "Background Color = 0 0 255 255");
    tree.replace("config/main.config", "Window Name = tg two scenes", "Window Name = renamed");
    tree.replace("config/main.config", "Logical Size = 640, 480", "Logical Size = 320, 240");
    tree.replace("config/main.config", "Screen Size = 640, 480", "Screen Size = 800, 600");
    tree.replace("config/main.config", "Desired FPS = 60", "Desired FPS = 25");
    loop.reloadData();
    loop.drawFrame();

    EXPECT_EQ(loop.window(), window);
    EXPECT_EQ(loop.renderer(), renderer);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "renamed");
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(loop.logicalWidth(), 320);
    // The screen texture has the logical size, not that of the 800x600 window.
    SDL_QueryTexture(loop.screenTexture(), nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // 1000 ms / 25 frames = 40 ms a frame.
    EXPECT_FLOAT_EQ(loop.limiter()->frameTime(), 40.0f);
    // 320x240 shown at 2.5 times: the red box from 250 to 350, blue around.
    EXPECT_EQ(windowRgb(window, 50, 50), 0x0000ffu);
    EXPECT_TRUE(isRed(windowRgb(window, 300, 300)));
}

// A live reload whose check the test decides, on the real watch.
TEST(DataReload, ChecksLeadToThePanelOverTheLastGoodDataAndToReloads) {
    BoxTree tree("live");
    TestLoop loop;
    ASSERT_EQ(loop.init(), MAINLOOP_OK);
    loop.loadStartingAct();
    bool clean = true;
    std::vector<std::string> warnings;
    LiveReload::Settings settings;
    settings.dataRoot = tree.resources().string();
    settings.quietMs = 20;
    auto reload = std::make_unique<LiveReload>(
        [&clean, &warnings] {
            DataCheckOutcome outcome;
            outcome.clean = clean;
            outcome.problems = warnings;
            if (!clean) outcome.problems = {"resources/scenes/back.scene:7:12: error: [box] position: not a position"};
            return outcome;
        },
        settings);
    // Taken before the move: from enableLiveReload on the loop owns the object, and this pointer
    // only borrows it.
    LiveReload* live = reload.get();
    ASSERT_TRUE(live->start());
    // The tree is the current folder by now, so the font is found only if TG_TEST_DATA is an
    // absolute path.
    live->panel().useFont(std::string(std::getenv("TG_TEST_DATA")) + "/../../resources/fonts/DejaVuSans.ttf");
    loop.enableLiveReload(std::move(reload));
    // Frames until `done` holds, for at most five seconds.
    auto frameUntil = [&](auto done) {
        // The condition is asked again on return, so one that comes true in the last round still
        // counts. It must not change anything by being asked.
        for (auto waited = 0ms; waited < 5s && !done(); waited += 10ms) {
            loop.liveReloadStep();
            loop.drawFrame();
            std::this_thread::sleep_for(10ms);
        }
        return done();
    };
    // The first check finds the data as loaded: nothing happens.
    ASSERT_TRUE(frameUntil([&] { return live->watch().checksRun() >= 1; }));
    // A check that has run may have an outcome the loop has not taken yet; one more step lets it
    // do so before the counts are read.
    loop.liveReloadStep();
    EXPECT_EQ(live->reloads(), 0u);
    EXPECT_FALSE(live->panel().shown());

    // Set before the edit, because the edit sets off the check that reads it.
    clean = false;
    tree.replace("scenes/back.scene", "position = 100, 100", "position = 400, 100");
    ASSERT_TRUE(frameUntil([&] { return live->panel().shown(); }));
    loop.drawFrame();
    EXPECT_EQ(live->reloads(), 0u);
    EXPECT_TRUE(isRed(windowRgb(loop.window(), 120, 120))) << "the last good data stays";
    // Copied while the panel shows, so that the same pixel can be read again once the panel is
    // gone.
    const SDL_Rect panel = live->panel().area();
    const uint32_t inPanel = windowRgb(loop.window(), panel.x + panel.w - 3, panel.y + panel.h - 3);
    // The sum of the three channels: bare grey background would give 3 x 128 = 384, so a sum below
    // 90 means that the dark panel covers it.
    EXPECT_LT((inPanel >> 16) + ((inPanel >> 8) & 0xff) + (inPanel & 0xff), 90u) << std::hex << inPanel;

    clean = true;
    // The pattern is the text of the refused edit: it stayed in the file, while the loop kept the
    // data from before it.
    tree.replace("scenes/back.scene", "position = 400, 100", "position = 400, 300");
    ASSERT_TRUE(frameUntil([&] { return live->reloads() == 1; }));
    loop.drawFrame();
    EXPECT_FALSE(live->panel().shown());
    EXPECT_EQ(windowRgb(loop.window(), panel.x + panel.w - 3, panel.y + panel.h - 3), kGrey) << "the panel left no trace";
    EXPECT_TRUE(isRed(windowRgb(loop.window(), 420, 320)));
    EXPECT_EQ(windowRgb(loop.window(), 120, 120), kGrey);

    // Warnings alone: the data takes effect as written, and they show.
    warnings = {"resources/scenes/back.scene:8: warning: [box] unused: unknown key; it is ignored"};
    tree.replace("scenes/back.scene", "position = 400, 300", "position = 100, 300\nunused = 1");
    ASSERT_TRUE(frameUntil([&] { return live->reloads() == 2; }));
    loop.drawFrame();
    EXPECT_TRUE(isRed(windowRgb(loop.window(), 120, 320)));
    EXPECT_TRUE(live->panel().shown());
    ASSERT_FALSE(live->panel().lines().empty());
    EXPECT_EQ(live->panel().lines().front(), "1 warning in the data on screen:");
}

}  // namespace
