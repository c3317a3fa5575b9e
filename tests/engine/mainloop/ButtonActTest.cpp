// Menu buttons in window scenes, from data files through the real event
// queue: a press alone does nothing, a release over the pressed button
// clicks it; a CHANGE_ACT button loads an act on top, a close button removes
// its own scene, a QUIT button leaves the loop's quit event waiting.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/events/EventManager.h"
#include "engine/mainloop/MainLoop.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/WindowScene.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

class TestLoop final : public MainLoop {
public:
    void customCycleStep() override {}
};

class ButtonAct : public ::testing::Test {
protected:
    void SetUp() override {
        // Logical and window size alike, so pointer positions arrive as sent.
        dir.writeResource("config/main.config",
                          "[BaseConfig]\nSystem Font =\nBackground Color = 0 0 0 255\nLogical Size = 320, 240\n"
                          "Screen Size = 320, 240\nDesired FPS = 60\nFullscreen = no\nLetterbox = no\nWindow Name = t\n"
                          "Sprite Scaling = nearest\n[AudioConfig]\nFrequency = 22050\nChannels = 2\nChunksize = 1024\n"
                          "[Startup]\nStarting Act =\n");
        ASSERT_TRUE(mediatest::writePng((dir.path() / "resources" / "img" / "ui.png").string(), 32, 8));
        dir.writeResource("ui.sprites", "[TextureMapData]\nfilename = img/ui.png\n[command:Slice btn]\nwidthHeight = 16, 8\nnumOfItems = 2\n");
        dir.writeResource("ui.anims",
                          "[SpriteSource]\nfilename = ui.sprites\n[rest]\nsprites = btn000\nframes = 0 t100, goto 0\n"
                          "[press]\nsprites = btn001\nframes = 0 t50\n");
        const std::string button = "type = MenuButton\ndefaultAnim = rest\nclickAnim = press\nclickable = true\n";
        dir.writeResource("ui.objects", "[Config]\nspriteFiles = ui.sprites\nanimationFiles = ui.anims\n"
                                        "[QuitButton]\n" + button + "eventType = QUIT\n"
                                        "[DialogButton]\n" + button + "eventType = CHANGE_ACT\neventData = ADD_ON_TOP,Dialog.act\n"
                                        "[CloseButton]\n" + button + "sceneMessageType = CloseScene\n");
        dir.writeResource("menu.scene", "[Config]\nobjectFiles = ui.objects\n"
                                        "[quit]\nobjectName = QuitButton\nposition = 10, 10\n"
                                        "[dialog]\nobjectName = DialogButton\nposition = 10, 30\n");
        dir.writeResource("dialog.scene", "[Config]\nobjectFiles = ui.objects\n[close]\nobjectName = CloseButton\nposition = 100, 100\n");
        dir.writeResource("Main.act", "[Config]\nname = Main\norderOfScenes = Menu\n[Menu]\nsceneType = WindowScene\nfilename = menu.scene\n");
        dir.writeResource("Dialog.act", "[Config]\nname = Dialog\norderOfScenes = Box\n[Box]\nsceneType = WindowScene\nfilename = dialog.scene\n");
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        acts = ActManager::getInstance();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static void mouse(uint32_t type, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // One frame without drawing: input, one logic step, act changes.
    void frame() {
        loop.dispatchInput();
        loop.updateLogic(16);
        loop.processActChanges();
    }

    tgtest::ScopedWorkDir dir;
    TestLoop loop;
    ActManager* acts = nullptr;
};

TEST_F(ButtonAct, ClicksChangeActsCloseScenesAndQuit) {
    tgtest::LogCapture log;
    loop.loadAct("Main.act");
    ASSERT_EQ(acts->sceneCount(), 1u);
    ASSERT_NE(dynamic_cast<WindowScene*>(acts->sceneAt(0)), nullptr);

    // A press over the dialog button is consumed without a click; the
    // release somewhere else does not click it either.
    mouse(SDL_MOUSEBUTTONDOWN, 12, 32);
    frame();
    mouse(SDL_MOUSEBUTTONUP, 200, 32);
    frame();
    EXPECT_EQ(acts->sceneCount(), 1u);
    EXPECT_FALSE(EventManager::getInstance()->isEventInQueue(CHANGE_ACT));

    // Press and release over it: the dialog act is loaded on top.
    mouse(SDL_MOUSEBUTTONDOWN, 12, 32);
    mouse(SDL_MOUSEBUTTONUP, 25, 37);  // the last pixel of the 16 x 8 button
    frame();
    ASSERT_EQ(acts->sceneCount(), 2u);
    EXPECT_EQ(acts->sceneAt(1)->sceneId, 1);
    EXPECT_EQ(acts->collisionEndSceneIndex(), 1);

    // The close button sends a close-scene message for its own scene.
    mouse(SDL_MOUSEBUTTONUP, 100, 100);
    frame();
    ASSERT_EQ(acts->sceneCount(), 1u);
    EXPECT_EQ(acts->sceneAt(0)->sceneId, 0);

    // The quit button leaves the quit event in the queue: the loop ends.
    EXPECT_FALSE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));
    mouse(SDL_MOUSEBUTTONUP, 10, 10);
    frame();
    EXPECT_TRUE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));

    loop.drawFrame();
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
}

}  // namespace
