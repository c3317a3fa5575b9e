/*
 * Drives the launcher's main loop frame by frame on a private copy of its data and checks which
 * programs it starts, which language it shows and saves, and how it answers clicks, keys and
 * messages. A typical test builds a LauncherTree, then a TGLAUNCHER_MainLoop inside it, posts
 * input or a scene message and runs frames until it is handled. The fixture swaps the process
 * starter for a recorder, so expectations read startedCommands instead of launching programs.
 * Scenes are looked up through the ActManager singleton and the language through the global
 * currentLanguage, so both are read while a loop is alive. The SDL event queue and the launcher's
 * clock outlive a single test, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/data/INIReader.h"
#include "engine/events/EventManager.h"
#include "engine/events/SceneMsg.h"
#include "engine/objects/ButtonObject.h"
#include "engine/objects/MenuButton.h"
#include "engine/scenes/ObjectDrawers.h"
#include "engine/scenes/ActManager.h"
#include "launcher/LanguageConfigFileLoader.h"
#include "launcher/LauncherScenes.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/support/PostMouse.h"
#include "tests/support/LogCapture.h"

namespace {

// Command lines in the order they were requested. It is shared by the whole file, so SetUp empties
// it, and tests empty it again between steps to judge each step alone.
std::vector<std::string> startedCommands;
// Reports STARTED for any command, so the launcher goes on as after a successful start and its
// failure handling stays out of these tests.
platform::StartResult recordStart(const std::string& commandLine) {
    startedCommands.push_back(commandLine);
    platform::StartResult result;
    result.outcome = platform::StartResult::Outcome::STARTED;
    return result;
}

// Borrowed pointers into the ActManager's scenes. A null member means no such scene was found;
// none may be used after its scene is closed or the loop is gone.
struct Scenes {
    LauncherScene* menuHun = nullptr;
    LauncherScene* menuEng = nullptr;
    BackgroundScene* backgroundHun = nullptr;
    BackgroundScene* backgroundEng = nullptr;
};

// Takes a fresh snapshot on each call. Without an ActManager the loop body never runs and all four
// pointers stay null.
Scenes findScenes() {
    Scenes s;
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i) {
        Scene* scene = acts->sceneAt(i);
        // A language other than "ENG" lands in the Hungarian slot, and a later match replaces an
        // earlier one.
        if (auto* menu = dynamic_cast<LauncherScene*>(scene)) (menu->language == "ENG" ? s.menuEng : s.menuHun) = menu;
        if (auto* bg = dynamic_cast<BackgroundScene*>(scene)) (bg->language == "ENG" ? s.backgroundEng : s.backgroundHun) = bg;
    }
    return s;
}

bool shown(const Scene* scene) { return scene && scene->props.isSet(SCENE_ENABLED | SCENE_VISIBLE); }
// Not the opposite of shown(): both flags must be off, and a null scene is neither shown nor
// hidden. A scene that is missing therefore fails either expectation instead of passing as hidden.
bool hidden(const Scene* scene) { return scene && !scene->props.isSet(SCENE_ENABLED) && !scene->props.isSet(SCENE_VISIBLE); }

// Checks all four scenes, so a switch that turns one menu on but leaves the other, or its
// background, visible fails too. Any text but "ENG" is checked as Hungarian.
void expectLanguageShown(const std::string& language) {
    const Scenes s = findScenes();
    const bool eng = language == "ENG";
    EXPECT_TRUE(eng ? shown(s.menuEng) : shown(s.menuHun)) << language;
    EXPECT_TRUE(eng ? hidden(s.menuHun) : hidden(s.menuEng)) << language;
    EXPECT_TRUE(eng ? shown(s.backgroundEng) : shown(s.backgroundHun)) << language;
    EXPECT_TRUE(eng ? hidden(s.backgroundHun) : hidden(s.backgroundEng)) << language;
}

// Needs a living main loop, since the ActManager is used without a null check. The message is only
// queued here; a following frame() lets it take effect. The number tells which menu is meant: 0 is
// the Hungarian one, 1 the English.
void sendMenuCommand(const std::string& text, int number, int broadcast = 0) {
    ActManager* acts = ActManager::getInstance();
    auto* message = dynamic_cast<SceneMsgSendString*>(acts->messageTypes.createInstance(SCENE_MSG_SEND_STRING));
    // A fatal assertion in a helper leaves only the helper, so the calling test runs on without
    // the message.
    ASSERT_NE(message, nullptr);
    message->text = text;
    message->number = number;
    message->broadcast = broadcast;
    acts->postMessage(message);
}

using tgtest::postMouse;

// One frame without the frame-rate wait.
void frame(TGLAUNCHER_MainLoop& loop) {
    SDL_PumpEvents();
    loop.drawFrame();
    loop.dispatchInput();
    loop.updateLogic(16);
}

// Keeps the tests from starting real programs: the recorder is in place before the test body
// builds its loop, and the earlier starter returns even when an assertion ends the body early.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        startedCommands.clear();
        previousStarter_ = platform::setProcessStarter(&recordStart);
    }
    void TearDown() override { platform::setProcessStarter(previousStarter_); }
    platform::ProcessStarter previousStarter_ = nullptr;
};

TEST_F(LauncherTest, StartsInHungarianWithoutALanguageFile) {
    LauncherTree tree("nolang");
    // Declared before the loop, so that what the loop logs while it is constructed is captured as
    // well.
    tgtest::LogCapture capture;
    TGLAUNCHER_MainLoop loop;
    ASSERT_EQ(loop.initStatus(), MAINLOOP_OK) << capture.dump();
    frame(loop);
    EXPECT_EQ(currentLanguage, "HUN");
    expectLanguageShown("HUN");
    // The missing file is logged with the !T! mark, so the counts of errors and warnings below
    // must still be zero.
    EXPECT_TRUE(capture.contains("!T! TGLAUNCHER_MainLoop::loadLanguageConfigFileInfo: Language config file couldn't be found."));
    EXPECT_EQ(capture.countLevel(LOG_ERROR), 0) << capture.dump();
    EXPECT_EQ(capture.countLevel(LOG_WARNING), 0) << capture.dump();
    const Scenes s = findScenes();
    ASSERT_TRUE(s.menuHun && s.menuEng);
    EXPECT_EQ(s.menuHun->menuNumber, 0);
    EXPECT_EQ(s.menuEng->menuNumber, 1);
}

TEST_F(LauncherTest, LanguageFileChoosesTheMenu) {
    struct Case {
        const char* value;
        const char* shownMenu;
    };
    for (const Case c : {Case{"ENG", "ENG"}, Case{"HUN", "HUN"}, Case{"GER", "HUN"}}) {
        // Each round builds the tree before the loop, so the loop is destroyed first, while its
        // folder still exists. The tree then removes the folder, and the next round can reuse the
        // tag.
        LauncherTree tree("lang");
        tree.write("language.config", std::string("[Config]\nlanguage = ") + c.value + "\n");
        TGLAUNCHER_MainLoop loop;
        frame(loop);
        // An unknown value shows Hungarian; the menus' switch message then
        // makes the language Hungarian too, so that is what is saved.
        EXPECT_EQ(currentLanguage, c.shownMenu);
        expectLanguageShown(c.shownMenu);
    }
}

TEST_F(LauncherTest, MenuCommandsStartTheProgramsOfTheirOwnMenuOnly) {
    LauncherTree tree("commands");
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    struct Case {
        const char* text;
        int number;
        const char* expected;  // null: nothing is started
    };
    // The same text starts a different program for each number: MENU1 with 1 runs from
    // EngTavikGame, with 0 from TavikGame. Number 2 belongs to neither menu and MENU9 to no entry,
    // so both must start nothing.
    const Case cases[] = {
        {"MENU1", 1, "cmd /c start EngTavikGame/TavikGame.EXE"},
        {"MENU2", 1, "cmd /c start EngTavikMolvarPelodin/Pelodin.EXE"},
        {"MENU3", 1, "cmd /c start EngTavikMolvar/TavikMolvar.EXE"},
        {"MENU4", 1, "cmd /c start notepad readme_eng.txt"},
        {"MENU1", 0, "cmd /c start TavikGame/TavikGame.EXE"},
        {"MENU2", 0, "cmd /c start TavikMolvarPelodin/Pelodin.EXE"},
        {"MENU3", 0, "cmd /c start TavikMolvar/TavikMolvar.EXE"},
        {"MENU4", 0, "cmd /c start notepad readme.txt"},
        {"MENU1", 2, nullptr},
        {"MENU9", 0, nullptr},
    };
    for (const Case& c : cases) {
        startedCommands.clear();
        sendMenuCommand(c.text, c.number);
        frame(loop);
        if (c.expected) {
            // Comparing the whole list also proves that the other menu did not start its own
            // program for the same message.
            EXPECT_EQ(startedCommands, std::vector<std::string>{c.expected}) << c.text << " " << c.number;
        } else {
            EXPECT_TRUE(startedCommands.empty()) << c.text << " " << c.number;
        }
    }
    // Checked before MENU5 is sent, so that the quit event found afterwards can only come from
    // that command.
    EXPECT_FALSE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));
    sendMenuCommand("MENU5", 1);
    frame(loop);
    EXPECT_TRUE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));
    // The queue outlives this loop; a quit event left in it would be found by a later test.
    SDL_FlushEvent(SDL_QUIT);
}

TEST_F(LauncherTest, ClicksOnTheMenuReachTheButtons) {
    LauncherTree tree("clicks");
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    // The first entry of the menu sits at (290, 195), 380x54.
    postMouse(SDL_MOUSEMOTION, 480, 222);
    // The point is the middle of the entry: 290 + 380/2 = 480 and 195 + 54/2 = 222.
    postMouse(SDL_MOUSEBUTTONDOWN, 480, 222);
    frame(loop);
    // The second frame gives whatever the first one set off a turn to be handled, so a start that
    // came late would still be noticed.
    frame(loop);
    EXPECT_TRUE(startedCommands.empty()) << "a press alone does not click";
    postMouse(SDL_MOUSEBUTTONUP, 480, 222);
    frame(loop);
    frame(loop);
    EXPECT_EQ(startedCommands, std::vector<std::string>{"cmd /c start TavikGame/TavikGame.EXE"});

    // Beside every button nothing happens.
    startedCommands.clear();
    postMouse(SDL_MOUSEBUTTONUP, 100, 100);
    frame(loop);
    frame(loop);
    EXPECT_TRUE(startedCommands.empty());

    // The language switch in the corner, then the same entry in English.
    postMouse(SDL_MOUSEBUTTONUP, 870, 508);
    frame(loop);
    frame(loop);
    EXPECT_EQ(currentLanguage, "ENG");
    expectLanguageShown("ENG");
    // The same point as before, now over the English menu: the command must come from the menu on
    // screen, not from the hidden one lying at the same place.
    postMouse(SDL_MOUSEBUTTONUP, 480, 222);
    frame(loop);
    frame(loop);
    EXPECT_EQ(startedCommands, std::vector<std::string>{"cmd /c start EngTavikGame/TavikGame.EXE"});
}

// Zeroing the event leaves the modifiers empty, so this is a plain key press. SDL copies the event
// into its queue, so the local one may go out of scope.
void postKey(SDL_Keycode sym) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

// Gives -9 when the menu or its object list is missing, which keeps that apart from -1, a menu
// that is there but has nothing focused.
int focusIndex(LauncherScene* menu) {
    return menu && menu->objects ? menu->menuFocus.focusIndex(*menu->objects, menu->drawerOffset()) : -9;
}

// The language switch is the last stop of Tab; choosing it by key shows the
// other menu with its switch focused. Escape clicks the quit entry, and
// quits even where the menu has none.
TEST_F(LauncherTest, KeysSwitchTheLanguageAndEscapeQuits) {
    LauncherTree tree("keys");
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    // Six presses end on index 5, counted from 0: the language switch.
    for (int i = 0; i < 6; ++i) postKey(SDLK_TAB);
    frame(loop);
    Scenes s = findScenes();
    EXPECT_EQ(focusIndex(s.menuHun), 5);
    postKey(SDLK_RETURN);
    frame(loop);
    frame(loop);
    EXPECT_EQ(currentLanguage, "ENG");
    expectLanguageShown("ENG");
    EXPECT_EQ(focusIndex(s.menuEng), 5);
    EXPECT_EQ(focusIndex(s.menuHun), -1) << "the hidden menu has no focus";

    EventManager* events = EventManager::getInstance();
    ObjectBase* quitEntry = s.menuEng->backButton();
    ASSERT_NE(quitEntry, nullptr);
    postKey(SDLK_ESCAPE);
    frame(loop);
    frame(loop);
    EXPECT_TRUE(events->isEventInQueue(SDL_QUIT));
    // The quit entry shows its pressed look: its click animation runs.
    auto* button = dynamic_cast<ButtonObject*>(quitEntry);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentAnimationName(), button->clickAnim);
    EXPECT_TRUE(startedCommands.empty());

    // Without this flush the check after the second Escape would pass on the event of the first.
    SDL_FlushEvent(SDL_QUIT);
    // An entry that is not clickable no longer serves as the quit entry, so the next Escape has to
    // quit without one.
    quitEntry->props.changeProp(CLICKABLE, 0);
    postKey(SDLK_ESCAPE);
    frame(loop);
    EXPECT_TRUE(events->isEventInQueue(SDL_QUIT));
    SDL_FlushEvent(SDL_QUIT);
}

// One message with broadcast 1 must change all four scenes within a frame, and a second one must
// bring them all back.
TEST_F(LauncherTest, SwitchMessagesFlipBothMenusAndBackgrounds) {
    LauncherTree tree("switch");
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    sendMenuCommand("SWITCH_TO_ENG", 0, 1);
    frame(loop);
    EXPECT_EQ(currentLanguage, "ENG");
    expectLanguageShown("ENG");
    sendMenuCommand("SWITCH_TO_HUN", 1, 1);
    frame(loop);
    EXPECT_EQ(currentLanguage, "HUN");
    expectLanguageShown("HUN");
}

// The language file is written where it was read: beside the resources
// folder in use, not beside the program.
TEST_F(LauncherTest, SavesTheLanguageBesideTheData) {
    LauncherTree tree("save");
    const std::string besideProgram = platform::basePath() + "language.config";
    // A file may already lie beside the program, so the test compares before and after instead of
    // expecting none.
    const bool programHadOne = std::filesystem::exists(besideProgram);
    {
        TGLAUNCHER_MainLoop loop;
        frame(loop);
        sendMenuCommand("SWITCH_TO_ENG", 0, 1);
        frame(loop);
        loop.saveLanguageSetting();
    }
    EXPECT_EQ(tree.read("language.config"), "[Config]\nlanguage = ENG\n\n");
    // No temporary file may stay behind once the save is done.
    EXPECT_FALSE(std::filesystem::exists(tree.dir() / "language.config.tmp"));
    EXPECT_EQ(std::filesystem::exists(besideProgram), programHadOne) << "nothing is written beside the program";
}

// Every pointer event puts the pointer where it happens, on both axes: a
// motion, and a press without a motion before it. A menu shown by a
// language switch starts where the pointer last was.
TEST_F(LauncherTest, ThePointerIsWhereTheLastPointerEventLeftIt) {
    LauncherTree tree("pointer");
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    const Scenes s = findScenes();
    const struct {
        uint32_t type;
        int x, y;
        int focus;
    } steps[] = {
        {SDL_MOUSEMOTION, 480, 222, 0},      // the first entry
        {SDL_MOUSEMOTION, 480, 284, 1},      // straight down onto the second
        {SDL_MOUSEMOTION, 100, 100, -1},     // beside every button
        {SDL_MOUSEBUTTONDOWN, 480, 222, 0},  // pressed there without a motion
    };
    // The order matters: the last step presses at (480, 222) while the pointer rests at (100,
    // 100), so the new position can only come from the press itself.
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.type << " at " << step.x << "," << step.y);
        postMouse(step.type, step.x, step.y);
        frame(loop);
        EXPECT_EQ(s.menuHun->pointerX, step.x);
        EXPECT_EQ(s.menuHun->pointerY, step.y);
        EXPECT_EQ(focusIndex(s.menuHun), step.focus);
    }
    EXPECT_TRUE(startedCommands.empty()) << "a press alone does not click";
    // Only the Hungarian menu is on screen for this motion. No pointer event follows the switch,
    // so the English menu must take over (470, 290) by itself.
    postMouse(SDL_MOUSEMOTION, 470, 290);
    frame(loop);
    sendMenuCommand("SWITCH_TO_ENG", 0, 1);
    frame(loop);
    EXPECT_EQ(s.menuEng->pointerX, 470);
    EXPECT_EQ(s.menuEng->pointerY, 290);
}

// A close-scene message reaches the menu first and removes the scene it
// names, as a window scene's does.
TEST_F(LauncherTest, ACloseSceneMessageRemovesTheSceneItNames) {
    LauncherTree tree("close");
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    const Scenes before = findScenes();
    ASSERT_NE(before.backgroundEng, nullptr);
    auto* close = new SceneMsgCloseScene();
    // The message is built directly instead of through messageTypes, so its id is set by hand.
    close->id = SCENE_MSG_CLOSE_SCENE;
    close->sceneId = before.backgroundEng->sceneId;
    ActManager::getInstance()->postMessage(close);
    frame(loop);
    // Looked up again, because the earlier snapshot still holds the pointer to the removed scene.
    const Scenes after = findScenes();
    EXPECT_EQ(after.backgroundEng, nullptr);
    EXPECT_NE(after.backgroundHun, nullptr);
    EXPECT_NE(after.menuHun, nullptr);
}

// Escape and controller B click this menu's own quit entry: a quit entry of
// the other menu's number, listed first, is not it.
TEST(LauncherBackButton, IsTheQuitEntryOfItsOwnMenuNumber) {
    LauncherScene scene;
    scene.setDrawer(std::make_unique<ObjectDrawerNormal>());
    scene.menuNumber = 1;
    // Builds a complete quit entry, clickable and sending MENU5, so that the two buttons differ in
    // nothing but the menu number.
    auto quitEntry = [](int number) {
        auto* button = new MenuButton();
        button->props.changeProp(CLICKABLE, 1);
        auto message = std::make_unique<SceneMsgSendString>();
        message->id = SCENE_MSG_SEND_STRING;
        message->text = "MENU5";
        message->number = number;
        button->sceneMessage = std::move(message);
        return button;
    };
    MenuButton* foreign = quitEntry(0);
    MenuButton* own = quitEntry(1);
    // The foreign entry goes first: a search that ignored the number would stop at it and return
    // the wrong button.
    scene.objects->push_back(foreign);
    scene.objects->push_back(own);
    EXPECT_EQ(scene.backButton(), own);
}

uint64_t fakeNowMs = 0;
uint64_t fakeClock() { return fakeNowMs; }

// A double click (or any second start within a second) starts an entry's
// program once; other entries, and the same one a second later, start.
TEST_F(LauncherTest, AnEntryStartsOncePerDoubleClick) {
    LauncherTree tree("double");
    // Set through the class, not through one scene, so it already holds for the menus the loop is
    // about to create.
    LauncherScene::setClock(&fakeClock);
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    struct Step {
        uint64_t atMs;
        const char* text;
        bool starts;
    };
    // MENU1 starts at 5000 and is refused at 5999, 999 ms later, but starts at 6000, so exactly
    // 1000 ms is enough. The refused tries in between do not prolong the wait. MENU2 starts at
    // 5400, only 400 ms after MENU1, because each entry is timed on its own.
    const Step steps[] = {
        {5000, "MENU1", true},  {5000, "MENU1", false}, {5300, "MENU1", false}, {5400, "MENU2", true},
        {5999, "MENU1", false}, {6000, "MENU1", true},  {6500, "MENU2", true},  {6600, "MENU1", false},
    };
    for (const Step& step : steps) {
        fakeNowMs = step.atMs;
        startedCommands.clear();
        sendMenuCommand(step.text, 0);
        frame(loop);
        EXPECT_EQ(startedCommands.size(), step.starts ? 1u : 0u) << step.text << " at " << step.atMs;
    }
    // The fake clock must not stay behind for tests that run later in the same process.
    LauncherScene::setClock(nullptr);
}

// Without the English menu's scene file the switch to English is refused
// (with a warning) and a saved English is not applied at start: the
// Hungarian menu stays, and Hungarian is what is saved.
TEST_F(LauncherTest, ALanguageWhoseMenuDidNotLoadIsNotUsed) {
    for (const char* saved : {"HUN", "ENG"}) {
        SCOPED_TRACE(saved);
        LauncherTree tree(std::string("nomenu") + saved);
        // Removed before the loop is built, so the English menu is missing from the start while
        // its background still loads.
        std::filesystem::remove(tree.dir() / "resources/launcher/menu_eng.scene");
        tree.write("language.config", std::string("[Config]\nlanguage = ") + saved + "\n");
        // Lives outside the inner block, so it also catches what the loop logs while it is
        // destroyed.
        tgtest::LogCapture capture;
        {
            TGLAUNCHER_MainLoop loop;
            frame(loop);
            sendMenuCommand("SWITCH_TO_ENG", 0, 1);
            frame(loop);
            frame(loop);
            EXPECT_EQ(currentLanguage, "HUN");
            const Scenes s = findScenes();
            EXPECT_EQ(s.menuEng, nullptr);
            EXPECT_TRUE(shown(s.menuHun));
            EXPECT_TRUE(shown(s.backgroundHun));
            EXPECT_TRUE(hidden(s.backgroundEng));
            loop.saveLanguageSetting();
        }
        // Exactly one in both rounds: it comes from the switch message, and a saved ENG that is
        // passed over at start must not add a second.
        EXPECT_EQ(capture.count("!W! LauncherScene::handleSceneMessage: The ENG menu is missing, did not load whole or "
                                "offers no way on; the language stays HUN."),
                  1)
            << capture.dump();
        // The scene that did not load is told; the start in Hungarian
        // follows from it.
        EXPECT_EQ(capture.count("TGLAUNCHER_MainLoop::applyLanguage"), 0) << capture.dump();
        // In the ENG round this shows that the saved choice is overwritten by the language really
        // in use.
        EXPECT_EQ(tree.read("language.config"), "[Config]\nlanguage = HUN\n\n");
    }
}

TEST(LanguageConfigFileLoader, ReadsTheLanguageOrSaysWhatIsMissing) {
    struct Case {
        const char* text;  // null: no file
        ReturnCode result;
        const char* language;
    };
    // The loader does not judge the value: FRA is read as it stands, and falling back to Hungarian
    // is left to the launcher. A missing section gives 12, a missing key 11 and a missing file 6,
    // each leaving the language at HUN.
    for (const Case c : {Case{"[Config]\nlanguage = ENG\n", 0, "ENG"}, Case{"[Config]\nlanguage = FRA\n", 0, "FRA"},
                         Case{"[Other]\nlanguage = ENG\n", 12, "HUN"}, Case{"[Config]\nlang = ENG\n", 11, "HUN"},
                         Case{nullptr, 6, "HUN"}}) {
        LauncherTree tree("loader");
        if (c.text) tree.write("language.config", c.text);
        LanguageConfigFileLoader loader;
        // The path counts from the resources folder, so "../" reaches the file that the tree wrote
        // beside it.
        EXPECT_EQ(loader.processFile("../language.config"), c.result) << (c.text ? c.text : "(no file)");
        EXPECT_EQ(loader.language, c.language);
    }
}

}  // namespace
