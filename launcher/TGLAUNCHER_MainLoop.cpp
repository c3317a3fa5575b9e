#include "launcher/TGLAUNCHER_MainLoop.h"

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/events/EventManager.h"

std::string currentLanguage = "HUN";

TGLAUNCHER_MainLoop::TGLAUNCHER_MainLoop() {
    currentLanguage = "HUN";
    initStatus_ = init();
    if (initStatus_ >= MAINLOOP_PLATFORM_START_FAILED && initStatus_ <= MAINLOOP_RENDERER_FAILED) return;
    SDL_SetHint("SDL_ACCELEROMETER_AS_JOYSTICK", "1");
    if (EventManager* events = EventManager::getInstance()) events->setupAccelerometer();
    loadStartingAct();
    loadLanguageConfigFileInfo();
    applyLanguage();
}

TGLAUNCHER_MainLoop::~TGLAUNCHER_MainLoop() = default;

void TGLAUNCHER_MainLoop::loadLanguageConfigFileInfo() {}

void TGLAUNCHER_MainLoop::applyLanguage() {}

void TGLAUNCHER_MainLoop::saveLanguageSetting() {
    logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::saveLanguageSetting", "saving language file. Language: %s", currentLanguage.c_str());
}

int TGLAUNCHER_MainLoop::run() {
    EventManager* events = EventManager::getInstance();
    uint32_t elapsed = 1;
    resetTimeAccumulator();
    for (;;) {
        handleWindowEvents();
        events->getNumOfEventsInQueue();
        // Event kinds the engine never uses.
        SDL_FlushEvent(SDL_WINDOWEVENT);
        SDL_FlushEvent(SDL_SYSWMEVENT);
        SDL_FlushEvent(SDL_CLIPBOARDUPDATE);
        SDL_FlushEvents(SDL_DROPFILE, SDL_DROPCOMPLETE);
        SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
        SDL_FlushEvents(SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET);
        SDL_PumpEvents();
        drawFrame();
        dispatchInput();
        updateLogic(elapsed);
        processActChanges();
        playQueuedSounds();
        elapsed = limiter_->waitForNextFrame();
        customCycleStep();
        elapsed = correctStalledElapsed(elapsed, MainConfig::getInstance()->frameTime);
        if (events->isEventInQueue(SDL_QUIT)) break;
    }
    saveLanguageSetting();
    logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::run", "Exiting..");
    return 0;
}
