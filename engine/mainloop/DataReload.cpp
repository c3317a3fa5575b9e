// The main loop's part of live reload: the data read again in place, and
// the frame's hook into the live reload.
#include <cmath>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/data/LoadedFiles.h"
#include "engine/mainloop/DisplayScale.h"
#include "engine/mainloop/LiveReload.h"
#include "engine/mainloop/MainLoop.h"
#include "engine/mainloop/WindowIcon.h"
#include "engine/media/AudioManager.h"
#include "engine/media/FontManager.h"
#include "engine/media/SpriteManager.h"
#include "engine/objects/MenuButton.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/OrderedDrawer.h"

void MainLoop::enableLiveReload(std::unique_ptr<LiveReload> reload) {
    liveReload_ = std::move(reload);
    frame_.setOverlay(liveReload_ ? &liveReload_->panel() : nullptr);
}

void MainLoop::liveReloadStep() {
    if (liveReload_) liveReload_->frameStep(*this);
}

void MainLoop::reloadData() {
    logMessage(LOG_TRACE, "MainLoop::reloadData", "=== Reloading the data ===");
    MainConfig* current = MainConfig::getInstance();
    if (!current) return;
    const MainConfig before = *current;
    dataReloading();

    // Everything made from the data goes, in the order of shut-down: the
    // scenes first, then what their objects point at.
    OrderedDrawer::destroyManager();
    ActManager::destroyManager();
    SceneCollisionPropsProcessor::destroyManager();
    ObjectCollisionPropsProcessor::destroyManager();
    FontManager::destroyManager();
    MainConfig::destroyManager();
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->playQueue.clear();
        audio->sounds.clear();
    }
    ObjectManager::destroyManager();
    SpriteManager::destroyManager();
    MenuButton::namedActs().clear();
    // Files that load once per run load again.
    LoadedFiles::destroy();
    LoadedFiles::init();

    // Made again in the order of start-up; the configuration reads its file
    // and the system font.
    SpriteManager::createManager();
    ObjectManager::createManager();
    FontManager::createManager();
    FontManager::getInstance()->setRenderer(renderer_);
    MainConfig::createManager();
    applyReloadedConfig(before);
    SpriteManager::getInstance()->initialize(renderer_);
    SceneCollisionPropsProcessor::createManager();
    ObjectCollisionPropsProcessor::createManager();
    ActManager::createManager();
    OrderedDrawer::createManager();
    registerEngineSceneTypes();
    registerSceneMsgTypes();
    registerAppSceneTypes();

    loadStartingAct();
    dataReloaded();
    frame_.redrawEverything();
    logMessage(LOG_TRACE, "MainLoop::reloadData", "=== FINISHED Reloading the data ===");
}

void MainLoop::applyReloadedConfig(const MainConfig& before) {
    MainConfig& c = *MainConfig::getInstance();
    // Before any texture is made again.
    SDL_SetHint("SDL_RENDER_SCALE_QUALITY", c.spriteScaling.c_str());
    if (c.windowName != before.windowName) SDL_SetWindowTitle(window_, c.windowName.c_str());
    // The image may have changed under the same name.
    if (!c.windowIcon.empty()) setWindowIcon(window_, INIReader::resolvePath(c.windowIcon));

    const bool sizeAsked = c.screenSize.width != requestedScreenSize_.width ||
                           c.screenSize.height != requestedScreenSize_.height || c.fullscreen != requestedFullscreen_;
    // The desktop's full screen, as F11 gives it.
    if (c.fullscreen != requestedFullscreen_ &&
        SDL_SetWindowFullscreen(window_, c.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = c.fullscreen != 0;
    if (sizeAsked) {
        // As the window was made.
        windowFactor_ = DisplayScale::requestedFactor();
        const auto scaled = [this](int side) {
            return static_cast<int>(std::lround(static_cast<double>(side) * windowFactor_));
        };
        SDL_SetWindowSize(window_, scaled(c.screenSize.width), scaled(c.screenSize.height));
        if (!c.fullscreen) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    requestedScreenSize_ = c.screenSize;
    requestedFullscreen_ = c.fullscreen;
    SDL_GetWindowSize(window_, &c.screenSize.width, &c.screenSize.height);

    // No logical size is the stretched picture.
    if (!c.letterbox) SDL_RenderSetLogicalSize(renderer_, 0, 0);
    setRenderLogicalSize();
    SDL_SetRenderDrawColor(renderer_, c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b,
                           c.backgroundColor.a);
    logicalWidth_ = c.logicalSize.width;
    logicalHeight_ = c.logicalSize.height;
    // A new screen texture: the logical size or the background's opacity
    // may have changed.
    frame_.release();
    frame_.attach(window_, renderer_, logicalWidth_, logicalHeight_);

    if (c.desiredFps != before.desiredFps) createLimiter();
    stepper_.reset(c.frameTime);

    if (c.audioFrequency != before.audioFrequency || c.audioChannels != before.audioChannels ||
        c.audioChunkSize != before.audioChunkSize) {
        AudioManager::destroyManager();
        AudioManager::createManager();
        AudioManager::getInstance()->initialize();
    }
}
