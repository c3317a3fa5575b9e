#include "launcher/TGLAUNCHER_MainLoop.h"

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/events/EventManager.h"
#include "engine/profiler/Profiler.h"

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
    // Sections of the frame the profiler times when measuring is on (a
    // switch for people who tune their data); with it off these do nothing.
    auto measure = [](const char* name, auto&& step) {
        Profiler* profiler = Profiler::instanceIfCreated();
        if (profiler) profiler->startMeasure(name);
        step();
        if (profiler) profiler->stopMeasure(name);
    };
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
        measure("Draw", [this] { drawFrame(); });
        measure("Input", [this] { handleInputEvents(); });
        measure("Logic", [this, elapsed] { updateLogic(elapsed); });
        measure("Sound", [this] { playQueuedSounds(); });
        elapsed = limiter_->waitForNextFrame();
        if (Profiler* profiler = Profiler::instanceIfCreated()) profiler->cycleEnded();
        customCycleStep();
        elapsed = correctStalledElapsed(elapsed, MainConfig::getInstance()->frameTime);
        if (events->isEventInQueue(SDL_QUIT)) break;
    }
    saveLanguageSetting();
    logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::run", "Exiting..");
    return 0;
}
