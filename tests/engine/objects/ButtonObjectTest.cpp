/*
 * Follows buttons from their definition text to what a click leaves behind: a press animation, a
 * queued sound, an event in the SDL queue and a scene message. The fixture runs real managers with
 * a small set of sprites and animations, and connects the message outlet to a list the tests can
 * read. Most tests make a button through the fixture's template, which passes key lines to
 * readProperties, then call onClick and update themselves. The managers are taken down in the
 * reverse order of their creation, after the outlet is disconnected.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/events/EventManager.h"
#include "engine/events/SceneMsgOutlet.h"
#include "engine/media/AudioManager.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znAnimSprite.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/ButtonObject.h"
#include "engine/objects/MenuButton.h"
#include "engine/objects/ObjectManager.h"
#include "tests/engine/objects/ObjectTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using objtest::section;

// The messages buttons send, kept in place of the act manager's queue.
std::vector<std::unique_ptr<SceneMsg>> posted;
// Takes over the message it is given, so clearing the list frees it. The first argument is the
// context passed to connect, null here and not used.
void keepPosted(void*, SceneMsg* message) { posted.emplace_back(message); }

// Sprite, animation, object and audio managers with a resting animation
// "rest" (one looping 40 x 10 frame) and a press animation "press" (two
// frames of 50 ms, then it stops), and a 20 x 6 label prototype "Caption".
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The event queue belongs to SDL, so its event part has to run before anything is flushed,
        // pushed or read.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        EventManager::createManager();
        // The range spans all SDL event types, so the tests that count queued events start from an
        // empty queue.
        SDL_FlushEvents(0, 0xFFFF);
        SpriteManager* sprites = SpriteManager::createManager();
        ObjectManager::createManager();
        AudioManager::createManager();
        // Only these two message types get a factory, which is what makes "Teleport" an unknown
        // name further down.
        messageTypes.registerFactory(SCENE_MSG_SEND_STRING, new SceneMsgFactory<SceneMsgSendString>());
        messageTypes.registerFactory(SCENE_MSG_CLOSE_SCENE, new SceneMsgFactory<SceneMsgCloseScene>());
        SceneMsgOutlet::connect(&messageTypes, keepPosted, nullptr);
        posted.clear();

        sprites->addSprite("restFrame", objtest::makeSprite(nullptr, 40, 10, nullptr));
        sprites->addSprite("pressFrame", objtest::makeSprite(nullptr, 40, 10, nullptr));
        // The sprite points at this entry of the manager's map, so the box has to stay there as
        // long as the sprite is used.
        sprites->hitboxes["restBox"] = Hitbox{{0, 0}, {40, 10}};
        sprites->getSprite("restFrame")->hitbox = sprites->getHitboxRef("restBox");
        sprites->addAnimSprite("rest", animation({{0, 100, 0}}));
        // The last index 2 lies past the two frames, so the animation stops after 100 ms. That
        // stop is what sends a pressed button back to rest; with a looping press it would never
        // return.
        sprites->addAnimSprite("press", animation({{1, 50, 1}, {1, 50, 2}}));

        auto* caption = new BasicObject();
        caption->typeName = "BasicObject";
        caption->setSprite(sprites->getSprite("pressFrame"), 0);
        // Set after setSprite, which sizes the object from its 40 x 10 sprite and would overwrite
        // these values.
        caption->destRect.w = 20;
        caption->destRect.h = 6;
        ObjectManager::getInstance()->addObject("Caption", caption);
    }
    void TearDown() override {
        // The list outlives the fixture, so without this the messages of one test would still be
        // there in the next.
        posted.clear();
        SceneMsgOutlet::disconnect(&messageTypes);
        AudioManager::destroyManager();
        ObjectManager::destroyManager();
        SpriteManager::destroyManager();
        SDL_FlushEvents(0, 0xFFFF);
        EventManager::destroyManager();
        SDL_Quit();
    }

    // Each inner list holds the sprite index, the time in milliseconds and the next frame. Index 0
    // is restFrame and 1 is pressFrame, so both must be in the SpriteManager before this is
    // called.
    static std::unique_ptr<znAnimSprite> animation(const std::vector<std::vector<int>>& frames) {
        SpriteManager* sprites = SpriteManager::getInstance();
        auto result = std::make_unique<znAnimSprite>();
        result->addSprite(sprites->getSprite("restFrame"));
        result->addSprite(sprites->getSprite("pressFrame"));
        for (const auto& f : frames) {
            auto frame = std::make_unique<znAnimFrame>();
            frame->spriteNumber = static_cast<uint8_t>(f[0]);
            frame->time = f[1];
            frame->nextFrame = static_cast<uint8_t>(f[2]);
            result->addFrame(frame);
        }
        return result;
    }

    // A button read from the given extra lines, like a prototype.
    template <typename T>
    std::unique_ptr<T> button(const std::string& lines, ReturnCode expected = 0) {
        auto made = std::make_unique<T>();
        // Both required animation keys come first, so a test only writes the keys it is about. The
        // result is checked with EXPECT because ASSERT works only in functions that return void.
        auto reader = section("defaultAnim = rest\nclickAnim = press\n" + lines);
        EXPECT_EQ(made->readProperties(*reader), expected);
        return made;
    }

    static SDL_Event click() {
        SDL_Event e;
        // Clears the whole event union, so no handler reads leftover bytes from the stack.
        SDL_zero(e);
        e.type = SDL_MOUSEBUTTONUP;
        return e;
    }

    SceneMsgBuilder messageTypes;
};

TEST_F(ButtonTest, PressPlaysOnceAndReturnsToRestOnceAfterTheLastPress) {
    auto b = button<ButtonObject>("clickSound = beep\n");
    ASSERT_EQ(b->currentAnimationName(), "rest");
    b->onClick(click());
    EXPECT_EQ(b->pressed, 1);
    EXPECT_EQ(b->currentAnimationName(), "press");
    EXPECT_EQ(AudioManager::getInstance()->playQueue.count("beep"), 1u);

    // The press lasts 50 + 50 ms, so 60 ms leave 10 in the second frame.
    b->update(60);  // second press frame
    AudioManager::getInstance()->playQueue.clear();
    // The restart sets the time back to 0, so the next 60 ms stay within the press; without it the
    // total would be 120 and the button would already rest. Hovering presses like a click but
    // queues no sound, which is why the queue was emptied first.
    b->onHover(click());  // a second press restarts the press animation
    EXPECT_EQ(b->elapsed, 0.0);
    EXPECT_TRUE(AudioManager::getInstance()->playQueue.empty()) << "hovering is silent";
    b->update(60);  // second press frame again
    EXPECT_EQ(b->currentAnimationName(), "press");
    EXPECT_EQ(b->pressed, 1);
    b->update(60);  // the press animation ends and the button rests
    EXPECT_EQ(b->pressed, 0);
    EXPECT_EQ(b->currentAnimationName(), "rest");
    EXPECT_EQ(b->playing, 1);

    b->props.changeProp(OBJECT_ENABLED, 0);
    // A disabled button still takes the click and switches to its press animation, but 500 ms of
    // updates, five times its length, don't bring it back to rest.
    b->onClick(click());
    for (int i = 0; i < 5; ++i) b->update(100);
    EXPECT_EQ(b->currentAnimationName(), "press") << "a disabled button does not advance";
}

TEST_F(ButtonTest, MissingAnimationKeysRejectTheDefinitionButTheRestIsRead) {
    // Each entry leaves out one of the two required keys. Either gap returns 11 and loads no
    // animation, yet the sound, which belongs to the same definition, is still read.
    for (const char* lines : {"defaultAnim = rest\nclickSound = s\n", "clickAnim = press\nclickSound = s\n"}) {
        SCOPED_TRACE(lines);
        ButtonObject b;
        tgtest::LogCapture log;
        EXPECT_EQ(b.readProperties(*section(lines)), 11);
        EXPECT_TRUE(b.animations.empty());
        EXPECT_STREQ(b.clickSound.c_str(), "s");
    }
    // The AnimObject keys do not apply to buttons.
    auto b = button<ButtonObject>("setAnimationToPlay = press\nplayAnimation = false\n");
    EXPECT_EQ(b->currentAnimationName(), "rest");
    EXPECT_EQ(b->playing, 0);
}

TEST_F(ButtonTest, LabelIsCentredWithHalvesRoundedTowardZero) {
    auto b = button<ButtonObject>("labelObject = Caption\n");
    ASSERT_NE(b->labelObject, nullptr);
    auto* label = dynamic_cast<Object*>(b->labelObject.get());
    ASSERT_NE(label, nullptr);
    // Each half rounded on its own: an even button and an odd label on both
    // axes, where halving the difference would land a pixel short.
    b->destRect.w = 50;
    b->destRect.h = 10;
    label->destRect.w = 21;
    label->destRect.h = 7;
    // The label is placed when the button moves, so the sizes above must be set before this call.
    // Halving the differences instead would give 14 and 1, and put the label at 114, 41.
    b->setPosition(100.0f, 40.0f);
    EXPECT_FLOAT_EQ(label->position.x, 115.0f);  // 100 + (25 - 10)
    EXPECT_FLOAT_EQ(label->position.y, 42.0f);   // 40 + (5 - 3)

    tgtest::LogCapture log;
    // A label name that isn't found leaves the button without one, but doesn't fail the
    // definition: the helper still expects 0.
    auto unknown = button<ButtonObject>("labelObject = Nothing\n");
    EXPECT_EQ(unknown->labelObject, nullptr);
}

TEST_F(ButtonTest, LabelIsDrawnOnTopOfTheButton) {
    objtest::Screen screen(60, 20);
    SDL_Texture* red = screen.texture(40, 10, {{255, 0, 0, 255}});
    SDL_Texture* white = screen.texture(20, 6, {{255, 255, 255, 255}});
    SpriteManager* sprites = SpriteManager::getInstance();
    sprites->getSprite("restFrame")->texture = red;
    auto b = button<ButtonObject>("labelObject = Caption\n");
    auto* label = dynamic_cast<BasicObject*>(b->labelObject.get());
    ASSERT_NE(label, nullptr);
    // The caption prototype shares the button's press sprite, so the label gets its own white one
    // to stand out from the red.
    znSprite labelSprite = objtest::makeSprite(white, 20, 6);
    label->setSprite(&labelSprite, 0);
    b->setPosition(10.0f, 5.0f);  // label at (20, 7), 20 x 6
    b->draw(screen.renderer);
    EXPECT_TRUE(objtest::sameColor(screen.pixel(10, 5), SDL_Color{255, 0, 0, 255}));
    // The label covers x 20 to 39 and y 7 to 12. The points checked are its first and last pixel
    // and the red ones just outside on either side; x 50 is the first column right of the button.
    EXPECT_TRUE(objtest::sameColor(screen.pixel(19, 7), SDL_Color{255, 0, 0, 255}));
    EXPECT_TRUE(objtest::sameColor(screen.pixel(20, 7), SDL_Color{255, 255, 255, 255}));
    EXPECT_TRUE(objtest::sameColor(screen.pixel(39, 12), SDL_Color{255, 255, 255, 255}));
    EXPECT_TRUE(objtest::sameColor(screen.pixel(40, 12), SDL_Color{255, 0, 0, 255}));
    EXPECT_TRUE(objtest::sameColor(screen.pixel(50, 5), SDL_Color{0, 0, 0, 255}));
}

TEST_F(ButtonTest, EventTemplateFromEventTypeAndEventData) {
    struct Case {
        const char* lines;
        uint32_t type;
        // The -1 and the null name in the rows without a payload are fillers: the loop leaves such
        // a row before comparing them.
        int32_t mode;
        const char* act;
        // Expected only for a mode that has to name an act. An unknown mode such as GO gives
        // ACT_CHANGE_NONE and an empty name without this error.
        bool noActError = false;
    };
    const Case cases[] = {
        {"eventType = CHANGE_ACT\neventData = REMOVE_FROM_TOP,Options\n", CHANGE_ACT, REMOVE_FROM_TOP, "Options"},
        {"eventType = CHANGE_ACT\neventData = ADD_ON_TOP,Dialog\n", CHANGE_ACT, ADD_ON_TOP, "Dialog"},
        {"eventType = CHANGE_ACT\neventData = DESTROY_OTHERS,Main\n", CHANGE_ACT, DESTROY_OTHERS, "Main"},
        {"eventType = CHANGE_ACT\neventData = GO\n", CHANGE_ACT, ACT_CHANGE_NONE, ""},
        // Only the removal needs no act; the other two name one.
        {"eventType = CHANGE_ACT\neventData = REMOVE_FROM_TOP\n", CHANGE_ACT, REMOVE_FROM_TOP, ""},
        {"eventType = CHANGE_ACT\neventData = ADD_ON_TOP\n", CHANGE_ACT, ADD_ON_TOP, "", true},
        {"eventType = CHANGE_ACT\neventData = DESTROY_OTHERS\n", CHANGE_ACT, DESTROY_OTHERS, "", true},
        {"eventType = QUIT\neventData = ADD_ON_TOP,Ignored\n", SDL_QUIT, -1, nullptr},
        {"eventType = SOMETHING\n", 0, -1, nullptr},
        {"", 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        tgtest::LogCapture log;
        auto b = button<MenuButton>(c.lines);
        EXPECT_EQ(b->event.type(), c.type);
        EXPECT_EQ(log.count("!E! MenuButton::processEventFields: No act named after "), c.noActError ? 1 : 0)
            << log.dump();
        if (c.type != CHANGE_ACT) {
            // Only act changes carry a payload. QUIT ignores its data, and an unknown or absent
            // type leaves the event type at 0.
            EXPECT_EQ(b->event.payload(), nullptr);
            continue;
        }
        ASSERT_NE(b->event.payload(), nullptr);
        EXPECT_EQ(b->event.payload()->mode, c.mode);
        EXPECT_EQ(b->event.payload()->actName, c.act);
    }
    // Nothing of the menu keys is read when the button keys failed.
    MenuButton broken;
    tgtest::LogCapture log;
    EXPECT_EQ(broken.readProperties(*section("eventType = QUIT\n")), 11);
    EXPECT_EQ(broken.event.type(), 0u);
}

TEST_F(ButtonTest, EachClickPushesOneCopyOfTheEventIntoThePlatformQueue) {
    auto quit = button<MenuButton>("eventType = QUIT\n");
    quit->onClick(click());
    quit->onClick(click());
    SDL_PumpEvents();
    // Room for more events than expected, so an extra push would show up in the count.
    SDL_Event got[4];
    // Taking the events out, not just peeking, keeps them from being counted by the last check,
    // which wants the whole queue empty.
    EXPECT_EQ(SDL_PeepEvents(got, 4, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 2);

    auto change = button<MenuButton>("eventType = CHANGE_ACT\neventData = ADD_ON_TOP,Dialog\n");
    change->onClick(click());
    ASSERT_EQ(SDL_PeepEvents(got, 4, SDL_GETEVENT, CHANGE_ACT, CHANGE_ACT), 1);
    znEvent queued;
    // Wrapping the raw SDL event gives access to the payload that travels inside it.
    queued.event = got[0];
    ASSERT_NE(queued.payload(), nullptr);
    EXPECT_NE(queued.payload(), change->event.payload()) << "the queue gets its own payload";
    EXPECT_EQ(queued.payload()->mode, ADD_ON_TOP);
    EXPECT_EQ(queued.payload()->actName, "Dialog");
    // Whoever takes the event from the queue frees its payload. The button's own copy must survive
    // this, or a later click would send freed data.
    queued.releasePayload();
    EXPECT_EQ(change->event.payload()->actName, "Dialog");

    auto silent = button<MenuButton>("");
    // With no event type there is nothing to push, so type 0 must not reach the queue.
    silent->onClick(click());
    EXPECT_EQ(SDL_PeepEvents(got, 4, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

TEST_F(ButtonTest, CloseSceneMessagesNameTheButtonsOwnScene) {
    auto closer = button<MenuButton>("sceneMessageType = CloseScene\n");
    ASSERT_NE(closer->sceneMessage, nullptr);
    // A wrong id is planted in the template: the messages sent must carry the button's scene 4,
    // not this 9.
    static_cast<SceneMsgCloseScene&>(*closer->sceneMessage).sceneId = 9;
    closer->props.sceneId = 4;
    closer->onClick(click());
    closer->onClick(click());
    ASSERT_EQ(posted.size(), 2u);
    for (const auto& message : posted) {
        ASSERT_EQ(message->id.id, SCENE_MSG_CLOSE_SCENE.id);
        EXPECT_EQ(static_cast<SceneMsgCloseScene&>(*message).sceneId, 4);
        // The receiver frees what it gets, so a click has to send a copy and never the template
        // itself.
        EXPECT_NE(message.get(), closer->sceneMessage.get());
    }

    posted.clear();
    // The data holds text and number separated by a comma, so "MENU1, 2" becomes "MENU1" and 2,
    // with the blank skipped.
    auto sender = button<MenuButton>("sceneMessageType = SendString\nbroadcast = true\nsceneMessageData = MENU1, 2\n");
    sender->onClick(click());
    ASSERT_EQ(posted.size(), 1u);
    auto& text = static_cast<SceneMsgSendString&>(*posted[0]);
    EXPECT_EQ(text.text, "MENU1");
    EXPECT_EQ(text.number, 2);
    EXPECT_EQ(text.broadcast, 1);

    tgtest::LogCapture log;
    auto unknown = button<MenuButton>("sceneMessageType = Teleport\n");
    EXPECT_EQ(unknown->sceneMessage, nullptr);
    auto noData = button<MenuButton>("sceneMessageType = SendString\n");
    EXPECT_TRUE(log.contains("!E! MenuButton::processSceneMessageFields: Couldn't load sceneMsg data. SceneMsg: SendString"));
    EXPECT_NE(noData->sceneMessage, nullptr) << "the template stays with the button";
}

TEST_F(ButtonTest, ScaledButtonsShareOneGeneratedHitboxOfTheirSize) {
    tgtest::LogCapture log;
    // The resting sprite is 40 x 10, so a scale of 2, 2 gives a box of 80 x 20, and the name is
    // built from these two numbers.
    auto first = button<MenuButton>("spriteScale = 2, 2\n");
    first->setupCollision(1);
    ASSERT_NE(first->collisionProps, nullptr);
    const Hitbox* generated = SpriteManager::getInstance()->getHitboxRef("generated_80_20");
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(first->collisionProps->hitbox, generated);
    EXPECT_TRUE((*generated == Hitbox{{0, 0}, {80, 20}}));
    EXPECT_EQ(log.count("Scaled hitbox generated: generated_80_20"), 1);

    auto second = button<MenuButton>("spriteScale = 2, 2\n");
    second->setupCollision(1);
    EXPECT_EQ(second->collisionProps->hitbox, generated);
    // Still one: the second button found the box by its name instead of generating another. The
    // shorter text would also count a box generated under a different name.
    EXPECT_EQ(log.count("Scaled hitbox generated"), 1);

    // Scaled along one axis only, it is scaled all the same.
    auto tall = button<MenuButton>("spriteScale = 1, 2\n");
    tall->setupCollision(1);
    EXPECT_EQ(tall->collisionProps->hitbox, SpriteManager::getInstance()->getHitboxRef("generated_40_20"));
    // collisionProps is a plain pointer, and the tests free it themselves once the box has been
    // checked.
    delete tall->collisionProps;

    auto plain = button<MenuButton>("");
    // Without a scale the sprite's own hitbox is used directly and nothing is generated.
    plain->setupCollision(1);
    EXPECT_EQ(plain->collisionProps->hitbox, SpriteManager::getInstance()->getHitboxRef("restBox"));
    delete first->collisionProps;
    delete second->collisionProps;
    delete plain->collisionProps;
}

TEST_F(ButtonTest, InstancesCopyLabelEventAndMessageDeeply) {
    ObjectManager* objects = ObjectManager::getInstance();
    auto* prototype = new MenuButton();
    prototype->typeName = "MenuButton";
    ASSERT_EQ(prototype->readProperties(*section("defaultAnim = rest\nclickAnim = press\nlabelObject = Caption\n"
                                                 "clickSound = beep\neventType = CHANGE_ACT\neventData = ADD_ON_TOP,Dialog\n"
                                                 "sceneMessageType = CloseScene\n")),
              0);
    objects->addObject("Menu", prototype);
    // instantiate hands over a new object that the caller owns; the prototype itself stays with
    // the manager.
    std::unique_ptr<ObjectBase> made(objects->instantiate("Menu"));
    auto* copy = dynamic_cast<MenuButton*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->defaultAnim, "rest");
    EXPECT_EQ(copy->clickAnim, "press");
    EXPECT_STREQ(copy->clickSound.c_str(), "beep");
    ASSERT_NE(copy->labelObject, nullptr);
    // Different addresses show that label, payload and message were copied. If they were shared, a
    // click on or the end of one button would change or free what the other still uses.
    EXPECT_NE(copy->labelObject.get(), prototype->labelObject.get());
    EXPECT_EQ(copy->labelObject->destRect.w, 20);
    ASSERT_NE(copy->event.payload(), nullptr);
    EXPECT_NE(copy->event.payload(), prototype->event.payload());
    EXPECT_EQ(copy->event.payload()->actName, "Dialog");
    ASSERT_NE(copy->sceneMessage, nullptr);
    EXPECT_NE(copy->sceneMessage.get(), prototype->sceneMessage.get());
    EXPECT_EQ(copy->sceneMessage->id.id, SCENE_MSG_CLOSE_SCENE.id);

    // A label of a type no factory makes cannot be copied.
    auto* odd = new ButtonObject();
    ASSERT_EQ(odd->readProperties(*section("defaultAnim = rest\nclickAnim = press\nlabelObject = Caption\n")), 0);
    // Renamed only after the read, so the definition loads normally and the trouble appears first
    // when the label is copied. The new button is made all the same, without a label and with an
    // error in the log.
    odd->labelObject->typeName = "Handmade";
    objects->addObject("Odd", odd);
    tgtest::LogCapture log;
    std::unique_ptr<ObjectBase> oddCopy(objects->instantiate("Odd"));
    ASSERT_NE(oddCopy, nullptr);
    EXPECT_EQ(static_cast<ButtonObject&>(*oddCopy).labelObject, nullptr);
    EXPECT_TRUE(log.contains(
        "!E! ButtonObject::assign: Missing implementation! You wanted to copy a label created in ButtonObject with SetLabel()"));
}

}  // namespace
