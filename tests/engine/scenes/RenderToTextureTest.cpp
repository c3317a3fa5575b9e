// The render-to-texture drawer: the first draw paints everything into the
// texture, later draws only patch changed objects (checked by read-back and
// by counting draws), tint modulation and fades.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/MainConfig.h"
#include "engine/scenes/ObjectDrawerRenderToTexture.h"
#include "tests/engine/objects/ObjectTestSupport.h"
#include "tests/engine/scenes/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace scenetest;
using objtest::sameColor;

namespace {

const SDL_Color black{0, 0, 0, 255};
const SDL_Color white{255, 255, 255, 255};
const SDL_Color red{255, 0, 0, 255};
const SDL_Color green{0, 255, 0, 255};

class RenderToTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainConfig* config = MainConfig::createManager();
        config->logicalSize = {16, 16};
        whiteSprite = objtest::makeSprite(screen.texture(4, 4, {white}), 4, 4);
        greenSprite = objtest::makeSprite(screen.texture(4, 4, {green}), 4, 4);
    }
    void TearDown() override { MainConfig::destroyManager(); }

    // One frame: clear the screen and draw the scene onto it.
    void frame(ObjectScene& scene) {
        screen.clear();
        scene.draw();
    }
    ::testing::AssertionResult pixelIs(int x, int y, SDL_Color expected) {
        const SDL_Color got = screen.pixel(x, y);
        if (sameColor(got, expected)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(got.r) << " " << int(got.g) << " "
                                             << int(got.b) << " " << int(got.a);
    }

    objtest::Screen screen;
    znSprite whiteSprite, greenSprite;
};

TEST_F(RenderToTextureTest, UnchangedObjectsAreNotRedrawnAndAChangedTintIsRepaintedInPlace) {
    CountingObject* a = objectAt(0, 0, &whiteSprite);
    CountingObject* b = objectAt(8, 0, &greenSprite);
    auto scene = sceneWith(std::make_unique<ObjectDrawerRenderToTexture>(0, 0), {a, b});
    scene->renderer = screen.renderer;

    frame(*scene);
    EXPECT_TRUE(pixelIs(1, 1, white));
    EXPECT_TRUE(pixelIs(9, 1, green));
    EXPECT_TRUE(pixelIs(5, 1, black));  // transparent between them
    EXPECT_EQ(a->draws + b->draws, 2);

    // The picture comes from the texture: a steady frame draws no object.
    frame(*scene);
    EXPECT_EQ(a->draws + b->draws, 2);
    EXPECT_TRUE(pixelIs(1, 1, white));
    EXPECT_TRUE(pixelIs(9, 1, green));

    // A tint change flagged as a change is repainted, and only that object.
    a->colorTint = red;
    a->props.changeProp(CHANGED, 1);
    frame(*scene);
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(b->draws, 1);
    EXPECT_TRUE(pixelIs(1, 1, red));
    EXPECT_TRUE(pixelIs(9, 1, green));

    // Unflagged, a change stays invisible: the texture is not repainted.
    a->colorTint = white;
    frame(*scene);
    EXPECT_TRUE(pixelIs(1, 1, red));
}

TEST_F(RenderToTextureTest, AMovedObjectLeavesNoTraceAndOverlappedNeighboursAreRestored) {
    CountingObject* under = objectAt(0, 0, &greenSprite);
    CountingObject* mover = objectAt(2, 2, &whiteSprite);
    auto scene = sceneWith(std::make_unique<ObjectDrawerRenderToTexture>(0, 0), {under, mover});
    scene->renderer = screen.renderer;
    frame(*scene);
    EXPECT_TRUE(pixelIs(3, 3, white));

    mover->setPosition(10, 10);  // raises `changed`
    frame(*scene);
    EXPECT_TRUE(pixelIs(3, 3, green));   // the object below shows again
    EXPECT_TRUE(pixelIs(5, 5, black));   // the rest of the old place is empty
    EXPECT_TRUE(pixelIs(11, 11, white));
}

TEST_F(RenderToTextureTest, TintOfTheDrawerModulatesTheCopyAndAnOffsetShiftsThePicture) {
    CountingObject* a = objectAt(0, 0, &whiteSprite);
    auto drawer = std::make_unique<ObjectDrawerRenderToTexture>(4, 8);
    EXPECT_EQ(drawer->useOffset, 1);
    drawer->textureTint = {0, 255, 0, 255};
    auto scene = sceneWith(std::move(drawer), {a});
    scene->renderer = screen.renderer;
    frame(*scene);
    EXPECT_TRUE(pixelIs(5, 9, green));
    EXPECT_TRUE(pixelIs(1, 1, black));
    EXPECT_FLOAT_EQ(a->position.x, 0.0f);  // drawing left the object where it was
}

// An offset along either axis alone is used as one along both, for the
// picture and for the repaint of a changed object.
TEST_F(RenderToTextureTest, AnOffsetAlongOneAxisShiftsThePictureAndItsRepaints) {
    for (const auto& [ox, oy] : {std::pair{4, 8}, std::pair{0, 8}, std::pair{4, 0}}) {
        SCOPED_TRACE(testing::Message() << ox << ", " << oy);
        CountingObject* a = objectAt(0, 0, &whiteSprite);
        auto drawer = std::make_unique<ObjectDrawerRenderToTexture>(ox, oy);
        EXPECT_EQ(drawer->useOffset, 1);
        auto scene = sceneWith(std::move(drawer), {a});
        scene->renderer = screen.renderer;
        frame(*scene);
        EXPECT_TRUE(pixelIs(ox + 1, oy + 1, white));
        a->colorTint = red;
        a->props.changeProp(CHANGED, 1);
        frame(*scene);
        EXPECT_TRUE(pixelIs(ox + 1, oy + 1, red));
        EXPECT_FLOAT_EQ(a->position.y, 0.0f);
    }
}

TEST_F(RenderToTextureTest, EmptySceneDrawsNothing) {
    auto scene = sceneWith(std::make_unique<ObjectDrawerRenderToTexture>(0, 0), {});
    scene->renderer = screen.renderer;
    frame(*scene);
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 5) EXPECT_TRUE(pixelIs(x, y, black));
}

TEST_F(RenderToTextureTest, FadesRunOver500MillisecondsAt16MillisecondSteps) {
    struct Case {
        int out;
        uint8_t startAlpha, endAlpha;
    };
    for (const Case c : {Case{0, 0, 255}, Case{1, 255, 0}}) {
        SCOPED_TRACE(c.out ? "out" : "in");
        ObjectDrawerRenderToTexture drawer(0, 0);
        drawer.setFade(c.out, 500);
        EXPECT_NEAR(drawer.fadeStep, 0.51, 1e-6);
        EXPECT_EQ(drawer.textureTint.a, c.startAlpha);
        int previous = c.startAlpha;
        int steps = 0;
        while (drawer.fading && steps < 100) {
            drawer.advance(16);
            ++steps;
            const int alpha = drawer.textureTint.a;
            EXPECT_TRUE(c.out ? alpha <= previous : alpha >= previous) << "step " << steps;
            previous = alpha;
        }
        // 31 steps are 496 ms: one more step ends the fade.
        EXPECT_EQ(steps, 32);
        EXPECT_EQ(drawer.textureTint.a, c.endAlpha);
        drawer.advance(16);
        EXPECT_EQ(drawer.textureTint.a, c.endAlpha);

        // The whole duration in one step ends either fade, though the
        // single-precision step falls a hair short of it.
        ObjectDrawerRenderToTexture whole(0, 0);
        whole.setFade(c.out, 500);
        whole.advance(500);
        EXPECT_EQ(whole.fading, 0);
        EXPECT_EQ(whole.textureTint.a, c.endAlpha);
    }
}

TEST_F(RenderToTextureTest, HalfFadedSceneIsDrawnHalfTransparent) {
    CountingObject* a = objectAt(0, 0, &whiteSprite);
    auto drawer = std::make_unique<ObjectDrawerRenderToTexture>(0, 0);
    drawer->setFade(0, 500);
    auto scene = sceneWith(std::move(drawer), {a});
    scene->renderer = screen.renderer;
    frame(*scene);
    EXPECT_TRUE(pixelIs(1, 1, black));  // alpha 0 at the start of a fade in
    scene->update(250);
    frame(*scene);
    const SDL_Color half = screen.pixel(1, 1);
    EXPECT_NEAR(half.r, 127, 3);
    scene->update(250);
    frame(*scene);
    EXPECT_TRUE(pixelIs(1, 1, white));
}

}  // namespace
