// The launcher's part of live reload: what the user chose survives a
// reload, and a reload shows exactly what a fresh start on the same data
// shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/events/SceneMsg.h"
#include "engine/scenes/ActManager.h"
#include "launcher/LauncherScenes.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/support/PostMouse.h"

namespace {

LauncherScene* menuOf(const std::string& language) {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (auto* menu = dynamic_cast<LauncherScene*>(acts->sceneAt(i)); menu && menu->language == language) return menu;
    return nullptr;
}

int focusIndex(LauncherScene* menu) {
    return menu && menu->objects ? menu->menuFocus.focusIndex(*menu->objects, menu->drawerOffset()) : -9;
}

void frame(TGLAUNCHER_MainLoop& loop) {
    SDL_PumpEvents();
    loop.drawFrame();
    loop.dispatchInput();
    loop.updateLogic(16);
}

void postKey(SDL_Keycode sym) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void switchTo(const std::string& language) {
    ActManager* acts = ActManager::getInstance();
    auto* message = dynamic_cast<SceneMsgSendString*>(acts->messageTypes.createInstance(SCENE_MSG_SEND_STRING));
    ASSERT_NE(message, nullptr);
    message->text = "SWITCH_TO_" + language;
    message->number = -1;
    message->broadcast = 1;
    acts->postMessage(message);
}

std::vector<uint8_t> windowPixels(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return {};
    const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
    return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(surface->pitch) * surface->h);
}

// Where the first object of the menu, its title, lies.
SDL_Point titlePosition(LauncherScene* menu) {
    if (!menu->objects || menu->objects->empty() || !menu->objects->front()) return SDL_Point{-1, -1};
    const SDL_Rect& r = menu->objects->front()->destRect;
    return SDL_Point{r.x, r.y};
}

TEST(LauncherLiveReload, TheLanguageTheFocusAndThePointerStay) {
    LauncherTree tree("reload_keeps");
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    switchTo("ENG");
    frame(loop);
    postKey(SDLK_DOWN);
    postKey(SDLK_DOWN);
    frame(loop);
    ASSERT_EQ(focusIndex(menuOf("ENG")), 1);

    std::string scene = tree.read("resources/launcher/menu_eng.scene");
    scene.replace(scene.find("position = 347, 14"), 18, "position = 347, 40");
    tree.write("resources/launcher/menu_eng.scene", scene);
    loop.reloadData();
    EXPECT_EQ(currentLanguage, "ENG");
    LauncherScene* eng = menuOf("ENG");
    LauncherScene* hun = menuOf("HUN");
    ASSERT_TRUE(eng && hun);
    EXPECT_TRUE(eng->props.isSet(SCENE_VISIBLE)) << "already before the first frame of the new data";
    EXPECT_FALSE(hun->props.isSet(SCENE_VISIBLE));
    EXPECT_EQ(focusIndex(eng), 1);
    EXPECT_EQ(titlePosition(eng).y, 40) << "the new data";
    frame(loop);
    EXPECT_EQ(focusIndex(menuOf("ENG")), 1);

    // The pointer over the fourth entry focuses it; after a reload the menu
    // knows where the pointer is.
    tgtest::postMouse(SDL_MOUSEMOTION, 480, 400);
    frame(loop);
    ASSERT_EQ(focusIndex(menuOf("ENG")), 3);
    loop.reloadData();
    eng = menuOf("ENG");
    EXPECT_EQ(focusIndex(eng), 3);
    EXPECT_EQ(eng->pointerX, 480);
    EXPECT_EQ(eng->pointerY, 400);
    EXPECT_EQ(focusIndex(menuOf("HUN")), -1);
}

// Input of the first frame reaches the menu on screen (the language is
// applied before it): the pointer resting on the second entry focuses it
// there, and after a reload it is focused again, in that menu alone.
TEST(LauncherLiveReload, OnlyWhatTheMenuOnScreenShowedComesBack) {
    LauncherTree tree("reload_shown");
    TGLAUNCHER_MainLoop loop;
    tgtest::postMouse(SDL_MOUSEMOTION, 480, 270);
    frame(loop);
    frame(loop);
    ASSERT_EQ(focusIndex(menuOf("HUN")), 1);
    ASSERT_EQ(focusIndex(menuOf("ENG")), -1);
    loop.reloadData();
    frame(loop);
    EXPECT_EQ(focusIndex(menuOf("HUN")), 1);
    EXPECT_EQ(focusIndex(menuOf("ENG")), -1);
}

TEST(LauncherLiveReload, AReloadShowsWhatAFreshStartShows) {
    LauncherTree tree("reload_fresh");
    // The mist stands still, so that two starts look alike at any time.
    std::string sky = tree.read("resources/launcher/sky.scene");
    sky.replace(sky.find("velocity = -10, 0"), 17, "velocity = 0, 0");
    tree.write("resources/launcher/sky.scene", sky);

    std::vector<uint8_t> reloaded;
    {
        TGLAUNCHER_MainLoop loop;
        for (int i = 0; i < 3; ++i) frame(loop);
        const std::vector<uint8_t> before = windowPixels(loop.window());
        std::string objects = tree.read("resources/launcher/launcher.objects");
        objects.replace(objects.find("label = Tavik\n"), 14, "label = Tavik Hunor\n");
        tree.write("resources/launcher/launcher.objects", objects);
        loop.reloadData();
        for (int i = 0; i < 3; ++i) frame(loop);
        reloaded = windowPixels(loop.window());
        ASSERT_FALSE(reloaded.empty());
        EXPECT_NE(reloaded, before) << "the new label shows";
    }
    TGLAUNCHER_MainLoop fresh;
    for (int i = 0; i < 3; ++i) frame(fresh);
    const std::vector<uint8_t> started = windowPixels(fresh.window());
    ASSERT_EQ(started.size(), reloaded.size());
    size_t differing = 0;
    for (size_t i = 0; i < started.size(); ++i) differing += started[i] != reloaded[i];
    EXPECT_EQ(differing, 0u);
}

}  // namespace
