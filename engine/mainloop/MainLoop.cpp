#include "engine/mainloop/MainLoop.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/mainloop/DisplayScale.h"
#include "engine/mainloop/LiveReload.h"
#include "engine/mainloop/ScreenMode.h"
#include "engine/mainloop/WindowEventTrace.h"
#include "engine/mainloop/WindowIcon.h"
#include "engine/data/INIReader.h"
#include "engine/data/LoadedFiles.h"
#include "engine/loaders/ConfigFileLoader.h"
#include "engine/loaders/ActFileLoader.h"
#include "engine/loaders/FontsFileLoader.h"
#include "engine/loaders/ObjectSceneFileLoader.h"
#include "engine/loaders/StartupPictures.h"
#include "engine/loaders/TiledSceneFileLoader.h"
#include "engine/events/EventManager.h"
#include "engine/media/AudioManager.h"
#include "engine/media/FontManager.h"
#include "engine/media/RenderScale.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znTexture.h"
#include "engine/objects/ObjectManager.h"
#include "engine/profiler/Profiler.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/OrderedDrawer.h"
#include "engine/tiles/ScrollableTiledScene.h"
#include "engine/tiles/StaticTiledScene.h"

namespace {
// Created at the start of init and kept until shut-down; every caller below
// runs in between.
MainConfig& config() { return *MainConfig::getInstance(); }

// What the first renderer SDL will try needs of a window it does not
// re-create. On X11, Wayland and the offscreen driver both the OpenGL
// renderer and the software one, when its window picture goes through
// OpenGL, re-create a window made without OpenGL (1.3 ms of the start-up
// on the offscreen driver).
bool recreatesWindowsWithoutGL(const char* video) {
    if (!video) return false;
    for (const char* name : {"x11", "wayland", "offscreen"})
        if (std::strcmp(video, name) == 0) return true;
    return false;
}

// Unless the window picture is asked to stay in memory (or to go through a
// renderer other than OpenGL), SDL shows the software renderer's picture
// through an OpenGL texture. A window made for OpenGL without need loads
// the driver for nothing.
bool windowPictureThroughGL() {
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (!hint || !*hint) return true;
    const std::string wanted = hint;
    return wanted == "1" || SDL_strcasecmp(hint, "true") == 0 || wanted.rfind("opengl", 0) == 0;
}

uint32_t windowFlagsForRenderer() {
    if (!recreatesWindowsWithoutGL(SDL_GetCurrentVideoDriver())) return 0;
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::string renderer = wanted ? wanted : "";
    SDL_RendererInfo info;
    if (renderer.empty() && SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0) renderer = info.name;
    const bool throughGL = renderer.rfind("opengl", 0) == 0 || (renderer == "software" && windowPictureThroughGL());
    return throughGL ? SDL_WINDOW_OPENGL : 0;
}

bool prefetchPictures = true;
}  // namespace

void MainLoop::setPicturePrefetch(bool on) { prefetchPictures = on; }
bool MainLoop::picturePrefetch() { return prefetchPictures; }

MainLoop::MainLoop() = default;

int MainLoop::init() {
    logMessage(LOG_TRACE, "MainLoop::init", "Developer Helper Tools ON");

    LoadedFiles::init();
    EventManager::createManager();
    SpriteManager::createManager();
    ObjectManager::createManager();
    AudioManager::createManager();
    FontManager::createManager();
    // The configuration values live in the core; the file that fills them,
    // and the system font it names, are read by the loaders.
    MainConfig::setFileReader(&ConfigFileLoader::readInto);
    FontsFileLoader::installSystemFontHandler();
    MainConfig::createManager();
    SceneCollisionPropsProcessor::createManager();
    ObjectCollisionPropsProcessor::createManager();
    // Act and scene files are read by the loaders above the scene layer.
    ActFileLoader::install();
    ObjectSceneFileLoader::install();
    TiledSceneFileLoader::install();
    ActManager::createManager();
    OrderedDrawer::createManager();
    registerEngineSceneTypes();

    const int status = platformSetup();
    if (status != MAINLOOP_OK) {
        prefetch_.finish();
        return status;
    }

    FontManager::getInstance()->setRenderer(renderer_);
    // Without an audio device the program still runs, silently: the rest of
    // the start-up goes on and the device's status is returned at the end.
    const int audioStatus = AudioManager::getInstance()->initialize();
    initTTFPlugin();
    SpriteManager::getInstance()->initialize(renderer_);

    createLimiter();
    registerSceneMsgTypes();

    // Timings are shown on screen but not logged; the application may
    // switch both off.
    if (Profiler* profiler = Profiler::createProfiler()) {
        profiler->renderer = renderer_;
        profiler->displayOn = 1;
        profiler->logCycleText = 0;
    }

    frame_.attach(window_, renderer_, logicalWidth_, logicalHeight_);

    stepper_.reset(config().frameTime);
    return audioStatus;
}

void MainLoop::createLimiter() {
    limiter_ = std::make_unique<FrameRateLimiter>(*tickSource_);
    // Measurements from outside: TG_FRAME_TIMES=FILE records when each
    // frame of the loop begins.
    if (const char* frameTimes = SDL_getenv("TG_FRAME_TIMES"); frameTimes && *frameTimes)
        limiter_->recordFrameTimes(frameTimes);
}

int MainLoop::platformSetup() {
    if (!initSDL()) return MAINLOOP_PLATFORM_START_FAILED;
    if (!createGameWindow()) return MAINLOOP_WINDOW_FAILED;
    // Making the renderer takes a while, mostly loading and starting the
    // driver: the act's pictures are decoded meanwhile. Not earlier: while
    // the process has one thread the C library takes no locks, and the
    // platform's start (on X11 its input method reads the compose table a
    // character at a time) took about 5 ms longer with a second one.
    if (prefetchPictures && !config().getStartingAct().empty())
        prefetch_.start([act = config().getStartingAct()] { return picturesOfAct(act); });
    if (!createRenderer()) return MAINLOOP_RENDERER_FAILED;
    SDL_ShowWindow(window_);
    // Before any text or target is made at it: the window's real pixels (a
    // scaled display, a full screen) per logical pixel. A later size change
    // sets it again.
    {
        const MainConfig& c = config();
        int pixelsW = 0, pixelsH = 0;
        SDL_GetRendererOutputSize(renderer_, &pixelsW, &pixelsH);
        const float fitted = ScreenMode::fittedScale(pixelsW, pixelsH, c.logicalSize.width, c.logicalSize.height, c.letterbox != 0);
        RenderScale::setOutputScale(std::max(fitted, DisplayScale::measure(window_, renderer_, windowFactor_)));
    }
    logMessage(LOG_TRACE, "MainLoop::platformSetup", "Output scale: %.2f", static_cast<double>(RenderScale::outputScale()));
    setRenderLogicalSize();
    const MainConfig& c = config();
    SDL_SetHint("SDL_RENDER_SCALE_QUALITY", c.spriteScaling.c_str());
    SDL_SetHint("SDL_ACCELEROMETER_AS_JOYSTICK", "0");
    SDL_SetRenderDrawColor(renderer_, c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b, c.backgroundColor.a);
    logicalWidth_ = c.logicalSize.width;
    logicalHeight_ = c.logicalSize.height;
    return MAINLOOP_OK;
}

int MainLoop::initSDL() {
    DisplayScale::requestScaledWindows();
    // The input devices and the timers (which nothing needs before then)
    // follow after the first frame (startInputDevices). The timers start a
    // thread, and while the process has one thread the C library takes no
    // locks: on X11 the video start reads the compose table a character at
    // a time, about 5 ms more with a second thread.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // The reason the program cannot start: shown, not only traced.
        logMessage(LOG_ERROR, "MainLoop::initSDL", "SDL_Init Error: %s", SDL_GetError());
        return 0;
    }
    return 1;
}

int MainLoop::createGameWindow() {
    if (window_) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    MainConfig& c = config();
    requestedScreenSize_ = c.screenSize;
    requestedFullscreen_ = c.fullscreen;
    // Hidden until its renderer exists, so that it shows once, complete. The
    // player may resize and maximise it; full screen is the desktop's own
    // size, letterboxed.
    fullscreen_ = startFullscreen_ < 0 ? c.fullscreen != 0 : startFullscreen_ == 1;
    const uint32_t flags = SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                           (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    windowFactor_ = DisplayScale::requestedFactor();
    const auto scaled = [this](int side) { return static_cast<int>(std::lround(static_cast<double>(side) * windowFactor_)); };
    // Made ready for the renderer from the start: a window the renderer
    // must re-create loses what was sent to it meanwhile (a close asked for
    // while the program starts).
    const uint32_t rendererFlags = windowFlagsForRenderer();
    window_ = SDL_CreateWindow(c.windowName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               scaled(c.screenSize.width), scaled(c.screenSize.height), flags | rendererFlags);
    if (!window_ && rendererFlags)
        window_ = SDL_CreateWindow(c.windowName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   scaled(c.screenSize.width), scaled(c.screenSize.height), flags);
    if (!window_) {
        logMessage(LOG_ERROR, "MainLoop::createGameWindow", "Can't create Main Window.");
        return 0;
    }
    SDL_GetWindowSize(window_, &c.screenSize.width, &c.screenSize.height);
    if (!c.windowIcon.empty()) setWindowIcon(window_, INIReader::resolvePath(c.windowIcon));
    return 1;
}

int MainLoop::createRenderer() {
    logMessage(LOG_TRACE, "MainLoop::createRenderer", "started.");
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        logMessage(LOG_ERROR, "MainLoop::createRenderer", "Can't create Renderer. SDL Error: %s", SDL_GetError());
        return 0;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    logMessage(LOG_TRACE, "MainLoop::createRenderer", "Renderer created. Renderer flags: %d", static_cast<int>(info.flags));
    return 1;
}

void MainLoop::setRenderLogicalSize() {
    const MainConfig& c = config();
    if (c.letterbox) SDL_RenderSetLogicalSize(renderer_, c.logicalSize.width, c.logicalSize.height);
    logMessage(LOG_TRACE, "MainLoop::setRenderLogicalSize", "Window size is: %dx%d", c.screenSize.width, c.screenSize.height);
    // With a logical size set, the renderer already maps mouse positions from
    // window to logical pixels (bars included); dividing once more would put
    // every click in the wrong place. Only the stretched image needs the ratio.
    if (EventManager* events = EventManager::getInstance()) {
        if (c.letterbox)
            events->setMousePositionCorrector(1.0f, 1.0f);
        else
            events->setMousePositionCorrector(static_cast<float>(c.screenSize.width) / static_cast<float>(c.logicalSize.width),
                                              static_cast<float>(c.screenSize.height) / static_cast<float>(c.logicalSize.height));
    }
}

void MainLoop::drawFrame() {
    // The worker of the start-up is done before anything is shown.
    if (prefetch_.running()) prefetch_.finish();
    // The first frame goes to the window first.
    if (!inputDevicesStarted_ && firstFrameDrawn_) startInputDevices();
    frame_.draw();
    firstFrameDrawn_ = true;
}

void MainLoop::startInputDevices() {
    if (inputDevicesStarted_) return;
    inputDevicesStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0)
        logMessage(LOG_WARNING, "MainLoop::startInputDevices", "Timers are off: %s", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
        logMessage(LOG_WARNING, "MainLoop::startInputDevices", "Game controllers are off: %s", SDL_GetError());
    if (EventManager* events = EventManager::getInstance()) events->inputDevicesStarted();
}

void MainLoop::initTTFPlugin() {
    if (TTF_WasInit()) {
        logMessage(LOG_WARNING, "MainLoop::initTTFPlugin", "TTF Plugin was already initialized.");
        TTF_Quit();
    }
    if (TTF_Init() != 0) logMessage(LOG_ERROR, "MainLoop::initTTFPlugin", "TTF Plugin can't be initialized. Error: %s", TTF_GetError());
}

void MainLoop::registerEngineSceneTypes() {
    ActManager* acts = ActManager::getInstance();
    if (!acts) return;
    acts->registerSceneType("StaticTiledScene", new SceneFactory<StaticTiledScene>());
    acts->registerSceneType("ScrollableTiledScene", new SceneFactory<ScrollableTiledScene>());
}

void MainLoop::registerSceneMsgTypes() {
    ActManager* acts = ActManager::getInstance();
    if (!acts) return;
    acts->registerSceneMsgType(SCENE_MSG_SEND_STRING, new SceneMsgFactory<SceneMsgSendString>());
    acts->registerSceneMsgType(SCENE_MSG_CLOSE_SCENE, new SceneMsgFactory<SceneMsgCloseScene>());
}

void MainLoop::loadStartingAct() {
    MainConfig* c = MainConfig::getInstance();
    if (!c) return;
    const DataPlaceScope here(c->startingActPlace);
    // Nothing to read: the window stays empty, which is worth a warning but
    // not a failed file open.
    if (c->getStartingAct().empty()) {
        logMessage(LOG_WARNING, "MainLoop::loadStartingAct", "No starting act is configured.");
        return;
    }
    loadAct(c->getStartingAct());
    // Whatever it decoded that the act did not take is freed.
    prefetch_.finish();
}

void MainLoop::loadAct(const std::string& actName) {
    logMessage(LOG_TRACE, "MainLoop::loadAct", "=== Loading Act: %s ===", actName.c_str());
    if (ActManager* acts = ActManager::getInstance()) {
        acts->loadAct(actName, renderer_);
        acts->deleteActLoader();
    }
    logMessage(LOG_TRACE, "MainLoop::loadAct", "=== FINISHED Loading Act: %s ===", actName.c_str());
}

void MainLoop::handleWindowEvents() {
    EventManager* events = EventManager::getInstance();
    if (!events) return;
    znEvent e;
    while (events->getEventFromQueue(SDL_WINDOWEVENT, e) == 1) {
        logMessage(LOG_TRACE, "MainLoop::handleWindowEvents", "%s", describeWindowEvent(e.event.window).c_str());
        onWindowEvent(e.event.window);
    }
    while (events->getEventFromQueue(SDL_RENDER_TARGETS_RESET, e) == 1) renderTargetsReset(false);
    while (events->getEventFromQueue(SDL_RENDER_DEVICE_RESET, e) == 1) renderTargetsReset(true);
    applySettledScale();
}

bool MainLoop::setFullscreen(bool on) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logMessage(LOG_ERROR, "MainLoop::setFullscreen", "Couldn't switch to %s: %s", on ? "the full screen" : "the window",
                   SDL_GetError());
        return false;
    }
    fullscreen_ = on;
    logMessage(LOG_TRACE, "MainLoop::setFullscreen", on ? "Full screen." : "Window.");
    frame_.redrawEverything();
    screenModeChanged(on);
    return true;
}

void MainLoop::outputSizeChanged() {
    if (!window_ || !renderer_) return;
    MainConfig& c = config();
    SDL_GetWindowSize(window_, &c.screenSize.width, &c.screenSize.height);
    setRenderLogicalSize();
    int pixelsW = 0, pixelsH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &pixelsW, &pixelsH) != 0) return;
    const float wanted = ScreenMode::fittedScale(pixelsW, pixelsH, c.logicalSize.width, c.logicalSize.height, c.letterbox != 0);
    pendingScale_ = wanted == RenderScale::outputScale() ? 0.0f : wanted;
    framesToSettle_ = kScaleSettleFrames;
}

void MainLoop::applySettledScale() {
    if (pendingScale_ <= 0.0f || --framesToSettle_ > 0) return;
    RenderScale::setOutputScale(pendingScale_);
    pendingScale_ = 0.0f;
    logMessage(LOG_TRACE, "MainLoop::applySettledScale", "Output scale: %.2f", static_cast<double>(RenderScale::outputScale()));
    // Text is rendered at the new scale: what is shown, and what is made
    // from now on.
    if (FontManager* fonts = FontManager::getInstance()) fonts->reopenFaces();
    const size_t remade = znTexture::remakeForOutputScale(renderer_);
    logMessage(LOG_TRACE, "MainLoop::applySettledScale", "Texts made again: %u", static_cast<unsigned>(remade));
    frame_.outputScaleChanged();
}

void MainLoop::onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            frame_.redrawEverything();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            frame_.redrawEverything();
            outputSizeChanged();
            break;
        default:
            break;
    }
}

void MainLoop::stepScenes(uint32_t milliseconds) {
    if (ActManager* acts = ActManager::getInstance()) acts->update(milliseconds);
}

void MainLoop::dispatchInput() {
    // Every press switches once; the scenes never see these keys.
    if (ScreenMode::takeSwitchKeys() % 2 == 1) setFullscreen(!fullscreen_);
    if (ActManager* acts = ActManager::getInstance()) acts->handleEvents();
}

void MainLoop::resetTimeAccumulator() {
    if (const MainConfig* c = MainConfig::getInstance()) stepper_.reset(c->frameTime);
}

void MainLoop::processActChanges() {
    EventManager* events = EventManager::getInstance();
    if (!events) return;
    // Taken out first, so that an act loaded here cannot meet its own
    // change events in the same pass.
    std::vector<ActChangeData> changes;
    znEvent event;
    while (events->getEventFromQueue(CHANGE_ACT, event) == 1) {
        if (const ActChangeData* data = event.payload())
            changes.push_back(*data);
        else
            changes.push_back(ActChangeData{});
        event.releasePayload();
    }
    for (const ActChangeData& change : changes) applyActChange(change);
}

void MainLoop::applyActChange(const ActChangeData& change) {
    ActManager* acts = ActManager::getInstance();
    if (!acts) return;
    const char* origin = "MainLoop::applyActChange";
    const bool needsName = change.mode == ADD_ON_TOP || change.mode == DESTROY_OTHERS;
    if (needsName && change.actName.empty()) {
        logMessage(LOG_WARNING, origin, "Act change mode %d without an act name; nothing changes.", change.mode);
        return;
    }
    // Whatever the change does, the next frame is drawn whole.
    frame_.redrawEverything();
    switch (change.mode) {
        case ADD_ON_TOP:
            loadAct(change.actName);
            break;
        case REMOVE_FROM_TOP:
            if (acts->removeTopAct() == 0) logMessage(LOG_WARNING, origin, "No act to remove from the top.");
            break;
        case DESTROY_OTHERS:
            acts->destroyAllScenes();
            loadAct(change.actName);
            break;
        default:
            logMessage(LOG_WARNING, origin, "Unsupported act change mode %d (act: %s); nothing changes.", change.mode,
                       change.actName.c_str());
            break;
    }
}

void MainLoop::playQueuedSounds() {
    if (AudioManager* audio = AudioManager::getInstance()) audio->processPlayQueue();
}

void MainLoop::updateLogic(uint32_t elapsed) {
    const MainConfig* c = MainConfig::getInstance();
    if (!c) return;
    stepper_.advance(elapsed, c->frameTime, [this](uint32_t ms) { stepScenes(ms); });
}

MainLoop::~MainLoop() {
    // Its thread may still be checking; it ends before anything else goes.
    liveReload_.reset();
    prefetch_.finish();
    frame_.release();
    limiter_.reset();

    OrderedDrawer::destroyManager();
    ActManager::destroyManager();
    SceneCollisionPropsProcessor::destroyManager();
    ObjectCollisionPropsProcessor::destroyManager();
    FontManager::destroyManager();
    MainConfig::destroyManager();
    AudioManager::destroyManager();
    ObjectManager::destroyManager();
    SpriteManager::destroyManager();
    EventManager::destroyManager();
    while (TTF_WasInit()) TTF_Quit();

    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    LoadedFiles::destroy();
    if (Profiler::instanceIfCreated()) Profiler::destroyProfiler();
    // Errors that kept coming back: how often, since they were last written.
    flushRepeatedLogLines();
    SDL_Quit();
}
