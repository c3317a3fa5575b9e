// Menu buttons in window scenes, from data files through the real event
// queue: a press alone does nothing, a release over the pressed button
// clicks it; a CHANGE_ACT button loads an act on top, a close button removes
// its own scene, a QUIT button leaves the loop's quit event waiting. Keys and
// game controllers (events pushed through SDL, and a virtual controller
// plugged in and out) reach the same buttons through the focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/events/EventManager.h"
#include "engine/mainloop/MainLoop.h"
#include "engine/objects/MenuButton.h"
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
        std::filesystem::create_directories(dir.path() / "resources" / "img");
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
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event key(SDL_Keycode sym) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event pad(uint8_t button) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        return e;
    }
    static SDL_Event stick(uint8_t axis, int16_t value) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return e;
    }
    // The menu's button at index 0 (quit, on top) or 1 (dialog, below it).
    MenuButton* menuButton(size_t index) const {
        auto* scene = dynamic_cast<WindowScene*>(acts->sceneAt(0));
        return scene && scene->objects && index < scene->objects->size() ? dynamic_cast<MenuButton*>((*scene->objects)[index]) : nullptr;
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

// The same walk by keyboard, then by controller events: the focused button
// shows its hover look and is marked changed, so that it is drawn again.
TEST_F(ButtonAct, KeysAndControllerButtonsWorkTheMenu) {
    struct Input {
        const char* name;
        SDL_Event down, activate, back;
        SDL_Event up;
    };
    const Input inputs[] = {
        {"keyboard", key(SDLK_DOWN), key(SDLK_RETURN), key(SDLK_ESCAPE), key(SDLK_UP)},
        {"controller", pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), pad(SDL_CONTROLLER_BUTTON_A), pad(SDL_CONTROLLER_BUTTON_B),
         stick(SDL_CONTROLLER_AXIS_LEFTY, -30000)},
    };
    tgtest::LogCapture log;
    loop.loadAct("Main.act");
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        MenuButton* quit = menuButton(0);
        MenuButton* dialog = menuButton(1);
        ASSERT_TRUE(quit && dialog);
        quit->props.changeProp(CHANGED, 0);

        // The first Down focuses the first button in reading order.
        push(input.down);
        frame();
        EXPECT_EQ(quit->currentAnimationName(), "press");
        EXPECT_TRUE(quit->props.isSet(CHANGED));
        EXPECT_EQ(dialog->currentAnimationName(), "rest");

        push(input.down);
        frame();
        EXPECT_EQ(dialog->currentAnimationName(), "press");
        frame();
        frame();
        frame();
        frame();  // the quit button's look runs out: back to rest
        EXPECT_EQ(quit->currentAnimationName(), "rest");

        // Activation loads the dialog; its close button is the way back.
        push(input.activate);
        frame();
        ASSERT_EQ(acts->sceneCount(), 2u);
        push(input.back);
        frame();
        ASSERT_EQ(acts->sceneCount(), 1u);

        // Up (the stick for the controller) moves back to quit.
        push(input.up);
        frame();
        EXPECT_EQ(quit->currentAnimationName(), "press");
        // Back in the menu means its quit button.
        EXPECT_FALSE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));
        push(input.back);
        frame();
        EXPECT_TRUE(EventManager::getInstance()->isEventInQueue(SDL_QUIT));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The next walk starts without focus.
        if (auto* scene = dynamic_cast<WindowScene*>(acts->sceneAt(0))) scene->menuFocus.clear();
        frame();
        frame();
        frame();
        frame();
    }
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
}

// A virtual controller plugged in while the loop runs: its buttons reach the
// menu, and pulling it out closes it.
TEST_F(ButtonAct, ControllerPluggedInAndOut) {
    loop.loadAct("Main.act");
    EventManager* events = EventManager::getInstance();
    ASSERT_EQ(events->openControllerCount(), 0);
    // The offscreen window never has the keyboard focus, and SDL holds
    // controller input back from programs in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    loop.startInputDevices();  // what the first drawn frame does

    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device)) << "a virtual game controller gets a mapping of its own";
    SDL_PumpEvents();
    frame();
    ASSERT_EQ(events->openControllerCount(), 1);
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);

    // D-pad down twice, then A: the dialog opens.
    for (int i = 0; i < 2; ++i) {
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
        SDL_PumpEvents();
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
        SDL_PumpEvents();
        frame();
    }
    EXPECT_EQ(menuButton(1)->currentAnimationName(), "press");
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_PumpEvents();
    frame();
    EXPECT_EQ(acts->sceneCount(), 2u);

    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    SDL_PumpEvents();
    frame();
    EXPECT_EQ(events->openControllerCount(), 0);
    EXPECT_EQ(SDL_JoystickFromInstanceID(id), nullptr) << "the controller is closed";

    // A device event for a device that is not there is logged and ignored.
    tgtest::LogCapture log;
    SDL_Event added;
    SDL_zero(added);
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 7;
    push(added);
    frame();
    EXPECT_EQ(events->openControllerCount(), 0);
    EXPECT_TRUE(log.contains("Couldn't open game controller 7")) << log.dump();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

}  // namespace
