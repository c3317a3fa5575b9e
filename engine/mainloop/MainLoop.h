#pragma once
// The engine's main loop object: start-up of every manager, the window and
// renderer, the per-frame draw and logic steps, and shut-down.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameRateLimiter.h"
#include "engine/events/znEvent.h"
#include "engine/mainloop/LogicStepper.h"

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
    MainLoop() = default;
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;
    virtual ~MainLoop();

    virtual void customCycleStep() = 0;
    virtual void registerSceneMsgTypes();
    virtual void loadStartingAct();
    virtual void loadAct(const std::string& actName);
    virtual void handleWindowEvents();

    // Engine start-up; returns a MainLoopStatus or the audio device's code.
    int init();

    int initSDL();
    int createGameWindow();
    int createRenderer();
    void setRenderLogicalSize();
    void initTTFPlugin();

    // Draws and presents the frame when something visible changed since the
    // frame last presented: only the changed area of the screen texture is
    // drawn again (everything after an expose, a resize, a render-target
    // reset or an act change). A hidden or minimised window draws nothing.
    void drawFrame();
    // Off: every frame is drawn whole and presented (for comparisons).
    void setChangeTracking(bool on) { changeTracking_ = on; }
    // The next frame is drawn whole.
    void redrawEverything() { redrawAll_ = true; }
    // Frames drawn and presented since start-up.
    uint64_t presentedFrames() const { return presentedFrames_; }
    // How many bottom scenes the cached backdrop holds (0: none in use).
    size_t backdropDepth() const { return backdropDepth_; }
    // Render-target textures lost their pictures (deviceLost: the textures
    // are gone too): every cached picture is made anew.
    void renderTargetsReset(bool deviceLost);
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

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Texture* screenTexture() const { return screenTexture_; }
    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    FrameRateLimiter* limiter() const { return limiter_.get(); }

    // Where the limiter reads time; tests pass a fake clock before init.
    void setTickSource(TickSource& source) { tickSource_ = &source; }

protected:
    int platformSetup();
    // Reacts to one window event: exposes, size changes and showing again
    // redraw everything.
    void onWindowEvent(const SDL_WindowEvent& event);
    bool windowHidden() const;
    // The logical-size texture every frame is composed in.
    void createScreenTexture();
    // Window: cleared (bars included), the screen texture copied, presented.
    void presentScreen();
    // The scene list differs from the one drawn last.
    bool sceneListChanged();
    // How many scenes from the bottom have not changed for a while.
    size_t steadyBottomScenes(size_t count) const;
    // Draws the bottom `depth` scenes into the backdrop.
    void composeBackdrop(size_t depth);
    // Scene types of the engine's own layers, registered at start-up.
    void registerEngineSceneTypes();
    // One logic step of the given length for every scene.
    virtual void stepScenes(uint32_t milliseconds);
    // Sounds queued during the frame.
    void playQueuedSounds();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRateLimiter> limiter_;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    SDL_Texture* screenTexture_ = nullptr;
    // The window's size over its configured size, where the platform does
    // not scale windows by itself (see DisplayScale).
    float windowFactor_ = 1.0f;
    LogicStepper stepper_;
    TickSource* tickSource_ = &systemTickSource();
    bool changeTracking_ = true;
    bool redrawAll_ = true;
    uint64_t presentedFrames_ = 0;
    std::vector<int32_t> drawnSceneIds_;
    uint64_t frameNumber_ = 0;
    // Per scene (list order): the frame it last looked different in.
    std::vector<uint64_t> changedAt_;
    // The bottom scenes composed once, copied while they stay unchanged.
    SDL_Texture* backdrop_ = nullptr;
    size_t backdropDepth_ = 0;
};
