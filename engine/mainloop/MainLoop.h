#pragma once
// The engine's main loop object: start-up of every manager, the window and
// renderer, the per-frame input and logic steps, and shut-down; the
// frame's drawing is a FrameComposer's.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameRateLimiter.h"
#include "engine/core/MainConfig.h"
#include "engine/events/znEvent.h"
#include "engine/mainloop/FrameComposer.h"
#include "engine/mainloop/LogicStepper.h"
#include "engine/media/PicturePrefetch.h"

class LiveReload;

// Start-up status of MainLoop::init.
enum MainLoopStatus : int {
    MAINLOOP_OK = 0,
    MAINLOOP_PLATFORM_START_FAILED = 1,
    MAINLOOP_WINDOW_FAILED = 2,
    MAINLOOP_RENDERER_FAILED = 3,
};

// True for the statuses that leave nothing to run (no SDL, no window, no
// renderer); the program then ends with exit code 1. Any other status,
// a missing audio device included, lets it run.
inline bool startUpStopsTheProgram(int status) {
    return status >= MAINLOOP_PLATFORM_START_FAILED && status <= MAINLOOP_RENDERER_FAILED;
}

class MainLoop {
public:
    MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;
    virtual ~MainLoop();

    virtual void customCycleStep() = 0;
    virtual void registerSceneMsgTypes();
    virtual void loadStartingAct();
    virtual void loadAct(const std::string& actName);
    virtual void handleWindowEvents();

    // Engine start-up; returns a MainLoopStatus or the audio device's code.
    // The pictures of the starting act are decoded ahead on a worker
    // thread while the renderer is made (see PicturePrefetch), unless
    // switched off; the worker is done before the first frame.
    int init();
    // For every start-up from now on (on by default).
    static void setPicturePrefetch(bool on);
    static bool picturePrefetch();

    int initSDL();
    int createGameWindow();
    int createRenderer();
    void setRenderLogicalSize();
    void initTTFPlugin();

    // The frame's drawing (see FrameComposer): only what changed is drawn
    // again, and a frame without changes presents nothing. The second one
    // starts the input devices first.
    void drawFrame();
    // Starts the timer, joystick, game controller, haptic and sensor
    // subsystems (once). Finding the devices can take long, and the first
    // frame needs none of them: they start after it. Controllers present by
    // then arrive as plugged in.
    void startInputDevices();
    // Off: every frame is drawn whole and presented (for comparisons).
    void setChangeTracking(bool on) { frame_.setChangeTracking(on); }
    // The next frame is drawn whole.
    void redrawEverything() { frame_.redrawEverything(); }
    // Frames drawn and presented since start-up.
    uint64_t presentedFrames() const { return frame_.presentedFrames(); }
    // How many bottom scenes the cached backdrop holds (0: none in use).
    size_t backdropDepth() const { return frame_.backdropDepth(); }
    // Render-target textures lost their pictures (deviceLost: the textures
    // are gone too): every cached picture is made anew.
    void renderTargetsReset(bool deviceLost) { frame_.renderTargetsReset(deviceLost); }
    // The act manager offers the waiting input events to its scenes.
    void dispatchInput();
    void updateLogic(uint32_t elapsed);
    // Carries out the act changes waiting in the event queue, in order:
    // ADD_ON_TOP loads the named act on top, REMOVE_FROM_TOP removes the
    // newest act's scenes, DESTROY_OTHERS removes every scene and then loads
    // the named act. Anything else is logged and changes nothing.
    void processActChanges();
    void applyActChange(const ActChangeData& change);
    // Time not yet handed to the logic update is dropped (loop start).
    void resetTimeAccumulator();

    // Reads the data again in place: every manager that holds data is made
    // anew, the main configuration is read and applied to the window that
    // stays (title, icon, size, full screen, logical size, letterbox,
    // background, frame rate, sprite scaling, and the audio device when its
    // settings changed), files that load once load again, and the starting
    // act is loaded. The window, renderer, input and profiler stay; the
    // next frame is drawn whole. See DataReload.cpp.
    void reloadData();
    // `--watch`: from now on every frame asks the live reload whether the
    // data changed (see LiveReload).
    void enableLiveReload(std::unique_ptr<LiveReload> reload);
    LiveReload* liveReload() const { return liveReload_.get(); }
    // Once per frame, before drawing; nothing without --watch.
    void liveReloadStep();
    // Full screen at the desktop's size, letterboxed, or the window (F11
    // and Alt+Enter switch between them; the window can be resized and
    // maximised). The frame is drawn at the output's real pixels.
    bool isFullscreen() const { return fullscreen_; }
    // False (logged) when the platform refused.
    bool setFullscreen(bool on);
    // The screen the window opens in, instead of the configuration's
    // "Fullscreen" (call before init).
    void setStartFullscreen(bool on) { startFullscreen_ = on ? 1 : 0; }
    // Frames without a further size change before a new size's scale is
    // taken: long enough for a window being dragged to stop (150 ms at 60
    // frames a second), short enough not to be seen. Counted in frames,
    // the same on a fast machine and a slow one.
    static constexpr int kScaleSettleFrames = 9;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Texture* screenTexture() const { return frame_.screenTexture(); }
    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    FrameRateLimiter* limiter() const { return limiter_.get(); }

    // Where the limiter reads time; tests pass a fake clock before init.
    void setTickSource(TickSource& source) { tickSource_ = &source; }

protected:
    // Scene types of the application, registered with every act manager
    // made: the application's start-up calls it, and each reload.
    virtual void registerAppSceneTypes() {}
    // Before a reload: the application notes what the user had chosen
    // (language, focus) in the data on screen.
    virtual void dataReloading() {}
    // After a reload has loaded the starting act: the application restores
    // it.
    virtual void dataReloaded() {}

    int platformSetup();
    // The frame-rate limiter for the configured rate.
    void createLimiter();
    // The window, renderer and pacing as a main configuration read again
    // asks; `before` is the one they followed.
    void applyReloadedConfig(const MainConfig& before);
    // Reacts to one window event: exposes, size changes and showing again
    // redraw everything.
    void onWindowEvent(const SDL_WindowEvent& event);
    // Scene types of the engine's own layers, registered at start-up.
    void registerEngineSceneTypes();
    // One logic step of the given length for every scene.
    virtual void stepScenes(uint32_t milliseconds);
    // The player switched between the window and the full screen.
    virtual void screenModeChanged(bool /*fullscreen*/) {}
    // The window's size changed: the mouse mapping follows, and the frame is
    // drawn at the new scale once the size has settled.
    void outputSizeChanged();
    // A new scale that waited long enough is taken: the screen's pictures
    // and the fonts' faces are made at it.
    void applySettledScale();
    // Sounds queued during the frame.
    void playQueuedSounds();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRateLimiter> limiter_;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    FrameComposer frame_;
    // The window's size over its configured size, where the platform does
    // not scale windows by itself (see DisplayScale).
    float windowFactor_ = 1.0f;
    LogicStepper stepper_;
    TickSource* tickSource_ = &systemTickSource();
    // The window's size and full-screen switch as the configuration asked
    // for them (the configuration then holds the real size).
    IntPair requestedScreenSize_;
    int32_t requestedFullscreen_ = 0;
    std::unique_ptr<LiveReload> liveReload_;
    // Runs from just before the renderer is made until the starting act is
    // loaded (at the latest, the first frame).
    PicturePrefetch prefetch_;
    bool inputDevicesStarted_ = false;
    bool firstFrameDrawn_ = false;
    bool fullscreen_ = false;
    int startFullscreen_ = -1;  // -1: as configured
    // A scale the output's size asks for, taken once no size change came
    // for a moment (a window dragged larger sends many).
    float pendingScale_ = 0.0f;
    int framesToSettle_ = 0;
};
