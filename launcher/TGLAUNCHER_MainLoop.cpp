#include "launcher/TGLAUNCHER_MainLoop.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/data/DataKeys.h"
#include "engine/data/FileWriter.h"
#include "engine/data/INIReader.h"
#include "engine/events/SceneMsg.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/SceneFactory.h"
#include "launcher/LanguageConfigFileLoader.h"
#include "launcher/LauncherScenes.h"
#include "launcher/StartFailureDialog.h"
#include "engine/core/MainConfig.h"
#include "engine/events/EventManager.h"
#include "engine/profiler/Profiler.h"

std::string currentLanguage = "HUN";

void registerLauncherDataKeys() {
    registerDataKeys({
        // Its scenes' language, and its language file.
        {"object scene", "Config", "language"},
        {"language", "Config", "language"},
        {"language", "Config", "fullscreen"},
        // Menus: their number, and what an entry starts.
        {"object scene", "Config", "menuNumber"},
        {"object scene", "*", "program"},
        // The failure dialog's texts and where they go.
        {"object scene", "Config", "notFoundText"},
        {"object scene", "Config", "noOpenerText"},
        {"object scene", "Config", "failedText"},
        {"object scene", "Config", "textFont"},
        {"object scene", "Config", "textPosition"},
        {"object scene", "Config", "textWidth"},
    });
}

namespace {
// The one launcher whose language a session's end saves.
TGLAUNCHER_MainLoop* running = nullptr;

void saveBeforeTheEnd() {
    if (running) running->saveLanguageSetting();
}
}  // namespace

TGLAUNCHER_MainLoop::TGLAUNCHER_MainLoop() {
    errorLinesAtStart_ = errorLinesLogged();
    currentLanguage = "HUN";
    // Written where it is read: a launcher started from another folder, or
    // two copies of the data, never write over each other's choice.
    languageFileToWrite_ = INIReader::resolvePath(languageFileToRead_);
    registerLauncherDataKeys();
    // Before the window exists: the file also says whether it opens in full
    // screen.
    loadLanguageConfigFileInfo();
    if (savedFullscreen_ >= 0) setStartFullscreen(savedFullscreen_ == 1);
    initStatus_ = init();
    if (startUpStopsTheProgram(initStatus_)) return;
    // Measuring and its display are for people tuning their data; the
    // command line can switch them back on.
    if (Profiler* profiler = Profiler::instanceIfCreated()) {
        profiler->measuringOn = 0;
        profiler->displayOn = 0;
    }
    SDL_SetHint("SDL_ACCELEROMETER_AS_JOYSTICK", "1");
    if (EventManager* events = EventManager::getInstance()) events->setupAccelerometer();
    registerAppSceneTypes();
    loadStartingAct();
    warnOfSharedMenuNumbers();
    applyLanguage();
    // Asked to end by the system (a hang-up, a terminate signal, a session
    // ending), the launcher saves as it does on a quit.
    running = this;
    platform::watchEndRequests(window(), &saveBeforeTheEnd);
}

TGLAUNCHER_MainLoop::~TGLAUNCHER_MainLoop() {
    if (running == this) running = nullptr;
}

void TGLAUNCHER_MainLoop::registerAppSceneTypes() {
    if (ActManager* acts = ActManager::getInstance()) {
        acts->registerSceneType("LauncherScene", new SceneFactory<LauncherScene>());
        acts->registerSceneType("BackgroundScene", new SceneFactory<BackgroundScene>());
        acts->registerSceneType("StartFailureDialog", new SceneFactory<StartFailureDialog>());
    }
}

void TGLAUNCHER_MainLoop::dataReloading() { menuBeforeReload_ = LauncherScene::shownState(); }

void TGLAUNCHER_MainLoop::dataReloaded() {
    applyLanguage();
    // Routed at once: the first frame of the new data shows one menu.
    stepScenes(0);
    LauncherScene::resume(menuBeforeReload_);
}

void TGLAUNCHER_MainLoop::loadLanguageConfigFileInfo() {
    LanguageConfigFileLoader loader;
    if (loader.processFile(languageFileToRead_) != 0) {
        logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::loadLanguageConfigFileInfo", "Language config file couldn't be found.");
        return;
    }
    currentLanguage = loader.language;
    languagePlace_ = loader.languagePlace;
    savedFullscreen_ = loader.fullscreen;
    logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::loadLanguageConfigFileInfo", "Language config file read, value: %s",
               currentLanguage.c_str());
}

void TGLAUNCHER_MainLoop::screenModeChanged(bool fullscreen) { savedFullscreen_ = fullscreen ? 1 : 0; }

bool TGLAUNCHER_MainLoop::hasUsableMenu() const {
    const ActManager* acts = ActManager::getInstance();
    if (!acts) return false;
    for (const auto& scene : acts->sceneList()) {
        const auto* menu = dynamic_cast<const LauncherScene*>(scene.get());
        if (menu && menu->usable()) return true;
    }
    return false;
}

std::string TGLAUNCHER_MainLoop::startingLanguage() const {
    if (menuUsableFor(currentLanguage)) return currentLanguage;
    // A language the file names whose menu cannot be shown: Hungarian, then
    // English, then the first menu that can be.
    for (const char* fallback : {"HUN", "ENG"})
        if (menuUsableFor(fallback)) return fallback;
    if (const ActManager* acts = ActManager::getInstance()) {
        for (const auto& scene : acts->sceneList()) {
            const auto* menu = dynamic_cast<const LauncherScene*>(scene.get());
            if (menu && menu->usable()) return menu->language;
        }
    }
    return {};
}

bool TGLAUNCHER_MainLoop::menuFaultWasTold(const std::string& language) const {
    // Any error of the data while it loaded (a placement, a scene, the act)
    // may be why; it was told where it is written.
    if (errorLinesLogged() > errorLinesAtStart_) return true;
    const ActManager* acts = ActManager::getInstance();
    // A menu of a language nothing leads to: its own word is likely the
    // mistake (a data check tells it there).
    const std::set<std::string> reachable = reachableLanguages();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (const auto* menu = dynamic_cast<const LauncherScene*>(acts->sceneAt(i));
            menu && !menu->language.empty() && !reachable.count(menu->language))
            return true;
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (const auto* menu = dynamic_cast<const LauncherScene*>(acts->sceneAt(i)); menu && menu->language == language)
            return !menu->loadedWhole();
    return false;
}

void TGLAUNCHER_MainLoop::applyLanguage() {
    ActManager* acts = ActManager::getInstance();
    if (!acts) return;
    std::unique_ptr<SceneMsg> message(acts->messageTypes.createInstance(SCENE_MSG_SEND_STRING));
    auto* text = dynamic_cast<SceneMsgSendString*>(message.get());
    if (!text) return;
    const std::string language = startingLanguage();
    // No menu can be shown: the data's own problems say why (and a start
    // tells the player).
    if (language.empty()) return;
    const DataPlaceScope here(languagePlace_);
    // Told where the language file names it, unless a mistake of the data
    // that may be why was told (at its own place) already.
    if (language != currentLanguage && !menuFaultWasTold(currentLanguage))
        logMessage(LOG_WARNING, "TGLAUNCHER_MainLoop::applyLanguage",
                   "The %s menu is missing, did not load whole or offers no way on; starting in %s.", currentLanguage.c_str(),
                   language.c_str());
    text->text = "SWITCH_TO_" + language;
    text->number = -1;
    text->broadcast = 1;
    // Every scene hears it now, before the first frame is drawn or any
    // input is handed out: the first frame shows this menu alone, and a
    // pointer resting on the window at start meets this menu.
    for (size_t i = acts->sceneCount(); i-- > 0;)
        if (Scene* scene = acts->sceneAt(i)) scene->handleSceneMessage(*text);
}

void TGLAUNCHER_MainLoop::saveLanguageSetting() {
    logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::saveLanguageSetting", "saving language file. Language: %s", currentLanguage.c_str());
    FileWriter writer;
    // A file that cannot be opened is reported by the writer, and the save
    // then writes nothing.
    writer.openFileAt(languageFileToWrite_);
    writer.addSection("Config");
    writer.addValue(currentLanguage, "language");
    // Only once the player chose a screen: a file from before keeps its
    // one line.
    if (savedFullscreen_ >= 0) writer.addValue(savedFullscreen_ == 1 ? "yes" : "no", "fullscreen");
    writer.saveFile(1);
    writer.closeFile();
}

int TGLAUNCHER_MainLoop::run() {
    EventManager* events = EventManager::getInstance();
    uint32_t elapsed = 1;
    resetTimeAccumulator();
    // Sections of the frame the profiler times when measuring is on (a
    // switch for people who tune their data); with it off these do nothing.
    auto measure = [](const char* name, auto&& step) {
        Profiler* profiler = Profiler::instanceIfCreated();
        if (profiler) profiler->startMeasure(name);
        step();
        if (profiler) profiler->stopMeasure(name);
    };
    // System events queued while the program started (audio devices,
    // window set-up) go before the first check for stale events: a slow
    // start-up would otherwise report them as pending.
    handleWindowEvents();
    events->discardUnusedEvents();
    for (;;) {
        handleWindowEvents();
        events->getNumOfEventsInQueue();
        events->discardUnusedEvents();
        SDL_PumpEvents();
        liveReloadStep();
        measure("Draw", [this] { drawFrame(); });
        measure("Input", [this] { dispatchInput(); });
        measure("Logic", [this, elapsed] {
            updateLogic(elapsed);
            processActChanges();
        });
        measure("Sound", [this] { playQueuedSounds(); });
        elapsed = limiter_->waitForNextFrame();
        if (Profiler* profiler = Profiler::instanceIfCreated()) profiler->cycleEnded();
        customCycleStep();
        elapsed = correctStalledElapsed(elapsed, MainConfig::getInstance()->frameTime);
        if (platform::takeEndRequest()) {
            logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::run", "Asked to end from outside; ending as on a quit.");
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (events->isEventInQueue(SDL_QUIT)) break;
    }
    saveLanguageSetting();
    platform::endRequestHandled();
    logMessage(LOG_TRACE, "TGLAUNCHER_MainLoop::run", "Exiting..");
    return 0;
}
