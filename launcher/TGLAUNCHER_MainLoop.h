#pragma once
// The launcher application's main loop: the engine start-up plus the
// launcher's own steps, the frame loop, and the language saved at exit.
#include <string>

#include "engine/core/DataPlace.h"
#include "engine/mainloop/MainLoop.h"
#include "launcher/LauncherScenes.h"

// The language code ("HUN", "ENG", or any other a menu names); decides
// which menu is shown.
extern std::string currentLanguage;

// Adds the launcher's own keys to the engine's key registry (DataKeys.h).
void registerLauncherDataKeys();

class TGLAUNCHER_MainLoop : public MainLoop {
public:
    TGLAUNCHER_MainLoop();
    ~TGLAUNCHER_MainLoop() override;

    void customCycleStep() override {}

    // The frame loop; returns 0 when a quit event is waiting.
    int run();

    int initStatus() const { return initStatus_; }

    // The language file as the reader names it (below "resources/"): it
    // sits beside the resources folder that holds the data in use, and is
    // read from and written to there.
    static const char* languageFileName() { return "../language.config"; }

    void loadLanguageConfigFileInfo();
    // Shows the saved language's menu at once (every scene hears the switch
    // before the first frame); a language without a usable menu gives way
    // to Hungarian, English or the first menu that can be shown.
    void applyLanguage();
    void saveLanguageSetting();
    // The choice is saved with the language.
    void screenModeChanged(bool fullscreen) override;

    // A menu that loaded whole and offers a way on is among the scenes.
    bool hasUsableMenu() const;
    // The language applyLanguage shows; empty when no menu can be shown.
    std::string startingLanguage() const;

protected:
    // "LauncherScene" and "BackgroundScene".
    void registerAppSceneTypes() override;
    // The language in use (not the saved one), and the focus and pointer
    // the menu on screen had.
    void dataReloading() override;
    void dataReloaded() override;

private:
    // Why the language's menu cannot be shown was already told: an error of
    // the data was logged while it loaded, or a placement of it failed.
    bool menuFaultWasTold(const std::string& language) const;

    std::string languageFileToRead_ = languageFileName();
    std::string languageFileToWrite_;
    int initStatus_ = 0;
    LauncherScene::ShownState menuBeforeReload_;
    // Where the language file named the language (for its warning).
    DataPlace languagePlace_;
    // The screen the file names or the player chose (1 full, 0 window);
    // -1: neither, and none is saved.
    int savedFullscreen_ = -1;
    uint64_t errorLinesAtStart_ = 0;
};
