// Drawing only what changed must show exactly what drawing everything
// shows: one scripted session on the bundled data, run once with change
// tracking and once redrawing every frame, compared frame by frame on the
// window's pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Platform.h"
#include "engine/scenes/ActManager.h"
#include "engine/tiles/ScrollableTiledScene.h"
#include "tests/launcher/ChangeTrackingSession.h"

namespace {

platform::StartResult ignoreStart(const std::string&) {
    platform::StartResult result;
    result.outcome = platform::StartResult::Outcome::STARTED;
    return result;
}

// What the window holds (the software renderer draws into its surface).
uint64_t windowHash(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 0;
    tracking::Digest digest;
    digest.add(surface->w);
    digest.add(surface->h);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) digest.add(pixels + y * surface->pitch, static_cast<size_t>(surface->w) * 4);
    return digest.value();
}

using tracking::Session;

}  // namespace

TEST(ChangeTracking, ShowsExactlyWhatAFullRedrawShows) {
    const platform::ProcessStarter previous = platform::setProcessStarter(&ignoreStart);
    const Session full = tracking::runSession(false, "software", windowHash);
    const Session tracked = tracking::runSession(true, "software", windowHash);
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
        tracking::frame(loop, 16, s, windowHash);
        ScrollableTiledScene* mist = nullptr;
        for (size_t i = 0; i < ActManager::getInstance()->sceneCount(); ++i)
            if (auto* tiled = dynamic_cast<ScrollableTiledScene*>(ActManager::getInstance()->sceneAt(i))) mist = tiled;
        ASSERT_NE(mist, nullptr);

        SDL_HideWindow(loop.window());
        const uint64_t before = loop.presentedFrames();
        const uint16_t firstColumn = mist->tileMaps.firstColumn;
        for (int i = 0; i < 40; ++i) tracking::frame(loop, 100, s, windowHash);  // 40 px of mist
        EXPECT_EQ(loop.presentedFrames(), before);
        EXPECT_NE(mist->tileMaps.firstColumn, firstColumn) << "logic stood still";

        SDL_ShowWindow(loop.window());
        tracking::frame(loop, 0, s, windowHash);
        EXPECT_EQ(loop.presentedFrames(), before + 1);
    }
    platform::setProcessStarter(previous);
}
