// A program of the menu that does not start is told in the menu's failure
// dialog, which every way of closing closes, and which holds the menu
// below still while it is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventManager.h"
#include "engine/objects/BasicObject.h"
#include "launcher/StartFailureDialog.h"
#include "tests/launcher/LauncherDriving.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PostMouse.h"

namespace {

using namespace launchertest;
using Outcome = platform::StartResult::Outcome;

std::vector<std::string> shownMessages;
bool recordMessage(const std::string& title, const std::string& text) {
    shownMessages.push_back(title + "|" + text);
    return true;
}

class MessagesSeen {
public:
    MessagesSeen() {
        shownMessages.clear();
        previous_ = platform::setMessageShower(&recordMessage);
    }
    ~MessagesSeen() { platform::setMessageShower(previous_); }

private:
    platform::MessageShower previous_ = nullptr;
};

uint64_t fakeNowMs = 0;
uint64_t fakeClock() { return fakeNowMs; }

// The dialog shown now, or null.
StartFailureDialog* openDialog() {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (auto* dialog = dynamic_cast<StartFailureDialog*>(acts->sceneAt(i)); dialog && dialog->shown()) return dialog;
    return nullptr;
}

void pushPad(uint8_t button) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    SDL_PushEvent(&e);
}

// The dialog's close button sits at (405, 306), 150 x 40.
void clickClose() {
    tgtest::postMouse(SDL_MOUSEMOTION, 480, 326);
    tgtest::postMouse(SDL_MOUSEBUTTONDOWN, 480, 326);
    tgtest::postMouse(SDL_MOUSEBUTTONUP, 480, 326);
}

TEST(StartFailureDialog, TellsAFailedStartUntilClosedAnyWay) {
    struct Close {
        const char* how;
        void (*act)();
    };
    const Close closes[] = {
        {"Escape", [] { postKey(SDLK_ESCAPE); }},
        {"Return", [] { postKey(SDLK_RETURN); }},
        // The pointer moving off the button takes its focus.
        {"Return after the pointer left",
         [] {
             tgtest::postMouse(SDL_MOUSEMOTION, 20, 20);
             postKey(SDLK_RETURN);
         }},
        {"a click on its button", &clickClose},
        {"controller B", [] { pushPad(SDL_CONTROLLER_BUTTON_B); }},
        {"controller A", [] { pushPad(SDL_CONTROLLER_BUTTON_A); }},
    };
    LauncherScene::setClock(&fakeClock);
    for (const char* language : {"HUN", "ENG"}) {
        LauncherTree tree(std::string("failure") + language);
        tree.write("language.config", std::string("[Config]\nlanguage = ") + language + "\n");
        RecordedStarts starts;
        MessagesSeen messages;
        tgtest::LogCapture capture;
        TGLAUNCHER_MainLoop loop;
        frame(loop);
        const int number = std::string(language) == "HUN" ? 0 : 1;
        for (const Close& close : closes) {
            SCOPED_TRACE(std::string(language) + ", " + close.how);
            // Each start a while after the last, not a double click.
            fakeNowMs += 5000;
            starts.answer(Outcome::NOT_FOUND, "TavikGame/TavikGame.EXE");
            sendMenuCommand("MENU1", number);
            frame(loop);
            frame(loop);
            StartFailureDialog* dialog = openDialog();
            ASSERT_NE(dialog, nullptr) << capture.dump();
            EXPECT_EQ(dialog->language, language);
            // Its own frame, title and button, and the text that names the
            // missing program.
            ASSERT_NE(dialog->objects, nullptr);
            EXPECT_NE(dynamic_cast<BasicObject*>(dialog->objects->back()), nullptr);
            EXPECT_EQ(dialog->objects->size(), 13u);

            // The menu below waits: a click on its first entry starts
            // nothing, and Escape closes the dialog, not the launcher.
            starts.clear();
            tgtest::postMouse(SDL_MOUSEBUTTONUP, 480, 222);
            frame(loop);
            EXPECT_TRUE(starts.commands().empty());
            EXPECT_NE(openDialog(), nullptr);

            close.act();
            frame(loop);
            frame(loop);
            EXPECT_EQ(openDialog(), nullptr);
            EXPECT_TRUE(shown(menuOf(language)));
            EXPECT_FALSE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));
            EXPECT_EQ(currentLanguage, language);
        }
        EXPECT_TRUE(shownMessages.empty());
        EXPECT_EQ(capture.countLevel(LOG_WARNING), 0) << capture.dump();
    }
    LauncherScene::setClock(nullptr);
}

// Two failures in one frame give one dialog; a start that works gives none.
TEST(StartFailureDialog, OneAtATimeAndOnlyForFailures) {
    LauncherTree tree("failureonce");
    RecordedStarts starts;
    MessagesSeen messages;
    TGLAUNCHER_MainLoop loop;
    frame(loop);
    sendMenuCommand("MENU1", 0);
    frame(loop);
    EXPECT_EQ(openDialog(), nullptr);

    starts.answer(Outcome::NO_OPENER, "readme.txt");
    sendMenuCommand("MENU4", 0);
    sendMenuCommand("MENU2", 0);
    frame(loop);
    frame(loop);
    ASSERT_NE(openDialog(), nullptr);
    ActManager* acts = ActManager::getInstance();
    int dialogs = 0;
    for (size_t i = 0; i < acts->sceneCount(); ++i)
        if (auto* dialog = dynamic_cast<StartFailureDialog*>(acts->sceneAt(i)); dialog && dialog->shown()) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(shownMessages.empty());
}

// A menu without a dialog of its language (none in the act, or one that
// did not load) tells the failure in a message box, in its language.
TEST(StartFailureDialog, WithoutADialogAMessageBoxTellsIt) {
    struct Case {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
    };
    for (const Case& c :
         {Case{"no dialog in the act", "resources/launcher/launcher.act", "menuEng,failureHun,", "menuEng,"},
          Case{"a dialog that does not load", "resources/launcher/launcher.act", "launcher/failure_hun.scene", "launcher/missing.scene"},
          Case{"a dialog of another language", "resources/launcher/failure_hun.scene", "language = HUN", "language = DEU"}}) {
        SCOPED_TRACE(c.what);
        LauncherTree tree("failurebox");
        std::string text = tree.read(c.file);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        tree.write(c.file, text.replace(at, std::string(c.from).size(), c.to));
        RecordedStarts starts;
        MessagesSeen messages;
        TGLAUNCHER_MainLoop loop;
        frame(loop);
        starts.answer(Outcome::NOT_FOUND, "TavikGame/TavikGame.EXE");
        sendMenuCommand("MENU1", 0);
        frame(loop);
        frame(loop);
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_EQ(shownMessages,
                  std::vector<std::string>{"tg-launcher|A program nem indítható, mert nem található:\nTavikGame/TavikGame.EXE"});
    }
}

TEST(StartFailureDialog, TheTargetTakesThePlaceOfItsMark) {
    EXPECT_EQ(failureText("Not found: %s", "a/b.EXE"), "Not found: a/b.EXE");
    EXPECT_EQ(failureText("%s is missing (%s)", "x"), "x is missing (%s)");
    EXPECT_EQ(failureText("No mark", "x"), "No mark");
}

}  // namespace
