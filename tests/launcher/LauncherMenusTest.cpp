// The launcher's menus as data: a language added by data alone, programs
// named by the data, which menus may be shown, and how a start looks
// (the saved menu alone from the first frame, the focus alike in every
// language).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventManager.h"
#include "engine/objects/ButtonObject.h"
#include "tests/launcher/LauncherDriving.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PostMouse.h"

namespace {

using namespace launchertest;

// Replaces `from` by `to` in a file of the tree (the text must be there).
void edit(const LauncherTree& tree, const std::string& file, const std::string& from, const std::string& to) {
    std::string text = tree.read(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    tree.write(file, text);
}

// Every "from" in the text replaced.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

// A German menu and picture layer, made of data only: the English scene
// files with the language code "DEU", menu number 2, a program of its own
// for the first entry and a fourth game.
void addGerman(const LauncherTree& tree) {
    std::string menu = tree.read("resources/launcher/menu_eng.scene");
    menu = replaceAll(menu, "language = ENG", "language = DEU\nmenuNumber = 2");
    menu = replaceAll(menu, ", 1\n", ", 2\n");
    menu = replaceAll(menu, "sceneMessageData = MENU1, 2\n", "sceneMessageData = MENU1, 2\nprogram = DeuTavikGame/TavikGame.EXE\n");
    menu += "\n[game4]\nobjectName = menuButton\nlabelObject = labelGame1\nsceneMessageType = SendString\n"
            "sceneMessageData = MENU6, 2\nprogram = Spiel4/Spiel4.EXE\nposition = 20, 20\n";
    tree.write("resources/launcher/menu_deu.scene", menu);
    tree.write("resources/launcher/background_deu.scene",
               replaceAll(tree.read("resources/launcher/background_eng.scene"), "language = ENG", "language = DEU"));
    std::string act = tree.read("resources/launcher/launcher.act");
    act = replaceAll(act, "menuHun,menuEng", "menuHun,menuEng,backgroundDeu,menuDeu");
    act += "\n[backgroundDeu]\nsceneType = BackgroundScene\nfilename = launcher/background_deu.scene\n"
           "\n[menuDeu]\nsceneType = LauncherScene\nfilename = launcher/menu_deu.scene\n";
    tree.write("resources/launcher/launcher.act", act);
}

void expectOnlyShown(const std::string& language, const std::vector<std::string>& all) {
    for (const std::string& other : all) {
        SCOPED_TRACE(other);
        if (other == language) {
            EXPECT_TRUE(shown(menuOf(other)));
            EXPECT_TRUE(shown(backgroundOf(other)));
        } else {
            EXPECT_TRUE(hidden(menuOf(other)));
            EXPECT_TRUE(hidden(backgroundOf(other)));
        }
    }
}

TEST(LauncherMenus, AGermanMenuMadeOfDataAloneShowsAndStartsItsPrograms) {
    LauncherTree tree("deu");
    addGerman(tree);
    tree.write("language.config", "[Config]\nlanguage = DEU\n");
    RecordedStarts starts;
    tgtest::LogCapture capture;
    TGLAUNCHER_MainLoop loop;
    ASSERT_EQ(loop.initStatus(), MAINLOOP_OK) << capture.dump();
    frame(loop);
    EXPECT_EQ(currentLanguage, "DEU");
    expectOnlyShown("DEU", {"HUN", "ENG", "DEU"});
    ASSERT_NE(menuOf("DEU"), nullptr);
    EXPECT_EQ(menuOf("DEU")->menuNumber, 2);
    EXPECT_EQ(capture.countLevel(LOG_ERROR), 0) << capture.dump();
    EXPECT_EQ(capture.countLevel(LOG_WARNING), 0) << capture.dump();

    struct Case {
        const char* command;
        int number;
        const char* started;  // null: nothing
    };
    for (const Case& c : {Case{"MENU1", 2, "cmd /c start DeuTavikGame/TavikGame.EXE"},
                          Case{"MENU2", 2, "cmd /c start EngTavikMolvarPelodin/Pelodin.EXE"},  // the built-in one
                          Case{"MENU6", 2, "cmd /c start Spiel4/Spiel4.EXE"}, Case{"MENU6", 0, nullptr},
                          Case{"MENU1", 0, "cmd /c start TavikGame/TavikGame.EXE"}}) {
        starts.clear();
        sendMenuCommand(c.command, c.number);
        frame(loop);
        EXPECT_EQ(starts.commands(), c.started ? std::vector<std::string>{c.started} : std::vector<std::string>{})
            << c.command << " " << c.number;
    }

    // The other languages' switches lead there and back.
    sendMenuCommand("SWITCH_TO_ENG", 2, 1);
    frame(loop);
    expectOnlyShown("ENG", {"HUN", "ENG", "DEU"});
    sendMenuCommand("SWITCH_TO_DEU", 1, 1);
    frame(loop);
    EXPECT_EQ(currentLanguage, "DEU");
    expectOnlyShown("DEU", {"HUN", "ENG", "DEU"});
}

// A third language without a number of its own shares Hungarian's: the data
// check and the log say so at its menu.
TEST(LauncherMenus, MenusThatShareANumberAreTold) {
    LauncherTree tree("deunumber");
    addGerman(tree);
    std::string menu = tree.read("resources/launcher/menu_deu.scene");
    menu.replace(menu.find("menuNumber = 2\n"), 15, "");
    tree.write("resources/launcher/menu_deu.scene", menu);
    tree.write("language.config", "[Config]\nlanguage = DEU\n");
    tgtest::LogCapture capture;
    TGLAUNCHER_MainLoop loop;
    EXPECT_EQ(capture.count("!W! LauncherScene::load: The HUN and DEU menus share the menu number 0: an entry of one starts "
                            "the other's program; give each menu a menuNumber of its own"),
              1)
        << capture.dump();
}

// A program named where no menu command is sent is a mistake the data check
// sees, and the entry keeps working.
TEST(LauncherMenus, AProgramBesideAQuitEntryIsIgnoredAndSaidSo) {
    LauncherTree tree("quitprogram");
    edit(tree, "resources/launcher/menu_hun.scene", "sceneMessageData = MENU5, 0\n",
         "sceneMessageData = MENU5, 0\nprogram = Nothing/Nothing.EXE\n");
    RecordedStarts starts;
    tgtest::LogCapture capture;
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    EXPECT_EQ(capture.count("!E! LauncherScene::load: A program needs an entry that sends a menu command other than MENU5 "
                            "or a language switch; the program is ignored: Nothing/Nothing.EXE"),
              1)
        << capture.dump();
    sendMenuCommand("MENU5", 0);
    frame(loop);
    EXPECT_TRUE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));
    EXPECT_TRUE(starts.commands().empty());
    SDL_FlushEvent(SDL_QUIT);
}

// Which English menus may be shown: one that loaded whole and offers a way
// on (quit, or another language). Any other is neither switched to nor
// taken from the language file, and Hungarian stays what is saved.
TEST(LauncherMenus, OnlyAMenuThatLoadedWholeAndOffersAWayOnIsShown) {
    struct Case {
        const char* what;
        // The English menu's scene file from the bundled one.
        std::string (*change)(const std::string& text);
        bool usable;
    };
    const Case cases[] = {
        {"bundled", [](const std::string& t) { return t; }, true},
        {"cut in half", [](const std::string& t) { return t.substr(0, t.size() / 2); }, false},
        {"a placement that fails",
         [](const std::string& t) { return replaceAll(t, "objectName = titleEng", "objectName = titleEnglish"); }, false},
        {"no quit entry, but the language switch",
         [](const std::string& t) { return replaceAll(t, "sceneMessageData = MENU5, 1", "sceneMessageData = MENU9, 1"); },
         true},
        {"neither quit nor switch",
         [](const std::string& t) {
             return replaceAll(replaceAll(t, "sceneMessageData = MENU5, 1", "sceneMessageData = MENU9, 1"),
                               "objectName = switchToHungarian", "objectName = menuButton\nlabelObject = labelQuitEng\n"
                                                                 "sceneMessageType = SendString\nsceneMessageData = MENU8, 1");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* saved : {"ENG", "HUN"}) {
            SCOPED_TRACE(saved);
            LauncherTree tree("usable");
            tree.write("resources/launcher/menu_eng.scene", c.change(tree.read("resources/launcher/menu_eng.scene")));
            tree.write("language.config", std::string("[Config]\nlanguage = ") + saved + "\n");
            TGLAUNCHER_MainLoop loop;
            frame(loop);
            const bool english = c.usable && std::string(saved) == "ENG";
            EXPECT_EQ(currentLanguage, english ? "ENG" : "HUN");
            // The Hungarian menu's switch.
            sendMenuCommand("SWITCH_TO_ENG", 0, 1);
            frame(loop);
            EXPECT_EQ(currentLanguage, c.usable ? "ENG" : "HUN");
            EXPECT_EQ(shown(menuOf("HUN")), !c.usable);
            EXPECT_TRUE(loop.hasUsableMenu());
        }
    }
}

// The switch to the saved language reaches every scene while the launcher
// starts: the first frame drawn shows that menu alone, and the input
// waiting then (a pointer resting on the window) meets it.
TEST(LauncherMenus, TheSavedMenuIsShownBeforeTheFirstFrame) {
    for (const char* saved : {"ENG", "HUN"}) {
        SCOPED_TRACE(saved);
        LauncherTree tree("firstframe");
        tree.write("language.config", std::string("[Config]\nlanguage = ") + saved + "\n");
        TGLAUNCHER_MainLoop loop;
        EXPECT_EQ(currentLanguage, saved);
        expectOnlyShown(saved, {"HUN", "ENG"});
    }
}

// Keys meet the same focus in every language: nothing focused until the
// first key (Up, Left and Shift+Tab then take the language switch, the
// last stop), and a pointer resting on an entry at start focuses that
// entry. In an English start that pointer used to reach the Hungarian menu,
// still shown then, and the English one kept a focus nobody saw.
TEST(LauncherMenus, FocusStartsAlikeInEveryLanguage) {
    struct Key {
        SDL_Keycode sym;
        uint16_t modifiers;
    };
    struct Case {
        bool pointerOnSecondEntry;
        Key key;
        int focused;
    };
    const Case cases[] = {
        {false, {SDLK_UP, KMOD_NONE}, 5},        {false, {SDLK_LEFT, KMOD_NONE}, 5},
        {false, {SDLK_TAB, KMOD_LSHIFT}, 5},     {false, {SDLK_DOWN, KMOD_NONE}, 0},
        {true, {SDLK_UP, KMOD_NONE}, 0},         {true, {SDLK_DOWN, KMOD_NONE}, 2},
    };
    for (const char* saved : {"HUN", "ENG"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(saved) + " key " + std::to_string(c.key.sym) + (c.pointerOnSecondEntry ? " pointer" : ""));
            LauncherTree tree("focus");
            tree.write("language.config", std::string("[Config]\nlanguage = ") + saved + "\n");
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            TGLAUNCHER_MainLoop loop;
            // The second entry sits at (290, 257), 380 x 54.
            if (c.pointerOnSecondEntry) tgtest::postMouse(SDL_MOUSEMOTION, 480, 284);
            postKey(c.key.sym, c.key.modifiers);
            frame(loop);
            EXPECT_EQ(focusIndex(menuOf(saved)), c.focused);
        }
    }
}

// A mouse button held on an entry shows the pressed look; off the entry it
// rests, back on it it is pressed again, and the release clicks with the
// hover look.
TEST(LauncherMenus, AHeldEntryLooksPressed) {
    LauncherTree tree("pressed");
    RecordedStarts starts;
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    LauncherScene* menu = menuOf("HUN");
    ASSERT_NE(menu, nullptr);
    ButtonObject* entry = nullptr;
    for (ObjectBase* object : *menu->objects)
        if (auto* button = dynamic_cast<ButtonObject*>(object); button && !entry) entry = button;
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->pressedAnim, "menuButtonDown");
    struct Step {
        uint32_t type;
        int x, y;
        const char* look;
        size_t starts;
    };
    // The first entry sits at (290, 195), 380 x 54.
    const Step steps[] = {
        {SDL_MOUSEMOTION, 480, 222, "menuButtonOver", 0}, {SDL_MOUSEBUTTONDOWN, 480, 222, "menuButtonDown", 0},
        {SDL_MOUSEMOTION, 480, 226, "menuButtonDown", 0}, {SDL_MOUSEMOTION, 100, 100, "menuButtonIdle", 0},
        {SDL_MOUSEMOTION, 480, 222, "menuButtonDown", 0}, {SDL_MOUSEBUTTONUP, 480, 222, "menuButtonOver", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.type) + " at " + std::to_string(step.x) + ", " + std::to_string(step.y));
        tgtest::postMouse(step.type, step.x, step.y);
        frame(loop);
        frame(loop);
        EXPECT_EQ(entry->currentAnimationName(), step.look);
        EXPECT_EQ(starts.commands().size(), step.starts);
    }
}

}  // namespace
