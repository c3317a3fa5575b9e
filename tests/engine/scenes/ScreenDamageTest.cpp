// What object scenes report as changed on screen after a draw: nothing when
// nothing changed, the old and the new place of a moved, shown or hidden
// object, everything for a new picture, a slide step or a fade step.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/MainConfig.h"
#include "engine/objects/ButtonObject.h"
#include "engine/scenes/ObjectDrawerRenderToTexture.h"
#include "tests/engine/objects/ObjectTestSupport.h"
#include "tests/engine/scenes/SceneTestSupport.h"

using namespace scenetest;

namespace {

// Draws small object scenes on a test screen, makes one change and checks which rectangle the
// scene then reports as damaged. damageOf() turns a scene's ScreenDamage into a plain Damage, the
// fixture supplies the renderer and an opaque white 4x4 sprite, and a table pairs changes with
// expected results. The order within a case matters: a scene that was not drawn yet reports
// everything, so a first draw sets the baseline, the change follows, and another draw must leave
// nothing to report.
struct Damage {
    bool all = false;
    SDL_Rect bounds{0, 0, 0, 0};
    bool empty = true;
};

Damage damageOf(Scene& scene) {
    ScreenDamage damage;
    scene.collectDamage(damage);
    Damage d;
    d.all = damage.all();
    d.empty = damage.empty();
    // The bounds are read only for partial damage; otherwise they stay 0, 0, 0, 0, which the
    // table's "nothing" rows compare against.
    if (!d.empty && !d.all) d.bounds = damage.bounds();
    return d;
}

class ScreenDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainConfig* config = MainConfig::createManager();
        config->logicalSize = {64, 64};
        sprite = objtest::makeSprite(screen.texture(4, 4, {SDL_Color{255, 255, 255, 255}}), 4, 4);
    }
    void TearDown() override { MainConfig::destroyManager(); }

    objtest::Screen screen;
    znSprite sprite;
};

}  // namespace

TEST_F(ScreenDamageTest, ObjectScenesReportTheOldAndNewPlaceOfWhatChanged) {
    // Each case: two 4x4 objects at (10, 10) and (40, 40), drawn once,
    // then one change; the damage expected (a pixel of margin around each
    // place), or everything.
    struct Case {
        const char* name;
        bool texture;
        std::function<void(ObjectScene&, CountingObject&)> change;
        bool all;
        SDL_Rect bounds;
    };
    const Case cases[] = {
        {"nothing", false, [](ObjectScene&, CountingObject&) {}, false, {0, 0, 0, 0}},
        {"moved", false, [](ObjectScene&, CountingObject& a) { a.setPosition(20, 10); }, false, {9, 9, 16, 6}},
        {"hidden", false, [](ObjectScene&, CountingObject& a) { a.props.changeProp(VISIBLE, 0); }, false, {9, 9, 6, 6}},
        {"new frame", false, [](ObjectScene&, CountingObject& a) { a.props.raise(CHANGED); }, false, {9, 9, 6, 6}},
        {"slide step", false, [](ObjectScene& s, CountingObject&) { s.drawer->offset[0] = 3; }, false, {9, 9, 39, 36}},
        {"slide step down", false, [](ObjectScene& s, CountingObject&) { s.drawer->offset[1] = 3; }, false, {9, 9, 36, 39}},
        // Turned, a tall object may reach anywhere in the circle through its
        // corners, around its centre.
        {"turned", false,
         [](ObjectScene&, CountingObject& a) {
             a.destRect.h = 8;
             a.rotation = 90.0;
         },
         false, {2, 4, 20, 20}},
        {"texture: nothing", true, [](ObjectScene&, CountingObject&) {}, false, {0, 0, 0, 0}},
        {"texture: new frame", true, [](ObjectScene&, CountingObject& a) { a.props.raise(CHANGED); }, false, {10, 10, 4, 4}},
        {"texture: fade step", true,
         [](ObjectScene& s, CountingObject&) { static_cast<ObjectDrawerRenderToTexture&>(*s.drawer).textureTint.a = 200; }, true,
         {}},
        {"texture: slide step", true, [](ObjectScene& s, CountingObject&) { s.drawer->offset[1] = 1; }, true, {}},
        {"texture: tint", true,
         [](ObjectScene& s, CountingObject&) { static_cast<ObjectDrawerRenderToTexture&>(*s.drawer).textureTint.r = 100; }, true,
         {}},
        {"texture: reset", true, [](ObjectScene& s, CountingObject&) { s.renderTargetsReset(false); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingObject* a = objectAt(10, 10, &sprite);
        CountingObject* b = objectAt(40, 40, &sprite);
        std::unique_ptr<ObjectDrawerBase> drawer;
        if (c.texture)
            drawer = std::make_unique<ObjectDrawerRenderToTexture>(0, 0);
        else
            drawer = std::make_unique<ObjectDrawerPosOffset>(0, 0);
        auto scene = sceneWith(std::move(drawer), {a, b});
        scene->renderer = screen.renderer;
        EXPECT_TRUE(damageOf(*scene).all) << "nothing drawn yet";
        scene->draw();
        c.change(*scene, *a);
        const Damage d = damageOf(*scene);
        EXPECT_EQ(d.all, c.all);
        if (!c.all) {
            EXPECT_EQ(d.empty, c.bounds.w == 0);
            EXPECT_TRUE(SDL_RectEquals(&d.bounds, &c.bounds))
                << d.bounds.x << "," << d.bounds.y << " " << d.bounds.w << "x" << d.bounds.h;
        }
        // Drawn again, the scene is steady.
        scene->draw();
        EXPECT_TRUE(damageOf(*scene).empty);
    }
}

TEST_F(ScreenDamageTest, AHiddenSceneReportsNothingAndAKindThatCannotTellReportsEverything) {
    auto scene = sceneWith(std::make_unique<ObjectDrawerNormal>(), {objectAt(10, 10, &sprite)});
    scene->renderer = screen.renderer;
    scene->draw();
    scene->props.changeProp(SCENE_VISIBLE, 0);
    // In a visible scene this move would damage two places, so an empty result shows that hiding
    // the scene outweighs a pending change.
    dynamic_cast<Object*>(scene->drawer->objects[0])->setPosition(30, 30);
    EXPECT_TRUE(damageOf(*scene).empty);

    ProbeScene probe;
    EXPECT_TRUE(damageOf(probe).all);
    probe.props.changeProp(SCENE_VISIBLE, 0);
    EXPECT_TRUE(damageOf(probe).empty);
}

TEST(ScreenDamageAreas, AreasJoinWhenTheirUnionAddsLittleAndStayFewEnough) {
    struct Case {
        const char* name;
        std::vector<SDL_Rect> added;
        size_t areas;
    };
    const Case cases[] = {
        {"touching", {{0, 0, 100, 20}, {0, 20, 100, 20}}, 1},
        {"inside", {{0, 0, 100, 100}, {10, 10, 5, 5}}, 1},
        {"far apart", {{0, 0, 40, 40}, {500, 300, 40, 40}}, 2},
        {"a third between joins all", {{0, 0, 100, 40}, {200, 0, 100, 40}, {100, 0, 100, 40}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenDamage damage;
        for (const SDL_Rect& r : c.added) damage.add(r);
        EXPECT_EQ(damage.areaCount(), c.areas);
    }

    // Sixty boxes scattered over a large screen: no more areas than the
    // limit, and every box inside one of them.
    ScreenDamage many;
    std::vector<SDL_Rect> boxes;
    for (int i = 0; i < 60; ++i) boxes.push_back(SDL_Rect{(i * 733) % 3800, (i * 397) % 2100, 30, 30});
    for (const SDL_Rect& box : boxes) many.add(box);
    EXPECT_LE(many.areaCount(), ScreenDamage::kMaxAreas);
    for (const SDL_Rect& box : boxes) {
        bool inside = false;
        for (size_t k = 0; k < many.areaCount() && !inside; ++k) {
            SDL_Rect both;
            inside = SDL_IntersectRect(&box, &many.area(k), &both) && SDL_RectEquals(&both, &box);
        }
        EXPECT_TRUE(inside) << box.x << ", " << box.y;
    }
}

// What counts as an area: nothing of no width or no height, on either axis.
TEST(ScreenDamageAreas, EmptyAreasAddNothingAndOthersJoin) {
    ScreenDamage damage;
    damage.add(SDL_Rect{0, 0, 10, 0});
    damage.add(SDL_Rect{0, 0, 0, 10});
    damage.add(SDL_Rect{0, 0, -3, 4});
    EXPECT_TRUE(damage.empty());
    damage.add(SDL_Rect{2, 3, 4, 5});
    damage.add(SDL_Rect{10, 1, 2, 2});
    damage.add(SDL_Rect{50, 50, 0, 9});
    ASSERT_FALSE(damage.empty());
    const SDL_Rect expected{2, 1, 10, 7};
    EXPECT_TRUE(SDL_RectEquals(&damage.bounds(), &expected));
}

// The area a draw can touch: the drawn rectangle, shifted and with a pixel
// to spare; nothing for a hidden object or one of no width or height; a
// visible label of a button included.
TEST(ScreenDamageAreas, TheDrawnAreaOfAnObject) {
    const int offset[2] = {3, 5};
    BasicObject plain;
    plain.destRect = SDL_Rect{10, 20, 4, 6};
    SDL_Rect area = drawnAreaOf(plain, offset);
    SDL_Rect expected{12, 24, 6, 8};
    EXPECT_TRUE(SDL_RectEquals(&area, &expected));
    for (const SDL_Rect flat : {SDL_Rect{10, 20, 4, 0}, SDL_Rect{10, 20, 0, 6}}) {
        plain.destRect = flat;
        area = drawnAreaOf(plain, offset);
        EXPECT_TRUE(SDL_RectEmpty(&area)) << flat.w << " x " << flat.h;
    }

    ButtonObject button;
    button.destRect = SDL_Rect{10, 20, 4, 6};
    auto* label = new BasicObject();
    label->destRect = SDL_Rect{8, 22, 10, 2};
    button.labelObject.reset(label);
    area = drawnAreaOf(button, offset);
    expected = SDL_Rect{10, 24, 12, 8};
    EXPECT_TRUE(SDL_RectEquals(&area, &expected));
    label->props.changeProp(VISIBLE, 0);
    area = drawnAreaOf(button, offset);
    expected = SDL_Rect{12, 24, 6, 8};
    EXPECT_TRUE(SDL_RectEquals(&area, &expected));
}
