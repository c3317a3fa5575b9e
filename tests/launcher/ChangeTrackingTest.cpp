// Drawing only what changed must show exactly what drawing everything
// shows: one scripted session on the bundled data, run once with change
// tracking and once redrawing every frame, compared frame by frame on the
// window's pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/events/EventManager.h"
#include "engine/scenes/ActManager.h"
#include "engine/tiles/ScrollableTiledScene.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/support/PostMouse.h"

namespace {

bool ignoreStart(const std::string&) { return true; }

// What the window holds (the software renderer draws into its surface).
uint64_t windowHash(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 0;
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (int v : {surface->w, surface->h})
        for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(v >> (8 * i)));
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w * 4; ++x) mix(pixels[y * surface->pitch + x]);
    return hash;
}

using tgtest::postMouse;

struct Session {
    std::vector<uint64_t> frames;
    uint64_t presented = 0;
    size_t deepestBackdrop = 0;
};

// The frame of the launcher's loop without the frame-rate wait.
void frame(TGLAUNCHER_MainLoop& loop, uint32_t elapsed, Session& session) {
    EventManager* events = EventManager::getInstance();
    loop.handleWindowEvents();
    events->discardUnusedEvents();
    SDL_PumpEvents();
    loop.drawFrame();
    loop.dispatchInput();
    loop.updateLogic(elapsed);
    loop.processActChanges();
    session.frames.push_back(windowHash(loop.window()));
    session.deepestBackdrop = std::max(session.deepestBackdrop, loop.backdropDepth());
}

Session runSession(bool tracking) {
    LauncherTree tree(tracking ? "tracked" : "full");
    TGLAUNCHER_MainLoop loop;
    loop.setChangeTracking(tracking);
    Session s;
    auto frames = [&](int count, uint32_t elapsed = 16) {
        for (int i = 0; i < count; ++i) frame(loop, elapsed, s);
    };
    frames(12);                                     // idle, the mist creeping
    postMouse(SDL_MOUSEMOTION, 480, 222);           // onto the first entry
    frames(6);
    postMouse(SDL_MOUSEMOTION, 100, 100);           // off again; the hover lingers
    frames(14);
    postMouse(SDL_MOUSEMOTION, 480, 284);           // a click on the second entry
    postMouse(SDL_MOUSEBUTTONDOWN, 480, 284);
    frames(2);
    postMouse(SDL_MOUSEBUTTONUP, 480, 284);
    frames(14);
    postMouse(SDL_MOUSEMOTION, 870, 508);           // the language switch
    postMouse(SDL_MOUSEBUTTONUP, 870, 508);
    frames(14);
    frames(40, 100);                                // the mist, a pixel a frame, past tile edges
    SDL_SetWindowSize(loop.window(), 1100, 600);    // letterboxed now
    frames(8);
    s.presented = loop.presentedFrames();
    return s;
}

}  // namespace

TEST(ChangeTracking, ShowsExactlyWhatAFullRedrawShows) {
    const platform::ProcessStarter previous = platform::setProcessStarter(&ignoreStart);
    const Session full = runSession(false);
    const Session tracked = runSession(true);
    platform::setProcessStarter(previous);

    ASSERT_EQ(tracked.frames.size(), full.frames.size());
    for (size_t i = 0; i < full.frames.size(); ++i) EXPECT_EQ(tracked.frames[i], full.frames[i]) << "frame " << i;
    // Every frame of the full run presents; most idle frames of the tracked
    // one (the mist moves a pixel in about six) present nothing.
    EXPECT_EQ(full.presented, full.frames.size());
    EXPECT_LT(tracked.presented, full.presented * 3 / 4);
    EXPECT_GT(tracked.presented, 0u);
    // The pictures below the mist were copied from the backdrop for a while.
    EXPECT_EQ(tracked.deepestBackdrop, 2u);
    EXPECT_EQ(full.deepestBackdrop, 0u);
}

TEST(ChangeTracking, AHiddenWindowDrawsNothingWhileTheMenuKeepsRunning) {
    const platform::ProcessStarter previous = platform::setProcessStarter(&ignoreStart);
    {
        LauncherTree tree("hidden");
        TGLAUNCHER_MainLoop loop;
        Session s;
        frame(loop, 16, s);
        ScrollableTiledScene* mist = nullptr;
        for (size_t i = 0; i < ActManager::getInstance()->sceneCount(); ++i)
            if (auto* tiled = dynamic_cast<ScrollableTiledScene*>(ActManager::getInstance()->sceneAt(i))) mist = tiled;
        ASSERT_NE(mist, nullptr);

        SDL_HideWindow(loop.window());
        const uint64_t before = loop.presentedFrames();
        const uint16_t firstColumn = mist->tileMaps.firstColumn;
        for (int i = 0; i < 40; ++i) frame(loop, 100, s);  // 40 px of mist
        EXPECT_EQ(loop.presentedFrames(), before);
        EXPECT_NE(mist->tileMaps.firstColumn, firstColumn) << "logic stood still";

        SDL_ShowWindow(loop.window());
        frame(loop, 0, s);
        EXPECT_EQ(loop.presentedFrames(), before + 1);
    }
    platform::setProcessStarter(previous);
}
