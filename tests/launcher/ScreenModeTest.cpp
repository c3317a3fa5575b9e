// Window or full screen: the keys that switch, the scale a size asks for,
// the choice kept for the next start, and the frame at a new size.
#include "engine/mainloop/ScreenMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/RenderScale.h"
#include "tests/launcher/LauncherDriving.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/launcher/windows/Sharpness.h"

namespace {

using namespace launchertest;

SDL_KeyboardEvent keyEvent(uint32_t type, SDL_Keycode sym, uint16_t modifiers, uint8_t repeat = 0) {
    SDL_KeyboardEvent key;
    SDL_zero(key);
    key.type = type;
    key.keysym.sym = sym;
    key.keysym.mod = modifiers;
    key.repeat = repeat;
    return key;
}

TEST(ScreenMode, F11AndAltEnterSwitch) {
    struct Case {
        SDL_KeyboardEvent key;
        bool switches;
    };
    const Case cases[] = {
        {keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE), true},
        {keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), true},
        {keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), true},
        {keyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LALT), true},
        {keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE), false},
        {keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL), false},
        {keyEvent(SDL_KEYDOWN, SDLK_F10, KMOD_NONE), false},
        {keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1), false},  // held: its repeats
        {keyEvent(SDL_KEYUP, SDLK_F11, KMOD_NONE), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenMode::isSwitchKey(c.key), c.switches) << c.key.keysym.sym << " " << c.key.keysym.mod;
}

TEST(ScreenMode, TheScaleFitsTheOutput) {
    struct Case {
        int w, h;
        bool keepShape;
        float scale;
    };
    // The side that fills first decides when the shape is kept, the other
    // one when the picture is stretched; never below 1.
    const Case cases[] = {
        {960, 540, true, 1.0f},          {1920, 1080, true, 2.0f},       {1280, 1024, true, 1280.0f / 960},
        {1440, 810, true, 1.5f},         {1441, 811, true, 1441.0f / 960}, {2560, 1080, true, 2.0f},
        {2560, 1080, false, 2560.0f / 960}, {640, 360, true, 1.0f},        {0, 0, true, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScreenMode::fittedScale(c.w, c.h, 960, 540, c.keepShape), c.scale) << c.w << "x" << c.h;
}

// The menus never see the switch keys: Alt+Enter on the focused language
// switch changes the screen, not the language. The choice is saved with
// the language and the next start opens that way.
TEST(ScreenModeLauncher, TheKeysSwitchAndTheChoiceIsKept) {
    LauncherTree tree("screenmode");
    {
        TGLAUNCHER_MainLoop loop;
        frame(loop);
        EXPECT_FALSE(loop.isFullscreen());
        for (int i = 0; i < 6; ++i) postKey(SDLK_TAB);
        frame(loop);
        ASSERT_EQ(focusIndex(menuOf("HUN")), 5);
        postKey(SDLK_RETURN, KMOD_LALT);
        frame(loop);
        frame(loop);
        EXPECT_TRUE(loop.isFullscreen());
        EXPECT_EQ(currentLanguage, "HUN");
        EXPECT_TRUE(shown(menuOf("HUN")));
        loop.saveLanguageSetting();
    }
    EXPECT_EQ(tree.read("language.config"), "[Config]\nfullscreen = yes\nlanguage = HUN\n\n");
    {
        TGLAUNCHER_MainLoop loop;
        EXPECT_TRUE(loop.isFullscreen());
        EXPECT_NE(SDL_GetWindowFlags(loop.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
        postKey(SDLK_F11);
        frame(loop);
        EXPECT_FALSE(loop.isFullscreen());
        loop.saveLanguageSetting();
    }
    EXPECT_EQ(tree.read("language.config"), "[Config]\nfullscreen = no\nlanguage = HUN\n\n");
}

// A file from before the choice existed stays as it was.
TEST(ScreenModeLauncher, WithoutAChoiceTheFileKeepsItsOneLine) {
    LauncherTree tree("screenmodeold");
    tree.write("language.config", "[Config]\nlanguage = ENG\n");
    {
        TGLAUNCHER_MainLoop loop;
        frame(loop);
        EXPECT_FALSE(loop.isFullscreen());
        loop.saveLanguageSetting();
    }
    EXPECT_EQ(tree.read("language.config"), "[Config]\nlanguage = ENG\n\n");
}

// The screen texture's pixels.
std::vector<uint32_t> screenPixels(TGLAUNCHER_MainLoop& loop, int& w, int& h) {
    SDL_QueryTexture(loop.screenTexture(), nullptr, nullptr, &w, &h);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_Texture* previous = SDL_GetRenderTarget(loop.renderer());
    SDL_SetRenderTarget(loop.renderer(), loop.screenTexture());
    SDL_RenderReadPixels(loop.renderer(), nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), w * 4);
    SDL_SetRenderTarget(loop.renderer(), previous);
    return pixels;
}

// The menu's entries, labels included, as the sharpness measure reads them.
Image entriesOf(const std::vector<uint32_t>& rgba, int w) {
    // The entries' column at 4/3: (290, 195) to (670, 497) logical.
    const int x0 = 386, y0 = 260, x1 = 893, y1 = 663;
    Image image;
    image.width = x1 - x0;
    image.height = y1 - y0;
    image.bgra.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = rgba[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            for (const int shift : {8, 16, 24, 0}) image.bgra.push_back(static_cast<unsigned char>((p >> shift) & 0xff));
        }
    return image;
}

// A window made larger shows, once its size settled, a frame of the new
// size's pixels whose text is as sharp as a start at that size gives: the
// text is rendered again at the new scale (it stayed the old size's,
// stretched and soft, before: 0.7 of a fresh start's sharpness; now 1.1,
// the labels keeping their old logical widths).
TEST(ScreenModeLauncher, AResizedWindowIsAsSharpAsAStartAtThatSize) {
    const int frames = 40;
    std::vector<uint32_t> started, resized;
    int startedW = 0, startedH = 0, resizedW = 0, resizedH = 0;
    {
        LauncherTree tree("sizestart");
        std::string config = tree.read("resources/config/main.config");
        config.replace(config.find("Screen Size = 960, 540"), 22, "Screen Size = 1280, 720");
        tree.write("resources/config/main.config", config);
        TGLAUNCHER_MainLoop loop;
        EXPECT_FLOAT_EQ(RenderScale::outputScale(), 1280.0f / 960);
        for (int i = 0; i < frames; ++i) frame(loop);
        loop.redrawEverything();
        loop.drawFrame();
        started = screenPixels(loop, startedW, startedH);
    }
    {
        LauncherTree tree("sizelater");
        TGLAUNCHER_MainLoop loop;
        EXPECT_FLOAT_EQ(RenderScale::outputScale(), 1.0f);
        frame(loop);
        SDL_SetWindowSize(loop.window(), 1280, 720);
        SDL_PumpEvents();
        // The size settles over a few frames; the scale waits for it.
        for (int i = 1; i < MainLoop::kScaleSettleFrames; ++i) {
            loop.handleWindowEvents();
            EXPECT_FLOAT_EQ(RenderScale::outputScale(), 1.0f) << i;
        }
        loop.handleWindowEvents();
        EXPECT_FLOAT_EQ(RenderScale::outputScale(), 1280.0f / 960);
        for (int i = 1; i < frames; ++i) frame(loop);
        loop.redrawEverything();
        loop.drawFrame();
        resized = screenPixels(loop, resizedW, resizedH);
    }
    RenderScale::setOutputScale(1.0f);
    ASSERT_EQ(startedW, 1280);
    ASSERT_EQ(resizedW, startedW);
    ASSERT_EQ(resizedH, startedH);
    const double fresh = laplacianEnergy(entriesOf(started, startedW));
    const double afterResize = laplacianEnergy(entriesOf(resized, resizedW));
    EXPECT_GT(afterResize, fresh * 0.9) << "fresh start " << fresh << ", resized " << afterResize;
}

}  // namespace
