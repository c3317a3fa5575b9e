#pragma once
// Driving the launcher in the test's own process: its scenes found by
// language, frames run without the frame-rate wait, menu commands, keys,
// and a stand-in for the platform's program starts.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/events/SceneMsg.h"
#include "engine/scenes/ActManager.h"
#include "launcher/LauncherScenes.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace launchertest {

// Every program start the launcher asks for, and what each one answers.
struct Starts {
    static std::vector<std::string>& commands() {
        static std::vector<std::string> list;
        return list;
    }
    static platform::StartResult& answer() {
        static platform::StartResult result = started();
        return result;
    }
    static platform::StartResult started() {
        platform::StartResult result;
        result.outcome = platform::StartResult::Outcome::STARTED;
        return result;
    }
    static platform::StartResult record(const std::string& commandLine) {
        commands().push_back(commandLine);
        return answer();
    }
};

// Records the starts while it lives; every start succeeds unless a test
// sets another answer.
class RecordedStarts {
public:
    RecordedStarts() {
        Starts::commands().clear();
        Starts::answer() = Starts::started();
        previous_ = platform::setProcessStarter(&Starts::record);
    }
    ~RecordedStarts() { platform::setProcessStarter(previous_); }
    RecordedStarts(const RecordedStarts&) = delete;
    RecordedStarts& operator=(const RecordedStarts&) = delete;
    const std::vector<std::string>& commands() const { return Starts::commands(); }
    void clear() { Starts::commands().clear(); }
    void answer(platform::StartResult::Outcome outcome, const std::string& target) {
        Starts::answer().outcome = outcome;
        Starts::answer().target = target;
    }

private:
    platform::ProcessStarter previous_ = nullptr;
};

inline LauncherScene* menuOf(const std::string& language) {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (auto* menu = dynamic_cast<LauncherScene*>(acts->sceneAt(i)); menu && menu->language == language) return menu;
    return nullptr;
}

inline BackgroundScene* backgroundOf(const std::string& language) {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (auto* bg = dynamic_cast<BackgroundScene*>(acts->sceneAt(i)); bg && bg->language == language) return bg;
    return nullptr;
}

inline bool shown(const Scene* scene) { return scene && scene->props.isSet(SCENE_ENABLED | SCENE_VISIBLE); }
inline bool hidden(const Scene* scene) {
    return scene && !scene->props.isSet(SCENE_ENABLED) && !scene->props.isSet(SCENE_VISIBLE);
}

// The topmost scene.
inline Scene* topScene() {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = acts ? acts->sceneCount() : 0; i-- > 0;)
        if (Scene* scene = acts->sceneAt(i)) return scene;
    return nullptr;
}

inline void sendMenuCommand(const std::string& text, int number, int broadcast = 0) {
    ActManager* acts = ActManager::getInstance();
    auto* message = dynamic_cast<SceneMsgSendString*>(acts->messageTypes.createInstance(SCENE_MSG_SEND_STRING));
    if (!message) return;
    message->text = text;
    message->number = number;
    message->broadcast = broadcast;
    acts->postMessage(message);
}

inline void postKey(SDL_Keycode sym, uint16_t modifiers = KMOD_NONE) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = modifiers;
    SDL_PushEvent(&e);
}

// One frame as the main loop runs it, without the frame-rate wait.
inline void frame(TGLAUNCHER_MainLoop& loop) {
    SDL_PumpEvents();
    loop.drawFrame();
    loop.dispatchInput();
    loop.updateLogic(16);
    loop.processActChanges();
}

inline int focusIndex(LauncherScene* menu) {
    return menu && menu->objects ? menu->menuFocus.focusIndex(*menu->objects, menu->drawerOffset()) : -9;
}

}  // namespace launchertest
