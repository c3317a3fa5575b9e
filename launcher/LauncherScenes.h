#pragma once
// The launcher's two scene kinds. Each names its language in its scene file
// ("language" in "Config"); only the scenes of the current language are
// enabled and visible.
//   LauncherScene: a menu; its buttons send "SendString" messages with a
//     menu command and the menu's number; the scene starts a game, opens the
//     readme, quits or switches the language. Keys and game controllers
//     work it as in every window scene; Escape does what the quit entry
//     does, and the menu shown by a language switch keeps the focus where
//     it was in the other one.
//   BackgroundScene: a picture layer that only shows or hides itself.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/scenes/ObjectScene.h"
#include "engine/scenes/WindowScene.h"

class SceneMsg;

// The command line that starts a program of the menu.
std::string launcherCommandLine(const std::string& program);

class LauncherScene : public WindowScene {
public:
    ~LauncherScene() override;
    ReturnCode load(const std::string& fileName) override;
    int handleSceneMessage(SceneMsg& message) override;
    int handleEvent(const SDL_Event& event) override;
    int handleMenuAction(MenuAction action, const SDL_Event& event) override;
    // The quit entry ("MENU5" of this menu), else what a window scene uses.
    ObjectBase* backButton() override;

    int32_t pointerX = 0;
    int32_t pointerY = 0;
    std::vector<std::string> programs;
    std::string language;
    int32_t menuNumber = 0;

    // The clock that spaces out starts of one entry, in milliseconds
    // (SDL's ticks unless a test sets another; null restores them).
    using Clock = uint64_t (*)();
    static void setClock(Clock clock);
    // A start of the same entry within this time of its last one is a
    // second click of a double click and is ignored.
    static constexpr uint64_t kRestartGuardMs = 1000;

    // What the menu on screen shows of the user's input: the focus (its
    // place in reading order, -1 for none) and the pointer.
    struct ShownState {
        int focus = -1;
        int32_t pointer[2] = {-1, -1};
    };
    static ShownState shownState();
    // After the data was loaded again: the menu on screen takes them back.
    static void resume(const ShownState& state);

private:
    void startProgram(size_t index);
    void quit() const;
    // Notes the focus for the menu a language switch shows next.
    void rememberFocus();

    // When each entry last started a program; 0: never.
    std::vector<uint64_t> lastStartMs_;
};

// True when a menu of the language is among the scenes that loaded.
bool menuLoadedFor(const std::string& language);

class BackgroundScene : public ObjectScene {
public:
    ~BackgroundScene() override;
    ReturnCode load(const std::string& fileName) override;
    int handleSceneMessage(SceneMsg& message) override;

    std::string language;
};

// "SWITCH_TO_HUN" -> "HUN", "SWITCH_TO_ENG" -> "ENG", anything else empty.
std::string languageOfSwitchCommand(const std::string& command);
