// Window or full screen: the keys that switch, the scale a size asks for,
// the choice kept for the next start, and the frame at a new size.
#include "engine/mainloop/ScreenMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/RenderScale.h"
#include "tests/launcher/LauncherDriving.h"
#include "tests/launcher/LauncherTree.h"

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
    const Case cases[] = {
        {960, 540, true, 1.0f},    {1920, 1080, true, 2.0f},  {1280, 1024, true, 1.33f}, {1440, 810, true, 1.5f},
        {1441, 811, true, 1.5f},   {2560, 1080, true, 2.0f},  {2560, 1080, false, 2.67f}, {640, 360, true, 1.0f},
        {0, 0, true, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenMode::fittedScale(c.w, c.h, 960, 540, c.keepShape), c.scale) << c.w << "x" << c.h;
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

}  // namespace
