// The focus of a menu: reading order and arrow movement over tables of
// button layouts, and the walk of the focus over a scene's objects.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/events/SceneMsg.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/MenuButton.h"
#include "engine/scenes/MenuFocus.h"
#include "engine/scenes/WindowScene.h"

namespace {

using menufocus::nearestInDirection;
using menufocus::readingOrder;

// The launcher's menu: five buttons in a column, the language switch in the
// bottom right corner.
const std::vector<SDL_Rect> kLauncher = {{296, 201, 368, 42}, {296, 263, 368, 42}, {296, 325, 368, 42},
                                         {296, 387, 368, 42}, {296, 449, 368, 42}, {802, 493, 138, 28}};
// Two by two, the right column a little off the left one's rows, listed
// bottom row first.
const std::vector<SDL_Rect> kGrid = {{0, 30, 50, 20}, {60, 28, 50, 20}, {0, 0, 50, 20}, {60, 3, 50, 20}};

TEST(MenuFocusGeometry, ReadingOrder) {
    struct Case {
        const char* layout;
        std::vector<SDL_Rect> rects;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"launcher", kLauncher, {0, 1, 2, 3, 4, 5}},
        {"column listed bottom up", {{0, 60, 100, 20}, {0, 30, 100, 20}, {0, 0, 100, 20}}, {2, 1, 0}},
        {"grid with uneven rows", kGrid, {2, 3, 0, 1}},
        // Both small ones sit within the tall one's height: one row, and
        // the two at the same x in top-down order.
        {"tall beside two small", {{60, 70, 50, 20}, {0, 0, 50, 100}, {60, 10, 50, 20}}, {1, 2, 0}},
        // The tall one on the left starts within the first's height but is
        // centred below it: a row of its own, read second.
        {"tall one mostly below", {{100, 0, 50, 20}, {0, 10, 50, 100}}, {0, 1}},
        {"touching rows stay apart", {{50, 20, 40, 20}, {0, 0, 40, 20}, {100, 0, 40, 20}}, {1, 2, 0}},
        {"row right to left in the list", {{200, 0, 40, 20}, {100, 5, 40, 20}, {0, 2, 40, 20}}, {2, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(readingOrder(c.rects), c.order) << c.layout;
}

TEST(MenuFocusGeometry, NearestInEachDirection) {
    using A = MenuAction;
    struct Case {
        const char* layout;
        const std::vector<SDL_Rect>* rects;
        size_t from;
        MenuAction direction;
        int expected;
    };
    // Straight ahead beats a closer button off to the side; equal ones go
    // to the earlier index.
    const std::vector<SDL_Rect> aside = {{0, 0, 10, 10}, {60, 60, 10, 10}, {100, 0, 10, 10}};
    // The same, mirrored: a button closer but off to the side, one further
    // but straight up, one further but straight to the left.
    const std::vector<SDL_Rect> mirrored = {{100, 100, 10, 10}, {40, 40, 10, 10}, {100, 0, 10, 10}, {0, 100, 10, 10}};
    const std::vector<SDL_Rect> tie = {{0, 50, 10, 10}, {100, 30, 10, 10}, {100, 70, 10, 10}};
    const Case cases[] = {
        {"launcher", &kLauncher, 0, A::DOWN, 1},
        {"launcher", &kLauncher, 3, A::UP, 2},
        {"launcher", &kLauncher, 4, A::DOWN, 5},  // the switch lies below the last entry
        {"launcher", &kLauncher, 4, A::RIGHT, 5},
        {"launcher", &kLauncher, 0, A::RIGHT, 5},
        {"launcher", &kLauncher, 5, A::UP, 4},
        {"launcher", &kLauncher, 5, A::LEFT, 4},
        {"launcher", &kLauncher, 0, A::UP, -1},
        {"launcher", &kLauncher, 2, A::LEFT, -1},
        {"launcher", &kLauncher, 5, A::RIGHT, -1},
        {"launcher", &kLauncher, 5, A::DOWN, -1},
        {"grid", &kGrid, 2, A::RIGHT, 3},
        {"grid", &kGrid, 2, A::DOWN, 0},
        {"grid", &kGrid, 1, A::UP, 3},
        {"grid", &kGrid, 1, A::LEFT, 0},
        {"grid", &kGrid, 2, A::LEFT, -1},
        {"straight ahead", &aside, 0, A::RIGHT, 2},
        {"straight ahead", &aside, 0, A::DOWN, 1},
        {"straight ahead", &mirrored, 0, A::UP, 2},
        {"straight ahead", &mirrored, 0, A::LEFT, 3},
        {"tie", &tie, 0, A::RIGHT, 1},
        {"not a direction", &kGrid, 0, A::NEXT, -1},
        {"from outside", &kGrid, 4, A::DOWN, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestInDirection(*c.rects, c.from, c.direction), c.expected)
            << c.layout << " from " << c.from << " direction " << static_cast<int>(c.direction);
    }
}

// A menu of clickable 10 x 10 objects in a window scene.
class MenuFocusInScene : public ::testing::Test {
protected:
    void SetUp() override { scene.setDrawer(std::make_unique<ObjectDrawerPosOffset>(0, 0)); }

    template <class T = BasicObject>
    T* add(float x, float y, bool clickable = true) {
        auto* object = new T();
        object->collisionProps = &props;
        if (clickable) object->props.changeProp(CLICKABLE, 1);
        object->setPosition(x, y);
        scene.objects->push_back(object);
        return object;
    }
    int move(MenuAction action) { return scene.handleMenuAction(action, SDL_Event{}); }
    ObjectBase* focused() { return scene.menuFocus.focused(*scene.objects); }

    Hitbox box{{0, 0}, {10, 10}};
    ObjCollisionProps props = [this] {
        ObjCollisionProps p;
        p.hitbox = &box;
        return p;
    }();
    WindowScene scene;
};

TEST_F(MenuFocusInScene, WalksTheButtonsThatCanTakeIt) {
    // Listed out of reading order, with objects the focus must skip.
    BasicObject* c = add(0, 40);
    BasicObject* a = add(0, 0);
    add(0, 10, false);  // not clickable
    BasicObject* hidden = add(0, 20);
    hidden->props.changeProp(VISIBLE, 0);
    BasicObject* disabled = add(0, 30);
    disabled->props.changeProp(OBJECT_ENABLED, 0);
    BasicObject* b = add(30, 0);  // beside a

    using A = MenuAction;
    struct Step {
        MenuAction action;
        ObjectBase* expected;
    };
    const Step steps[] = {
        {A::UP, c},           // no focus yet: backwards takes the last
        {A::DOWN, c},         // nothing further down
        {A::UP, a},           // a lies straight above, b off to the side
        {A::RIGHT, b},
        {A::NEXT, c},         // Tab in reading order: a, b, c
        {A::NEXT, a},         // and around
        {A::PREVIOUS, c},
        {A::PREVIOUS, b},
        {A::LEFT, a},
        {A::LEFT, a},         // nothing further left
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.action));
        EXPECT_EQ(move(s.action), 1);
        EXPECT_EQ(focused(), s.expected);
    }

    // A focused button that can no longer take the focus loses it; Down
    // then starts from the first button again.
    a->props.changeProp(CLICKABLE, 0);
    EXPECT_EQ(focused(), nullptr);
    EXPECT_EQ(move(A::DOWN), 1);
    EXPECT_EQ(focused(), b);
    scene.menuFocus.clear();
    EXPECT_EQ(move(A::NEXT), 1);
    EXPECT_EQ(focused(), b);
    EXPECT_EQ(scene.menuFocus.focusIndex(*scene.objects, scene.drawerOffset()), 0);
    scene.menuFocus.focusIndexed(7, *scene.objects, scene.drawerOffset());
    EXPECT_EQ(focused(), c) << "an index past the end takes the last";
}

// Counts clicks and hover reactions, and which event the click came with.
class Probe : public BasicObject {
public:
    void onClick(const SDL_Event& event) override {
        ++clicks;
        clickType = event.type;
    }
    void onHover(const SDL_Event&) override { ++hovers; }
    int clicks = 0, hovers = 0;
    uint32_t clickType = 0;
};

TEST_F(MenuFocusInScene, ActivationHoverPointerAndTheDisabledScene) {
    Probe* first = add<Probe>(0, 0);
    Probe* second = add<Probe>(0, 20);
    SDL_Event enter;
    SDL_zero(enter);
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;

    // Nothing focused: the key is the menu's, but clicks nothing.
    EXPECT_EQ(scene.handleMenuAction(MenuAction::ACTIVATE, enter), 1);
    scene.update(16);
    EXPECT_EQ(first->clicks + second->clicks + first->hovers + second->hovers, 0);

    EXPECT_EQ(move(MenuAction::DOWN), 1);
    EXPECT_EQ(scene.handleMenuAction(MenuAction::ACTIVATE, enter), 1);
    EXPECT_EQ(first->clicks, 1);
    EXPECT_EQ(first->clickType, static_cast<uint32_t>(SDL_KEYDOWN));
    // The focused button gets the pointer's hover reaction every step.
    scene.update(16);
    scene.update(16);
    EXPECT_EQ(first->hovers, 2);
    EXPECT_EQ(second->hovers, 0);

    // The pointer moving onto a button focuses it; motion stays unconsumed,
    // and motion over nothing clears the focus, so the hover look follows
    // the pointer.
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    motion.motion.y = 25;
    EXPECT_EQ(scene.handleEvent(motion), 0);
    EXPECT_EQ(focused(), second);
    motion.motion.y = 15;
    EXPECT_EQ(scene.handleEvent(motion), 0);
    EXPECT_EQ(focused(), nullptr);
    scene.update(16);
    EXPECT_EQ(second->hovers, 0);
    motion.motion.y = 25;
    EXPECT_EQ(scene.handleEvent(motion), 0);
    EXPECT_EQ(focused(), second);
    scene.update(16);
    EXPECT_EQ(second->hovers, 1);

    // A disabled scene takes no action and shows no focus.
    scene.props.changeProp(SCENE_ENABLED, 0);
    EXPECT_EQ(move(MenuAction::UP), 0);
    EXPECT_EQ(scene.handleMenuAction(MenuAction::ACTIVATE, enter), 0);
    scene.update(16);
    EXPECT_EQ(second->hovers, 1);
    EXPECT_EQ(second->clicks, 0);
    EXPECT_EQ(focused(), second);

    // A scene without buttons leaves every action to the scenes below.
    WindowScene empty;
    empty.setDrawer(std::make_unique<ObjectDrawerPosOffset>(0, 0));
    for (MenuAction action : {MenuAction::DOWN, MenuAction::NEXT, MenuAction::ACTIVATE, MenuAction::BACK})
        EXPECT_EQ(empty.handleMenuAction(action, enter), 0) << static_cast<int>(action);
}

TEST_F(MenuFocusInScene, TheWayBackIsTheCloseButtonElseAQuitButton) {
    auto closes = [](MenuButton* button) {
        button->sceneMessage = std::make_unique<SceneMsgCloseScene>();
        button->sceneMessage->id = SCENE_MSG_CLOSE_SCENE;
    };
    auto quits = [](MenuButton* button) { button->event.event.type = SDL_QUIT; };

    add(0, 0);  // a plain clickable object is no way back
    EXPECT_EQ(scene.backButton(), nullptr);
    EXPECT_EQ(move(MenuAction::BACK), 0);

    MenuButton* quit = add<MenuButton>(0, 20);
    quits(quit);
    EXPECT_EQ(scene.backButton(), quit);
    quits(add<MenuButton>(0, 30));
    EXPECT_EQ(scene.backButton(), quit) << "the first of two quit buttons";
    MenuButton* hiddenClose = add<MenuButton>(0, 40);
    closes(hiddenClose);
    hiddenClose->props.changeProp(VISIBLE, 0);
    EXPECT_EQ(scene.backButton(), quit) << "a hidden close button is not used";
    MenuButton* close = add<MenuButton>(0, 60);
    closes(close);
    EXPECT_EQ(scene.backButton(), close) << "closing the dialog comes before quitting";
}

// Where a button is for the focus: its hitbox's rectangle on screen, or its
// drawn rectangle without one, both shifted by the scene's offset.
TEST(MenuFocusGeometry, ScreenRectOfAButton) {
    const int offset[2] = {3, 5};
    BasicObject button;
    button.setPosition(10.0f, 20.0f);
    button.destRect.w = 40;
    button.destRect.h = 12;
    SDL_Rect rect = MenuFocus::screenRect(button, offset);
    SDL_Rect expected{13, 25, 40, 12};
    EXPECT_TRUE(SDL_RectEquals(&rect, &expected)) << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h;

    const Hitbox box{{2, 1}, {30, 9}};
    ObjCollisionProps props;
    props.hitbox = const_cast<Hitbox*>(&box);
    button.collisionProps = &props;
    rect = MenuFocus::screenRect(button, offset);
    expected = SDL_Rect{15, 26, 28, 8};
    EXPECT_TRUE(SDL_RectEquals(&rect, &expected)) << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h;
}

}  // namespace
