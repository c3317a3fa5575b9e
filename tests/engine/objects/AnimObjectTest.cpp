/*
 * Drives AnimObject with hand-built animations and chosen millisecond steps, so that the expected
 * frame and leftover time can be worked out on paper. One fixture lends the object animations that
 * a test keeps in a local unique_ptr, then sets its play and fade flags by hand. The other
 * registers sprites and animations in the SpriteManager, because readProperties finds them there
 * by name. From there the tests follow frame advance, tint fades, restarts, disabled objects and
 * copies made from a prototype.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znAnimSprite.h"
#include "engine/objects/AnimObject.h"
#include "engine/objects/BasicObject.h"
#include "tests/engine/objects/ObjectTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

struct FrameSpec {
    uint8_t sprite;
    int32_t time;
    // Index into the same frame list. An index past its end stops the animation: in a list of two
    // frames, 2 means stop and 0 means start over.
    uint8_t next;
};

// An animation over the sprites a and b with the given frames.
std::unique_ptr<znAnimSprite> makeAnimation(znSprite* a, znSprite* b, const std::vector<FrameSpec>& frames) {
    auto animation = std::make_unique<znAnimSprite>();
    // The order of these two calls fixes the numbers used in FrameSpec: sprite 0 is a and sprite 1
    // is b.
    animation->addSprite(a);
    animation->addSprite(b);
    for (const FrameSpec& spec : frames) {
        auto frame = std::make_unique<znAnimFrame>();
        frame->spriteNumber = spec.sprite;
        frame->time = spec.time;
        frame->nextFrame = spec.next;
        // addFrame gets the owning pointer itself, so a new frame is made on each turn and this
        // one is not used again.
        animation->addFrame(frame);
    }
    return animation;
}

class AnimObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes differ on both axes, so destRect shows which sprite the object took its size
        // from.
        spriteA.srcRect = SDL_Rect{0, 0, 10, 10};
        spriteB.srcRect = SDL_Rect{0, 0, 20, 5};
    }
    // Sets the play flag directly, without starting a fade; tests that want one set tintAnimating
    // themselves. Calling it again with the same animation starts over from the first frame, since
    // setAnimation resets the frame and its elapsed time.
    AnimObject& playing(znAnimSprite* animation) {
        object.addAnimation(animation, "walk");
        EXPECT_EQ(object.setAnimation("walk"), 0);
        object.playing = 1;
        return object;
    }

    // Declared before the object, so the sprites are destroyed after it and its sprite pointer
    // stays valid for its whole life.
    znSprite spriteA;
    znSprite spriteB;
    AnimObject object;
};

TEST_F(AnimObjectTest, FramesAdvanceByTheirTimeAndLongStepsSkip) {
    // Two frames of 100 ms in a loop. In the first run 50 + 60 = 110 leaves 10 ms in the second
    // frame, and 100 more leave 10 ms in the first again. In the second run 250 - 100 - 100 puts
    // 50 ms into the first frame, with the second one skipped.
    auto loop = makeAnimation(&spriteA, &spriteB, {{0, 100, 1}, {1, 100, 0}});
    struct Step {
        uint32_t ms;
        znSprite* shown;
        // Time spent in the frame now shown, not since the animation began.
        double elapsed;
    };
    const std::vector<std::vector<Step>> runs = {
        {{50, &spriteA, 50}, {60, &spriteB, 10}, {100, &spriteA, 10}},
        {{250, &spriteA, 50}},
    };
    for (const auto& run : runs) {
        AnimObject& anim = playing(loop.get());
        for (const Step& step : run) {
            SCOPED_TRACE(step.ms);
            anim.update(step.ms);
            EXPECT_EQ(anim.sprite, step.shown);
            EXPECT_DOUBLE_EQ(anim.elapsed, step.elapsed);
            EXPECT_EQ(anim.playing, 1);
        }
    }
    EXPECT_EQ(object.destRect.w, 10);  // the display size follows the frame's sprite
}

// One long step lands where many short ones do, also after a lead-in into a
// loop and far past many turns of it; fastForward on a loop of 1 ms frames
// ends at once instead of walking 2^32 frames.
TEST_F(AnimObjectTest, LongStepThroughALoopMatchesShortSteps) {
    // A 7 ms lead-in, then a loop over frames 1 to 3 of 3 + 5 + 4 = 12 ms. A total of 22 leaves 15
    // after the lead-in, which is one turn and 3 ms, exactly where frame 2 begins. For 100003 the
    // rest is 99996 = 12 * 8333, so it lands on the first millisecond of the loop.
    auto leadIn = makeAnimation(&spriteA, &spriteB, {{0, 7, 1}, {1, 3, 2}, {0, 5, 3}, {1, 4, 1}});
    for (uint32_t total : {6u, 7u, 10u, 11u, 22u, 100003u, 1000000u}) {
        SCOPED_TRACE(total);
        AnimObject stepped;
        stepped.addAnimation(leadIn.get(), "walk");
        stepped.setAnimation("walk");
        stepped.playing = 1;
        // Steps of 1 ms can't skip a frame here, so this object is the reference for the single
        // jump below.
        for (uint32_t i = 0; i < total; ++i) stepped.update(1);

        AnimObject jumped;
        jumped.addAnimation(leadIn.get(), "walk");
        jumped.setAnimation("walk");
        jumped.playing = 1;
        jumped.update(total);
        EXPECT_EQ(jumped.currentFrame, stepped.currentFrame);
        EXPECT_EQ(jumped.sprite, stepped.sprite);
        EXPECT_DOUBLE_EQ(jumped.elapsed, stepped.elapsed);
        EXPECT_EQ(jumped.playing, 1);
    }

    auto fast = makeAnimation(&spriteA, &spriteB, {{0, 1, 1}, {1, 1, 2}, {0, 1, 0}});
    AnimObject& anim = playing(fast.get());
    anim.fastForward();
    // 2^32 - 1 ms over a 3 ms loop: 4294967295 = 3 * 1431655765, back on the first frame.
    EXPECT_EQ(anim.currentFrame, fast->getFrame(0));
    EXPECT_DOUBLE_EQ(anim.elapsed, 0.0);
    // A loop has no end to reach, so the object is still playing after the jump.
    EXPECT_EQ(anim.playing, 1);
}

TEST_F(AnimObjectTest, NextIndexBeyondLastFrameStopsOnIt) {
    auto once = makeAnimation(&spriteA, &spriteB, {{0, 100, 1}, {1, 100, 2}});
    AnimObject& anim = playing(once.get());
    // 150 ms leave 50 in the second frame. The next 100 complete it, and its next index 2 lies
    // past the two frames, so playing drops to 0 and the second sprite stays, however much time
    // follows.
    anim.update(150);
    EXPECT_EQ(anim.sprite, &spriteB);
    anim.update(100);
    EXPECT_EQ(anim.playing, 0);
    EXPECT_EQ(anim.sprite, &spriteB);
    anim.update(1000);
    EXPECT_EQ(anim.sprite, &spriteB);
}

TEST_F(AnimObjectTest, LongFrameHoldsAndTimelessLoopDoesNotHang) {
    auto hold = makeAnimation(&spriteA, &spriteB, {{0, 60000000, 1}, {1, 100, 0}});
    AnimObject& anim = playing(hold.get());
    // 1000 * 59999 = 59999000 ms, still 1000 short of the frame's time. The sum has to stay exact:
    // a float can no longer hold every whole number above 16777216 and would drift.
    for (int i = 0; i < 1000; ++i) anim.update(59999);
    EXPECT_EQ(anim.sprite, &spriteA);
    anim.update(1000);
    EXPECT_EQ(anim.sprite, &spriteB);

    // Frames of 0 ms use up none of the step, so a loop that only subtracts frame times would
    // never finish. The update has to return, drop the 16 ms and leave the object playing.
    auto timeless = makeAnimation(&spriteA, &spriteB, {{0, 0, 1}, {1, 0, 0}});
    AnimObject spinning;
    spinning.addAnimation(timeless.get(), "spin");
    spinning.setAnimation("spin");
    spinning.playing = 1;
    spinning.update(16);
    EXPECT_EQ(spinning.playing, 1);
    EXPECT_EQ(spinning.elapsed, 0.0);
}

TEST_F(AnimObjectTest, TintFadesPerChannelAndStopsAtTarget) {
    // One very long frame keeps frame changes out of the way while the tint is watched.
    auto fade = makeAnimation(&spriteA, &spriteB, {{0, 100000, 1}});
    fade->tintColor = SDL_Color{255, 0, 0, 255};
    fade->tintTimes[0] = 0;
    fade->tintTimes[1] = 1000;
    fade->tintTimes[2] = 1000;
    fade->tintTimes[3] = 0;
    AnimObject& anim = playing(fade.get());
    anim.tintAnimating = 1;

    anim.update(500);
    // Green and blue go from 255 to 0 in 1000 ms, so after 500 ms they stand at 127.5, kept as
    // 127. Red and alpha already match their targets.
    EXPECT_TRUE(objtest::sameColor(anim.colorTint, SDL_Color{255, 127, 127, 255}));
    EXPECT_EQ(anim.tintAnimating, 1);
    // 1100 ms in total overshoots the fade by 100; the channels must stop at 0 instead of wrapping
    // round, and the fade switches itself off.
    anim.update(600);
    EXPECT_TRUE(objtest::sameColor(anim.colorTint, SDL_Color{255, 0, 0, 255}));
    EXPECT_EQ(anim.tintAnimating, 0);
}

// Each channel fades on its own, up or down, at its own rate (the times are
// powers of two, so the steps are exact); a channel that alone changes
// still marks the object changed.
TEST_F(AnimObjectTest, TintChannelsFadeUpAndDownOnTheirOwn) {
    auto fade = makeAnimation(&spriteA, &spriteB, {{0, 100000, 1}});
    fade->tintColor = SDL_Color{10, 100, 250, 128};
    fade->tintTimes[0] = 1024;  // already there: no fade
    fade->tintTimes[1] = 1024;  // down by 100
    fade->tintTimes[2] = 512;   // up by 250
    fade->tintTimes[3] = 2048;  // up by 128
    AnimObject& anim = playing(fade.get());
    // The starting tint is set after setAnimation but before the first update, and the fade is
    // measured from it. Green drops 100 in 1024 ms, which is 25 in the first 256 ms and 50 in the
    // next 512, so its rate comes from the starting distance and not from what is left.
    anim.colorTint = SDL_Color{10, 200, 0, 0};
    anim.tintAnimating = 1;
    const struct {
        uint32_t step;
        SDL_Color tint;
        int32_t animating;
    } steps[] = {
        {256, {10, 175, 125, 16}, 1},
        {512, {10, 125, 250, 48}, 1},  // blue reached its target and stays there
        {256, {10, 100, 250, 64}, 1},
        {256, {10, 100, 250, 80}, 1},  // alpha alone changes
        {2048, {10, 100, 250, 128}, 0},
    };
    for (const auto& s : steps) {
        // Cleared before each step, so the check below can only see a mark made by this update.
        anim.props.flags = static_cast<uint8_t>(anim.props.flags & ~CHANGED);
        anim.update(s.step);
        EXPECT_TRUE(objtest::sameColor(anim.colorTint, s.tint))
            << int(anim.colorTint.r) << " " << int(anim.colorTint.g) << " " << int(anim.colorTint.b) << " "
            << int(anim.colorTint.a);
        EXPECT_TRUE(anim.props.isSet(CHANGED));
        EXPECT_EQ(anim.tintAnimating, s.animating);
    }

    // Red alone, down.
    auto red = makeAnimation(&spriteA, &spriteB, {{0, 100000, 1}});
    red->tintColor = SDL_Color{0, 255, 255, 255};
    red->tintTimes[0] = 256;
    AnimObject alone;
    alone.addAnimation(red.get(), "red");
    ASSERT_EQ(alone.setAnimation("red"), 0);
    alone.tintAnimating = 1;
    alone.props.flags = static_cast<uint8_t>(alone.props.flags & ~CHANGED);
    alone.update(128);
    // 255 down to 0 in 256 ms is 127.5 after half the time, kept as 127.
    EXPECT_TRUE(objtest::sameColor(alone.colorTint, SDL_Color{127, 255, 255, 255}));
    EXPECT_TRUE(alone.props.isSet(CHANGED));
}

TEST_F(AnimObjectTest, AnimationWithoutTintSwitchesTheFadeOff) {
    auto plain = makeAnimation(&spriteA, &spriteB, {{0, 100, 1}});
    AnimObject& anim = playing(plain.get());
    // The flag is forced on although the animation was given no tint; the update has to clear it
    // and leave the object white.
    anim.tintAnimating = 1;
    anim.update(10);
    EXPECT_EQ(anim.tintAnimating, 0);
    EXPECT_TRUE(objtest::sameColor(anim.colorTint, SDL_Color{255, 255, 255, 255}));
}

TEST_F(AnimObjectTest, SetAnimationRestartsOrFailsWithoutCurrent) {
    auto loop = makeAnimation(&spriteA, &spriteB, {{0, 100, 1}, {1, 100, 0}});
    AnimObject& anim = playing(loop.get());
    // Leaves 50 ms in the second frame, so the checks below can tell a real restart from a call
    // that does nothing because the name is already current.
    anim.update(150);
    EXPECT_EQ(anim.setAnimation("walk"), 0);
    EXPECT_EQ(anim.sprite, &spriteA);
    EXPECT_EQ(anim.elapsed, 0.0);

    tgtest::LogCapture log;
    // An unknown name is not ignored: the current animation is dropped, while the last sprite
    // stays in place and can still be shown.
    EXPECT_EQ(anim.setAnimation("run"), 21);
    EXPECT_FALSE(anim.hasCurrentAnimation());
    EXPECT_TRUE(log.contains("!E! AnimObject::setAnimation: Invalid animation name: run")) << log.dump();
    anim.update(500);  // nothing to advance, and no crash
    EXPECT_EQ(anim.sprite, &spriteA);
}

TEST_F(AnimObjectTest, AnAnimationAddedAgainUnderItsNameReplacesTheFirst) {
    // The two animations begin with different sprites, so the sprite after setAnimation tells
    // which one the name now leads to.
    auto first = makeAnimation(&spriteA, &spriteB, {{0, 100, 0}});
    auto second = makeAnimation(&spriteA, &spriteB, {{1, 100, 0}});
    object.addAnimation(first.get(), "walk");
    tgtest::LogCapture log;
    object.addAnimation(second.get(), "walk");
    EXPECT_EQ(log.count("!W! AnimObject::addAnimation: Animated sprite already loaded, will be overwritten: walk"), 1);
    ASSERT_EQ(object.animations.size(), 1u);
    EXPECT_EQ(object.animations.at("walk"), second.get());
    ASSERT_EQ(object.setAnimation("walk"), 0);
    EXPECT_EQ(object.sprite, &spriteB);
}

TEST_F(AnimObjectTest, DisabledObjectNeitherMovesNorAnimates) {
    auto loop = makeAnimation(&spriteA, &spriteB, {{0, 100, 1}, {1, 100, 0}});
    AnimObject& anim = playing(loop.get());
    anim.velocity = {100.0f, 0.0f};
    anim.props.changeProp(OBJECT_ENABLED, 0);
    // Enabled, 150 ms would reach the second frame and move the object 15 pixels.
    anim.update(150);
    EXPECT_EQ(anim.sprite, &spriteA);
    EXPECT_EQ(anim.position.x, 0.0f);
}

class AnimObjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteManager* manager = SpriteManager::createManager();
        manager->addSprite("a", objtest::makeSprite(nullptr, 10, 10));
        manager->addSprite("b", objtest::makeSprite(nullptr, 20, 5));
        // The sprites must be registered first, because the animations store the pointers that
        // getSprite returns. "jump" begins with sprite b and "idle" with a, so the shown sprite
        // tells which one was started.
        manager->addAnimSprite("idle", makeAnimation(manager->getSprite("a"), manager->getSprite("b"), {{0, 100, 1}, {1, 100, 0}}));
        manager->addAnimSprite("jump", makeAnimation(manager->getSprite("a"), manager->getSprite("b"), {{1, 50, 0}}));
    }
    void TearDown() override { SpriteManager::destroyManager(); }
};

TEST_F(AnimObjectFileTest, ReadsAnimationsStartsTheChosenOneAndScalesIt) {
    AnimObject anim;
    // Sprite b is 20 x 5, so a scale of 2 gives the 40 x 10 checked below. Playing from the
    // definition also starts the tint fade.
    auto reader = objtest::section("animations = idle, jump\nsetAnimationToPlay = jump\nplayAnimation = true\nspriteScale = 2\n");
    EXPECT_EQ(anim.readProperties(*reader), 0);
    EXPECT_EQ(anim.animations.size(), 2u);
    EXPECT_EQ(anim.currentAnimationName(), "jump");
    EXPECT_EQ(anim.sprite, SpriteManager::getInstance()->getSprite("b"));
    EXPECT_EQ(anim.playing, 1);
    EXPECT_EQ(anim.tintAnimating, 1);
    EXPECT_EQ(anim.destRect.w, 40);
    EXPECT_EQ(anim.destRect.h, 10);
}

TEST_F(AnimObjectFileTest, ReadErrors) {
    struct Case {
        const char* lines;
        ReturnCode result;
        const char* message;
    } cases[] = {
        {"playAnimation = true\n", 11, "Requested field not exists: Obj / animations"},
        {"animations = idle, fly\n", 0, "!E! AnimObject::loadAnimSprites: Couldn't load animation named: 'fly'"},
        {"animations = idle\nsetAnimationToPlay = jump\n", 0, "!E! AnimObject::setAnimation: Invalid animation name: jump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        AnimObject anim;
        tgtest::LogCapture log;
        auto reader = objtest::section(c.lines);
        EXPECT_EQ(anim.readProperties(*reader), c.result);
        EXPECT_TRUE(log.contains(c.message)) << log.dump();
    }
}

TEST_F(AnimObjectFileTest, InstanceCopiesAnimationsAndRestartsThePrototypes) {
    AnimObject prototype;
    auto reader = objtest::section("animations = idle, jump\nplayAnimation = true\n");
    prototype.readProperties(*reader);
    prototype.setPosition(3.0f, 4.0f);

    AnimObject instance;
    // Assigning through the base reference uses ObjectBase's operator, the way code that knows
    // objects only by their base would copy them.
    ObjectBase& base = instance;
    base = prototype;
    EXPECT_EQ(instance.animations, prototype.animations);
    EXPECT_EQ(instance.currentAnimationName(), "idle");
    EXPECT_EQ(instance.playing, 1);
    EXPECT_EQ(instance.tintAnimating, 1);  // started with the play, as the prototype's
    EXPECT_EQ(instance.position.x, 3.0f);
    // 120 ms pass the 100 ms first frame of the copy alone; the prototype stays on its first
    // sprite, so the two share animations but not progress.
    instance.update(120);
    EXPECT_EQ(instance.sprite, SpriteManager::getInstance()->getSprite("b"));
    EXPECT_EQ(prototype.sprite, SpriteManager::getInstance()->getSprite("a"));

    // A prototype without a current animation gives an instance without
    // one, which updates and draws nothing from the prototype's map.
    AnimObject idle;
    // No loaded animation is called "none", so the object ends up without a current one although
    // the read succeeds.
    ASSERT_EQ(idle.readProperties(*objtest::section("animations = idle\nsetAnimationToPlay = none\nplayAnimation = true\n")), 0);
    ASSERT_FALSE(idle.hasCurrentAnimation());
    AnimObject copy;
    static_cast<ObjectBase&>(copy) = idle;
    EXPECT_FALSE(copy.hasCurrentAnimation());
    EXPECT_EQ(copy.currentFrame, nullptr);
    EXPECT_EQ(copy.currentAnimationName(), "");
    copy.update(500);
    EXPECT_FALSE(copy.hasCurrentAnimation());

    tgtest::LogCapture log;
    BasicObject basic;
    basic.typeName = "BasicObject";
    ObjectBase& target = basic;
    // An AnimObject can't be copied into a BasicObject: one error is logged and the target keeps
    // its empty sprite.
    target = prototype;
    EXPECT_EQ(basic.sprite, nullptr);
    EXPECT_EQ(log.countLevel(LOG_ERROR), 1);
}

}  // namespace
