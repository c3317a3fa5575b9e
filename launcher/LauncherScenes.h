#pragma once
// The launcher's two scene kinds. Each names its language in its scene file
// ("language" in "Config": "HUN", "ENG" or any other code); only the scenes
// of the current language are enabled and visible.
//   LauncherScene: a menu; its buttons send "SendString" messages with a
//     menu command and the menu's number; the scene starts the program of
//     the command, opens the readme, quits ("MENU5") or switches the
//     language ("SWITCH_TO_<code>"). Keys and game controllers work it as in
//     every window scene; Escape does what the quit entry does, and the menu
//     shown by a language switch keeps the focus where it was in the other
//     one. A program that cannot be started is told in the failure dialog
//     of the menu's language.
//   BackgroundScene: a picture layer that only shows or hides itself.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/scenes/ObjectScene.h"
#include "engine/scenes/WindowScene.h"

class SceneMsg;

// The command line that starts a program of the menu.
std::string launcherCommandLine(const std::string& program);

class LauncherScene : public WindowScene {
public:
    ~LauncherScene() override;
    // The object scene, then from "Config": "language" (required) and
    // "menuNumber" (0 for HUN, 1 for ENG, else 0 unless given); from each
    // placement, "program": what its command ("sceneMessageData") starts,
    // in place of the built-in one.
    ReturnCode load(const std::string& fileName) override;
    int handleSceneMessage(SceneMsg& message) override;
    bool takesSceneMessage(const SceneMsg& message) const override;
    int handleEvent(const SDL_Event& event) override;
    int handleMenuAction(MenuAction action, const SDL_Event& event) override;
    // The quit entry ("MENU5" of this menu), else what a window scene uses.
    ObjectBase* backButton() override;

    // Loaded whole (every placement placed), with a way to quit or to
    // switch to another language: only such a menu is ever shown.
    bool usable() const { return usable_; }
    // Every placement placed (each one that was not is told where it fails).
    bool loadedWhole() const { return loadedWhole_; }

    int32_t pointerX = 0;
    int32_t pointerY = 0;
    // Menu command -> what "cmd /c start" is given for it.
    std::map<std::string, std::string> programs;
    std::string language;
    int32_t menuNumber = 0;
    // Where the menu's number is written (or its language, where it is not).
    DataPlace numberPlace;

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
    // What handleSceneMessage does with a message: one rule for doing it
    // and for telling whether it would.
    enum class Reply { None, CloseScene, Quit, StartProgram, SwitchLanguage };
    Reply replyTo(const SceneMsg& message) const;
    void startProgram(const std::string& command);
    // Shows the failure dialog of the menu's language over the menu, or a
    // message box where there is none.
    void tellFailedStart(const platform::StartResult& result) const;
    void quit() const;
    // Notes the focus for the menu a language switch shows next.
    void rememberFocus();
    bool offersAWayOn() const;

    // When each command last started a program.
    std::map<std::string, uint64_t> lastStartMs_;
    bool usable_ = false;
    bool loadedWhole_ = false;
};

// True when a usable menu of the language is among the scenes that loaded.
bool menuUsableFor(const std::string& language);
// The languages the player can come to: Hungarian, the one in use (the
// language file's), and every one a menu's button switches to.
std::set<std::string> reachableLanguages();
// Two menus of different languages with one number take each other's
// commands: each such pair is told, at the second menu's number.
void warnOfSharedMenuNumbers();

class BackgroundScene : public ObjectScene {
public:
    ~BackgroundScene() override;
    ReturnCode load(const std::string& fileName) override;
    int handleSceneMessage(SceneMsg& message) override;
    bool takesSceneMessage(const SceneMsg& message) const override;

    std::string language;
};

// "SWITCH_TO_<code>" -> the code ("HUN", "ENG", "DEU", ...); anything else
// empty.
std::string languageOfSwitchCommand(const std::string& command);
