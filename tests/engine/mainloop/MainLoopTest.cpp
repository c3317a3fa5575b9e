#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/mainloop/MainLoop.h"
#include "engine/mainloop/DisplayScale.h"
#include "engine/mainloop/ScreenMode.h"
#include "engine/mainloop/WindowEventTrace.h"
#include "engine/media/RenderScale.h"
#include "engine/events/EventManager.h"
#include "tests/support/LogCapture.h"

namespace {
class TestLoop final : public MainLoop {
public:
    void customCycleStep() override {}
};

// Runs a test inside a fresh folder whose resources/config/main.config holds
// the given text (no file when empty).
class InResourceTree {
public:
    // The folder name depends on the process id alone, so two of these objects must not be alive
    // at the same time: the second would delete the first one's files.
    explicit InResourceTree(const std::string& mainConfig) {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("tg_mainloop_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "resources" / "config");
        // With an empty text the config folder exists but holds no file, which is how tests reach
        // the built-in defaults.
        if (!mainConfig.empty()) std::ofstream(dir_ / "resources" / "config" / "main.config") << mainConfig;
        fs::current_path(dir_);
    }
    // Leaves the folder before deleting it, so that the process keeps a valid current folder.
    ~InResourceTree() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path previous_, dir_;
};

// The window is exactly twice the logical size in both directions, so a stretched picture has the
// same factor across and down.
const char* const kNoLetterbox =
    "[BaseConfig]\nSystem Font =\nBackground Color = 0 0 255 255\nLogical Size = 320, 240\nScreen Size = 640, 480\n"
    "Desired FPS = 30\nFullscreen = no\nLetterbox = no\nWindow Name = Other\nSprite Scaling = linear\n"
    "[AudioConfig]\nFrequency = 22050\nChannels = 2\nChunksize = 1024\n[Startup]\nStarting Act =\n";

// Posts a mouse release at window pixel (x, y) through the real queue and
// returns where it arrives.
SDL_Point clickArrivesAt(MainLoop& loop, int x, int y) {
    // The window ID matters: with a logical size set, SDL's renderer converts the positions of
    // mouse events that carry its own window's ID. A result of -9999, -9999 means that no release
    // was in the queue; no tested position comes near it.
    SDL_Event click;
    SDL_zero(click);
    click.type = SDL_MOUSEBUTTONUP;
    click.button.windowID = SDL_GetWindowID(loop.window());
    click.button.x = x;
    click.button.y = y;
    SDL_PushEvent(&click);
    znEvent taken;
    if (EventManager::getInstance()->getEventFromQueue(SDL_MOUSEBUTTONUP, taken) != 1) return {-9999, -9999};
    return {taken.event.button.x, taken.event.button.y};
}

// Posts a finger release at the window fraction (fx, fy) with touch-to-mouse
// on and returns where the mouse release made of it arrives.
SDL_Point touchArrivesAt(MainLoop& loop, float fx, float fy) {
    // The switch is off again before the event is fetched, so the mouse release has to be made
    // while the finger event is being pushed. It also keeps later tests free of converted touches.
    EventManager::setTouchToMouse(true);
    SDL_Event finger;
    SDL_zero(finger);
    finger.type = SDL_FINGERUP;
    finger.tfinger.windowID = SDL_GetWindowID(loop.window());
    finger.tfinger.x = fx;
    finger.tfinger.y = fy;
    SDL_PushEvent(&finger);
    EventManager::setTouchToMouse(false);
    znEvent taken;
    if (EventManager::getInstance()->getEventFromQueue(SDL_MOUSEBUTTONUP, taken) != 1) return {-9999, -9999};
    return {taken.event.button.x, taken.event.button.y};
}

// In this format red is the top byte of the number and alpha the lowest, so opaque grey reads as
// 0x808080ff. If the read fails the result stays 0, which matches none of the expected colours.
uint32_t windowPixel(SDL_Renderer* renderer, int x, int y) {
    uint32_t pixel = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
    return pixel;
}
}  // namespace

TEST(MainLoop, StartsWithDefaultsAndClearsToTheBackground) {
    InResourceTree tree("");  // no configuration file: every default stands
    tgtest::LogCapture capture;
    {
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK) << capture.dump();
        ASSERT_NE(loop.window(), nullptr);
        int w = 0, h = 0;
        SDL_GetWindowSize(loop.window(), &w, &h);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        EXPECT_STREQ(SDL_GetWindowTitle(loop.window()), "VI'z 2E Vurevu Rere");
        EXPECT_EQ(loop.logicalWidth(), 1280);
        EXPECT_EQ(loop.logicalHeight(), 720);
        int tw = 0, th = 0;
        uint32_t format = 0;
        SDL_QueryTexture(loop.screenTexture(), &format, nullptr, &tw, &th);
        EXPECT_EQ(format, static_cast<uint32_t>(SDL_PIXELFORMAT_RGBA8888));
        EXPECT_EQ(tw, 1280);
        EXPECT_EQ(th, 720);
        int lw = 0, lh = 0;
        SDL_RenderGetLogicalSize(loop.renderer(), &lw, &lh);  // letterbox is on by default
        EXPECT_EQ(lw, 1280);
        EXPECT_EQ(lh, 720);
        ASSERT_NE(loop.limiter(), nullptr);
        EXPECT_EQ(loop.limiter()->frameTime(), 1000.0f / 60.0f);

        // The input devices and the timers start once the first frame is out.
        loop.drawFrame();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_TIMER), 0u);
        loop.drawFrame();
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        EXPECT_NE(SDL_WasInit(SDL_INIT_TIMER), 0u);
        // Letterboxed 16:9 in a 4:3 window: the middle is the grey background.
        EXPECT_EQ(windowPixel(loop.renderer(), 320, 240), 0x808080ffu);

        // Window pixels to logical pixels, 640x480 -> 1280x720 with 60-pixel
        // bars above and below: converted exactly once.
        const SDL_Point at = clickArrivesAt(loop, 101, 240);
        EXPECT_EQ(at.x, 202);
        EXPECT_EQ(at.y, 360);
    }
    EXPECT_TRUE(capture.contains("!T! MainLoop::init: Developer Helper Tools ON"));
    EXPECT_TRUE(capture.contains("!T! MainLoop::setRenderLogicalSize: Window size is: 640x480"));
    EXPECT_TRUE(capture.contains("!T! EventManager::destroyManager: EventManager destroyed."));
    EXPECT_TRUE(capture.contains("!E! ConfigFileLoader::processFile: Couldn't load Main Config file: config/main.config"));
    EXPECT_EQ(capture.countLevel(LOG_ERROR), 2) << capture.dump();  // the file and its parser
}

TEST(MainLoop, ConfigurationFileDrivesTheWindowAndStretchesWithoutLetterbox) {
    InResourceTree tree(kNoLetterbox);
    TestLoop loop;
    ASSERT_EQ(loop.init(), MAINLOOP_OK);
    EXPECT_STREQ(SDL_GetWindowTitle(loop.window()), "Other");
    EXPECT_EQ(loop.limiter()->frameTime(), 1000.0f / 30.0f);
    int lw = -1, lh = -1;
    SDL_RenderGetLogicalSize(loop.renderer(), &lw, &lh);
    // A logical size of 0 x 0 means that SDL does no scaling of its own, neither for drawing nor
    // for mouse positions. The halving checked below therefore happens on the engine's side.
    EXPECT_EQ(lw, 0);
    EXPECT_EQ(lh, 0);
    // Stretched 320x240 image in a 640x480 window: positions halve.
    const SDL_Point at = clickArrivesAt(loop, 101, 51);
    // 101 / 2 = 50.5 and 51 / 2 = 25.5: odd inputs show that the fraction is cut off, not rounded
    // up.
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 25);

    loop.drawFrame();
    EXPECT_EQ(windowPixel(loop.renderer(), 0, 0), 0x0000ffffu);  // the blue background reaches the corner
    // The far corner lies outside an unscaled 320x240 picture, so blue here shows that the picture
    // fills the window.
    EXPECT_EQ(windowPixel(loop.renderer(), 639, 479), 0x0000ffffu);
}

// Stretched unevenly, each axis has its own ratio.
TEST(MainLoop, AStretchedImageMapsEachAxisByItsOwnRatio) {
    std::string config = kNoLetterbox;
    config.replace(config.find("Screen Size = 640, 480"), 22, "Screen Size = 640, 720");
    InResourceTree tree(config);
    TestLoop loop;
    ASSERT_EQ(loop.init(), MAINLOOP_OK);
    const SDL_Point at = clickArrivesAt(loop, 101, 52);
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 17);
}

// A full screen opens at the desktop's size (the desktop's own full screen,
// no mode change): the display scale that sizes a window does not apply
// to it.
TEST(MainLoop, AFullScreenOpensAtTheDesktopsSizeAtAnyScale) {
    std::string config = kNoLetterbox;
    config.replace(config.find("Fullscreen = no"), 15, "Fullscreen = yes");
    InResourceTree tree(config);
    ::setenv("TG_DISPLAY_SCALE", "2", 1);
    {
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        EXPECT_EQ(SDL_GetWindowFlags(loop.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
        EXPECT_TRUE(loop.isFullscreen());
        SDL_DisplayMode desktop{};
        ASSERT_EQ(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(loop.window()), &desktop), 0);
        int w = 0, h = 0;
        SDL_GetWindowSize(loop.window(), &w, &h);
        EXPECT_EQ(w, desktop.w);
        EXPECT_EQ(h, desktop.h);
    }
    ::unsetenv("TG_DISPLAY_SCALE");
    RenderScale::setOutputScale(1.0f);
}

TEST(WindowEventTrace, OneLinePerSubKind) {
    struct Case {
        uint8_t kind;
        const char* text;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_SHOWN, "Window 3 shown"},
        {SDL_WINDOWEVENT_MOVED, "Window 3 moved to 10,-20"},
        {SDL_WINDOWEVENT_RESIZED, "Window 3 resized to 10x-20"},
        {SDL_WINDOWEVENT_SIZE_CHANGED, "Window 3 size changed to 10x-20"},
        {SDL_WINDOWEVENT_ENTER, "Mouse entered Window 3"},
        {SDL_WINDOWEVENT_LEAVE, "Mouse left Window 3"},
        {SDL_WINDOWEVENT_FOCUS_GAINED, "Window 3 gained keyboard focus"},
        {SDL_WINDOWEVENT_CLOSE, "Window 3 closed"},
        {SDL_WINDOWEVENT_TAKE_FOCUS, "Window 3 is offered a focus"},
        {SDL_WINDOWEVENT_HIT_TEST, "Window 3 has a special hit test"},
        {200, "Window 3 got unknown event 200"},
    };
    // Both data fields are filled for each kind, including those whose text must not show them.
    // The negative value checks that they are printed as signed numbers, and 200 takes the
    // fallback text.
    for (const Case& c : cases) {
        SDL_WindowEvent e{};
        e.windowID = 3;
        e.event = c.kind;
        e.data1 = 10;
        e.data2 = -20;
        EXPECT_EQ(describeWindowEvent(e), c.text);
    }
}

TEST(MainLoop, TouchAndClickAtOneSpotArriveAtOneLogicalPosition) {
    // Letterboxed (the defaults: 640x480 window, 1280x720 logical) and
    // stretched (640x480 window, 320x240 logical).
    for (const char* config : {"", kNoLetterbox}) {
        SCOPED_TRACE(*config ? "stretched" : "letterbox");
        InResourceTree tree(config);
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        // One spot is the window's middle, where swapped or missing offsets could go unnoticed;
        // the other is off centre. Letterboxed, 64, 300 becomes 128, (300 - 60) * 2 = 480;
        // stretched, it becomes 32, 150.
        for (const SDL_Point spot : {SDL_Point{320, 240}, SDL_Point{64, 300}}) {
            const SDL_Point click = clickArrivesAt(loop, spot.x, spot.y);
            // SDL reports fingers as fractions of the window from 0 to 1, so the pixel is divided
            // by the window size of 640x480, which both configurations share.
            const SDL_Point touch = touchArrivesAt(loop, static_cast<float>(spot.x) / 640.0f, static_cast<float>(spot.y) / 480.0f);
            EXPECT_EQ(touch.x, click.x) << spot.x << "," << spot.y;
            EXPECT_EQ(touch.y, click.y) << spot.x << "," << spot.y;
        }
    }
}

TEST(MainLoop, FrameTimeFollowsTheLimitersRateRule) {
    struct Case {
        const char* fps;
        double frameTime;
    } cases[] = {{"1", 1000.0}, {"200", 5.0}, {"0", 1000.0f / 30.0f}, {"201", 1000.0f / 30.0f},
                 {"1000", 1000.0f / 30.0f}, {"5000", 1000.0f / 30.0f}};
    // Rates from 1 to 200 count as given, here tested at both ends. Anything outside falls back to
    // 30 frames per second, as 0 and 201 show right beside the limits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        std::string config = kNoLetterbox;
        // 16 is the length of the text being replaced. The text must match kNoLetterbox exactly:
        // if find came up empty, replace would throw.
        config.replace(config.find("Desired FPS = 30"), 16, std::string("Desired FPS = ") + c.fps);
        InResourceTree tree(config);
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        // The configuration has to hold the limiter's single-precision value widened to double.
        // 1000.0 / 30.0 worked out in double would fail this comparison.
        EXPECT_DOUBLE_EQ(MainConfig::getInstance()->frameTime, c.frameTime);
        EXPECT_DOUBLE_EQ(MainConfig::getInstance()->frameTime, static_cast<double>(loop.limiter()->frameTime()));
    }
}

TEST(MainLoop, StartUpThatCannotRunEndsTheProgram) {
    struct Case {
        int status;
        bool stops;
    } cases[] = {{MAINLOOP_OK, false},          {MAINLOOP_PLATFORM_START_FAILED, true}, {MAINLOOP_WINDOW_FAILED, true},
                 {MAINLOOP_RENDERER_FAILED, true}, {5, false}};  // 5: no audio device, runs silently
    for (const Case& c : cases) EXPECT_EQ(startUpStopsTheProgram(c.status), c.stops) << c.status;
}

TEST(MainLoop, ASoftwareWindowPictureKeptInMemoryGetsNoOpenGLWindow) {
    // Made for OpenGL without need, the window would load the driver for
    // nothing (and leave what it allocates behind when it is unloaded).
    InResourceTree tree("");
    const char* previous = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
    const std::string saved = previous ? previous : "";
    for (const char* inMemory : {"0", "software", "false"}) {
        SCOPED_TRACE(inMemory);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", inMemory, 1);
        TestLoop loop;
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        EXPECT_EQ(SDL_GetWindowFlags(loop.window()) & SDL_WINDOW_OPENGL, 0u);
    }
    if (previous)
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", saved.c_str(), 1);
    else
        ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

TEST(MainLoop, PlatformStartFailureIsReportedAsAnError) {
    InResourceTree tree("");
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned. From here on previous
    // only tells whether the variable was set at all.
    const std::string saved = previous ? previous : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    tgtest::LogCapture capture;
    {
        TestLoop loop;
        EXPECT_EQ(loop.init(), MAINLOOP_PLATFORM_START_FAILED);
    }
    // Restores the value, or removes the variable if there was none, so that later loops in this
    // process can start their audio again.
    if (previous)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(capture.contains("!E! MainLoop::initSDL: SDL_Init Error: ")) << capture.dump();
}

TEST(DisplayScale, RequestedFactorAcceptsOnlyPlainFactorsFromOneToFour) {
    const struct {
        const char* text;  // null: unset
        float factor;
    } cases[] = {{nullptr, 1.0f}, {"", 1.0f},   {"1.5", 1.5f}, {"2", 2.0f}, {"4", 4.0f},
                 {"0.5", 1.0f},   {"5", 1.0f},  {"1.5x", 1.0f}, {"big", 1.0f}, {"nan", 1.0f}};
    // A null text and an empty one are different cases: the first removes the variable, the second
    // sets it to nothing. Trailing letters spoil the whole value, so 1.5x gives 1 and not 1.5, and
    // numbers outside the range fall back to 1 instead of the nearest limit.
    for (const auto& c : cases) {
        if (c.text)
            ::setenv("TG_DISPLAY_SCALE", c.text, 1);
        else
            ::unsetenv("TG_DISPLAY_SCALE");
        EXPECT_EQ(DisplayScale::requestedFactor(), c.factor) << (c.text ? c.text : "unset");
    }
    ::unsetenv("TG_DISPLAY_SCALE");
}

TEST(DisplayScale, DisplayDpiBecomesAFactorFromOneToFour) {
    const struct {
        float dpi;
        float factor;
    } cases[] = {{96, 1.0f},   {120, 1.25f}, {144, 1.5f}, {168, 1.75f}, {192, 2.0f}, {143.9f, 1.5f}, {72, 1.0f},
                 {0, 1.0f},    {-144, 1.0f}, {500, 4.0f}, {NAN, 1.0f},  {INFINITY, 1.0f}};
    // The factor is the dpi divided by 96: 120 gives 1.25. 143.9 gives 1.499 and is rounded to
    // 1.5. Here, unlike with the requested factor, 500 (about 5.2) is held at 4, while infinity
    // counts as no measurement and gives 1.
    for (const auto& c : cases) EXPECT_EQ(DisplayScale::factorFromDpi(c.dpi), c.factor) << c.dpi;
}

// The scale is the smaller of the two sides' ratios of drawable pixels to
// window units, times the factor the window was opened at.
TEST(DisplayScale, TheSmallerSideDecidesTheMeasuredScale) {
    const struct {
        int windowW, windowH, pixelsW, pixelsH;
        float factor, scale;
    } cases[] = {
        {100, 50, 150, 75, 1.0f, 1.5f},  {100, 50, 200, 75, 1.0f, 1.5f}, {100, 50, 150, 100, 1.0f, 1.5f},
        {100, 50, 100, 50, 2.0f, 2.0f},  {101, 50, 151, 75, 1.0f, 1.5f}, {0, 50, 150, 75, 1.25f, 1.25f},
        {100, 0, 150, 75, 1.25f, 1.25f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayScale::measuredScale(c.windowW, c.windowH, c.pixelsW, c.pixelsH, c.factor), c.scale)
            << c.windowW << "x" << c.windowH << " -> " << c.pixelsW << "x" << c.pixelsH;
}

// At 150 % the window opens 1.5 times its configured size and the screen
// texture has the window's pixels (a window of more pixels than its
// logical size, 640 x 480 configured for a logical 320 x 240, has three
// per logical pixel), while the configuration, the logical size and the
// positions clicks arrive at stay logical.
TEST(DisplayScale, AtOneAndAHalfTheWindowAndScreenTextureGrowButPositionsStayLogical) {
    for (const char* config : {"", kNoLetterbox}) {
        SCOPED_TRACE(*config ? "stretched" : "letterbox");
        InResourceTree tree(config);
        ::setenv("TG_DISPLAY_SCALE", "1.5", 1);
        {
            TestLoop loop;
            ASSERT_EQ(loop.init(), MAINLOOP_OK);
            const MainConfig& c = *MainConfig::getInstance();
            int w = 0, h = 0;
            SDL_GetWindowSize(loop.window(), &w, &h);
            const int configuredW = 640, configuredH = 480;  // both configurations
            EXPECT_EQ(w, configuredW * 3 / 2);
            EXPECT_EQ(h, configuredH * 3 / 2);
            // The display's scale, or more where the window has more pixels
            // per logical pixel than that.
            const float scale =
                std::max(1.5f, ScreenMode::fittedScale(w, h, c.logicalSize.width, c.logicalSize.height, c.letterbox != 0));
            EXPECT_EQ(RenderScale::outputScale(), scale);
            int tw = 0, th = 0;
            SDL_QueryTexture(loop.screenTexture(), nullptr, nullptr, &tw, &th);
            EXPECT_EQ(tw, std::lround(c.logicalSize.width * scale));
            EXPECT_EQ(th, std::lround(c.logicalSize.height * scale));
            EXPECT_EQ(loop.logicalWidth(), c.logicalSize.width);
            // The window's middle is the logical middle, however it is mapped.
            const SDL_Point middle = clickArrivesAt(loop, w / 2, h / 2);
            EXPECT_NEAR(middle.x, c.logicalSize.width / 2, 1);
            EXPECT_NEAR(middle.y, c.logicalSize.height / 2, 1);
            loop.drawFrame();
        }
        ::unsetenv("TG_DISPLAY_SCALE");
        EXPECT_GE(RenderScale::outputScale(), 1.5f);  // kept until the next start-up measures again
        RenderScale::setOutputScale(1.0f);
    }
}
