/*
 * Checks the tint default of znAnimSprite and how it guards its frame list. Sprites are added
 * first, because addFrame accepts a frame only if its sprite number indexes a sprite already in
 * the list.
 */
#include <gtest/gtest.h>

#include "engine/media/znAnimSprite.h"
#include "engine/media/znSprite.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(AnimSprite, StartsWithoutTint) {
    znAnimSprite anim;
    EXPECT_FALSE(anim.hasTint());
    EXPECT_EQ(anim.tintTimes[0], 60000000);
    anim.tintTimes[0] = 0;
    EXPECT_TRUE(anim.hasTint());
}

TEST(AnimSprite, AddFrameAcceptsOnlySpriteNumbersInsideTheList) {
    znSprite a, b;
    znAnimSprite anim;
    anim.addSprite(&a);
    anim.addSprite(&b);
    struct Case {
        uint8_t number;
        int rc;
    };
    // With two sprites, 0 and 1 are valid, 2 is the first number past the end and 255 the largest
    // a uint8_t holds.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 7}, Case{255, 7}}) {
        SCOPED_TRACE(int(c.number));
        const size_t before = anim.numberOfFrames();
        auto frame = std::make_unique<znAnimFrame>();
        frame->spriteNumber = c.number;
        tgtest::LogCapture log;
        EXPECT_EQ(anim.addFrame(frame), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(frame, nullptr);  // taken
            EXPECT_EQ(anim.numberOfFrames(), before + 1);
            EXPECT_EQ(anim.getFrame(before)->spriteNumber, c.number);
            EXPECT_TRUE(log.lines().empty());
        } else {
            ASSERT_NE(frame, nullptr);  // still the caller's
            EXPECT_EQ(anim.numberOfFrames(), before);
            EXPECT_EQ(log.count("!E! znAnimSprite::addFrame: Sprite Number is invalid: " + std::to_string(c.number)), 1);
        }
    }
    EXPECT_EQ(anim.getSprite(1), &b);
    EXPECT_EQ(anim.getSprite(2), nullptr);
    // Only two of the four frames were accepted, so index 2 is past the end.
    EXPECT_EQ(anim.getFrame(2), nullptr);
}

}  // namespace
