// After the render device loses its textures, the launcher makes every one
// of them again: the frames after a device reset (and after a targets reset)
// are, pixel for pixel, the frames of a session without one, also for
// pictures that were hidden at the time (the other language's menu, hover
// looks). Once with the software renderer and once with OpenGL on an X
// server of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/events/EventManager.h"
#include "engine/mainloop/LiveReload.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "tests/e2e/PrivateDisplay.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/launcher/reset/LostTextures.h"
#include "tests/support/PostMouse.h"

#include "tests/support/GlDriverLeaks.h"

namespace {

platform::StartResult ignoreStart(const std::string&) {
    platform::StartResult result;
    result.outcome = platform::StartResult::Outcome::STARTED;
    return result;
}

// The composed frame: the screen texture, or the window's back buffer where
// the frame is composed straight in the window (which keeps it).
std::vector<uint32_t> screenPixels(MainLoop& loop) {
    SDL_Renderer* renderer = loop.renderer();
    SDL_Texture* screen = loop.screenTexture();
    int w = 0, h = 0;
    if (screen ? SDL_QueryTexture(screen, nullptr, nullptr, &w, &h) != 0 : SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    SDL_Texture* saved = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, screen);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) pixels.clear();
    SDL_SetRenderTarget(renderer, saved);
    return pixels;
}

enum class Reset { None, Device, Targets };

struct Session {
    std::vector<std::vector<uint32_t>> frames;
    std::string renderer;
    size_t lostUses = 0;
    size_t lostAlive = 0;
};

// `panel`: the live reload's problem panel shows over the menu, as it does
// while the data is broken.
Session runSession(Reset reset, bool panel) {
    lost::reset();
    LauncherTree tree("device_reset");
    TGLAUNCHER_MainLoop loop;
    if (panel) {
        loop.enableLiveReload(std::make_unique<LiveReload>([] { return DataCheckOutcome{}; }, LiveReload::Settings{}));
        loop.liveReload()->panel().useFont((tree.dir() / "resources/fonts/DejaVuSans.ttf").string());
        loop.liveReload()->panel().show("Problems in the data", {"resources/launcher/menu_hun.scene:9:14: error: a problem"});
    }
    Session s;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(loop.renderer(), &info);
    s.renderer = info.name ? info.name : "";
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            loop.handleWindowEvents();
            EventManager::getInstance()->discardUnusedEvents();
            SDL_PumpEvents();
            loop.drawFrame();
            loop.dispatchInput();
            loop.updateLogic(16);
            loop.processActChanges();
            s.frames.push_back(screenPixels(loop));
        }
    };
    frames(40);  // long enough for the steady scenes to be cached
    if (reset != Reset::None) {
        lost::loseTextures(loop.renderer(), reset == Reset::Device ? lost::Loss::Device : lost::Loss::Targets);
        SDL_Event event{};
        event.type = reset == Reset::Device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
        SDL_PushEvent(&event);
    }
    frames(4);
    tgtest::postMouse(SDL_MOUSEMOTION, 480, 222);  // the first entry's hover look
    frames(10);
    tgtest::postMouse(SDL_MOUSEMOTION, 870, 508);  // to English
    tgtest::postMouse(SDL_MOUSEBUTTONDOWN, 870, 508);
    frames(2);
    tgtest::postMouse(SDL_MOUSEBUTTONUP, 870, 508);
    frames(16);
    tgtest::postMouse(SDL_MOUSEMOTION, 480, 284);  // an English entry
    frames(10);
    s.lostUses = lost::usesOfLostTextures();
    s.lostAlive = lost::lostTexturesAlive();
    return s;
}

size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    return differing;
}

void expectTheSameFrames(const char* rendererWanted, bool panel = false) {
    const platform::ProcessStarter previous = platform::setProcessStarter(&ignoreStart);
    const Session plain = runSession(Reset::None, panel);
    const Session device = runSession(Reset::Device, panel);
    const Session targets = runSession(Reset::Targets, panel);
    platform::setProcessStarter(previous);
    ASSERT_EQ(plain.renderer, rendererWanted);
    ASSERT_FALSE(plain.frames.empty());
    ASSERT_FALSE(plain.frames.front().empty()) << "the screen could not be read";
    for (const Session* s : {&device, &targets}) {
        SCOPED_TRACE(s == &device ? "device reset" : "targets reset");
        ASSERT_EQ(s->frames.size(), plain.frames.size());
        for (size_t i = 0; i < plain.frames.size(); ++i)
            EXPECT_EQ(differingPixels(s->frames[i], plain.frames[i]), 0u) << "frame " << i;
        // A lost texture is never drawn from or into again; it is destroyed.
        EXPECT_EQ(s->lostUses, 0u);
        EXPECT_EQ(s->lostAlive, 0u);
    }
}

}  // namespace

TEST(DeviceReset, EveryTextureIsMadeAgainWithTheSoftwareRenderer) { expectTheSameFrames("software"); }

TEST(DeviceReset, TheProblemPanelIsMadeAgainToo) { expectTheSameFrames("software", true); }

TEST(DeviceReset, EveryTextureIsMadeAgainWithOpenGL) {
    const tgtest::GlDriverLeaksIgnored driverAllocations;
    const e2e::PrivateDisplay xserver;
    ASSERT_TRUE(xserver.ok()) << xserver.error();
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", "opengl", 1);
    expectTheSameFrames("opengl");
}
