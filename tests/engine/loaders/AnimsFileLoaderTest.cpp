/*
 * Writes small .anims files, loads them and compares the registered animations and the logged
 * errors with what is expected. The fixture supplies four sprites cut from one picture, and load()
 * puts a source section in front of the text so that these sprites are loaded first. Tests then
 * look at frames through expectFrames, or at tints and sprites directly. Most bad input costs only
 * the entry or animation concerned, and the file still returns 0; a faulty source section stops
 * the whole file.
 */
#include "engine/loaders/AnimsFileLoader.h"

#include <gtest/gtest.h>

#include "tests/engine/loaders/MediaLoaderFixture.h"

namespace {

// One expected frame. The sprite is an index into the animation's own sprite list, the time is the
// one in force after inheritance, and next is a frame position, where a value past the last frame
// means that the animation stops.
struct FrameWant {
    int sprite;
    int time;
    int next;
};

class AnimsFile : public MediaLoaderTest {
protected:
    // The base class is set up first, because the helpers used here belong to it. A 32x8 picture
    // cut into 8x8 pieces gives four sprites, w000 to w003.
    void SetUp() override {
        MediaLoaderTest::SetUp();
        png("img/walk.png", 32, 8);
        write("walk.sprites", "[TextureMapData]\nfilename = img/walk.png\n[command:Slice w]\nwidthHeight = 8, 8\nnumOfItems = 4\n");
    }
    // Loads an animation file whose sprites come from walk.sprites.
    ReturnCode load(const std::string& animations, const std::string& name = "a.anims") {
        // A file name is loaded once per run, so a test that loads more than one file has to pass
        // different names.
        write(name, "[SpriteSource]\nfilename = walk.sprites\n\n" + animations);
        return AnimsFileLoader().processFile(name);
    }
    void expectFrames(const std::string& animation, const std::vector<FrameWant>& want) {
        // The count comes first because operator[] on a map would insert an empty entry for an
        // unknown name, and a test that checks the number of animations would then see it.
        const znAnimSprite* anim = sprites->animSprites.count(animation) ? sprites->animSprites[animation].get() : nullptr;
        ASSERT_NE(anim, nullptr) << animation;
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(anim->numberOfFrames(), want.size()) << animation;
        for (size_t i = 0; i < want.size(); ++i) {
            const znAnimFrame* frame = anim->getFrame(i);
            EXPECT_EQ(frame->spriteNumber, want[i].sprite) << animation << " frame " << i;
            EXPECT_EQ(frame->time, want[i].time) << animation << " frame " << i;
            EXPECT_EQ(frame->nextFrame, want[i].next) << animation << " frame " << i;
        }
    }
};

TEST_F(AnimsFile, FramesTimesAndJumps) {
    tgtest::LogCapture log;
    ASSERT_EQ(load("[loop]\nsprites = w000, w001, w002\nframes = 0 t100, 1, 2, goto 0\n"
                   "[inherit]\nsprites = w000, w001, w002\nframes = 0 t100, 1 t50, 2\n"
                   "[untimed]\nsprites = w000, w001\nframes = 0, 1 t20\n"
                   "[once]\nsprites = w003, w002, w001\nframes = 2 t7, 1, 0\n"
                   "[still]\nsprites = w001\n"),
              0);
    // Frames without a time take that of the frame before, so 100 is carried along. The goto adds
    // no frame; it turns the last frame's next from 3 to 0.
    expectFrames("loop", {{0, 100, 1}, {1, 100, 2}, {2, 100, 0}});
    // The third frame takes 50 from its direct neighbour, not 100 from the first frame.
    expectFrames("inherit", {{0, 100, 1}, {1, 50, 2}, {2, 50, 3}});
    // The first frame has nothing to inherit from, so it gets a time of 1 and the error checked
    // below.
    expectFrames("untimed", {{0, 1, 1}, {1, 20, 2}});
    // Without a goto the last frame points past the end: the animation stops there.
    expectFrames("once", {{2, 7, 1}, {1, 7, 2}, {0, 7, 3}});
    // An animation without a frames field is still valid; it just has no frames.
    expectFrames("still", {});
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{"!E! AnimsFileLoader::setFrameTimeToPrevTime: First animation "
                                                      "frame should have time! Animation: untimed"}));

    const znAnimSprite* once = sprites->getAnimSprite("once");
    ASSERT_EQ(once->sprites.size(), 3u);
    // Sprites keep the order of the sprites field, so index 0 is w003 here, whatever order the
    // frames use.
    EXPECT_EQ(once->getSprite(0), sprites->getSprite("w003"));
    EXPECT_EQ(once->getSprite(2), sprites->getSprite("w001"));
    EXPECT_FALSE(once->hasTint());
}

TEST_F(AnimsFile, GotoFirstAndOutOfRangeSprites) {
    tgtest::LogCapture log;
    // In "gap" there are two sprites, so 5 is refused but still takes position 1. The entry "1" is
    // therefore position 2 and points to 3, although it is stored as the second frame. The goto
    // between them changes the refused frame, so no stored frame jumps to 0.
    ASSERT_EQ(load("[first]\nsprites = w000, w001, w002\nframes = 0 t10, 1, 2\n"
                   "[second]\nsprites = w000, w001\nframes = goto 0, 0 t5, 1\n"
                   "[gap]\nsprites = w000, w001\nframes = 0 t10, 5, goto 0, 1, 300 t1\n"),
              0);
    // A goto with no frame before it in its own animation is ignored; the
    // previous animation's last frame is left alone.
    expectFrames("first", {{0, 10, 1}, {1, 10, 2}, {2, 10, 3}});
    expectFrames("second", {{0, 5, 1}, {1, 5, 2}});
    // A refused frame is still counted (and is what the goto after it
    // changes); 300 is taken as its low 8 bits, 44.
    expectFrames("gap", {{0, 10, 1}, {1, 10, 3}});
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{
                                "!E! AnimsFileLoader::processGoto: GOTO used without having any data. GOTO can't be "
                                "the first anim frame! Animation: second",
                                "!E! znAnimSprite::addFrame: Sprite Number is invalid: 5",
                                "!E! znAnimSprite::addFrame: Sprite Number is invalid: 44",
                            }));
}

TEST_F(AnimsFile, ColorTint) {
    tgtest::LogCapture log;
    // A tint entry holds four colour values, a colon and four timings; a space after the colon is
    // allowed. The colours are checked first, so "short" fails on them and its valid timings are
    // not used.
    ASSERT_EQ(load("[fade]\nsprites = w000\nframes = 0 t10, colorTint 255 128 0 200: 0 0 0 500\n"
                   "[three]\nsprites = w000\nframes = 0 t10, colorTint 1 2 3 4:5 6 7\n"
                   "[five]\nsprites = w000\nframes = 0 t10, colorTint 1 2 3 4:5 6 7 8 9\n"
                   "[short]\nsprites = w000\nframes = colorTint 1 2 3:0 0 0 500, 0 t10\n"),
              0);
    const znAnimSprite* fade = sprites->getAnimSprite("fade");
    EXPECT_EQ(fade->tintColor.r, 255);
    EXPECT_EQ(fade->tintColor.g, 128);
    EXPECT_EQ(fade->tintColor.b, 0);
    EXPECT_EQ(fade->tintColor.a, 200);
    EXPECT_EQ(std::vector<int>(fade->tintTimes, fade->tintTimes + 4), (std::vector<int>{0, 0, 0, 500}));
    // A single timing above zero is enough to count as a tint.
    EXPECT_TRUE(fade->hasTint());
    expectFrames("fade", {{0, 10, 1}});  // a tint entry is not a frame

    // Three timings: the colour is kept, the timings stay "no tint".
    const znAnimSprite* three = sprites->getAnimSprite("three");
    EXPECT_EQ(three->tintColor.a, 4);
    EXPECT_FALSE(three->hasTint());
    EXPECT_FALSE(sprites->getAnimSprite("five")->hasTint());  // too many, as too few
    // Three colours: nothing of the entry is used.
    const znAnimSprite* shortTint = sprites->getAnimSprite("short");
    EXPECT_FALSE(shortTint->hasTint());
    EXPECT_EQ(shortTint->tintColor.r, 0);
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{
                                "!E! AnimsFileLoader::processColorTint: colorTint times value parsing error. Found 3 "
                                "instead of 4.",
                                "!E! AnimsFileLoader::processColorTint: colorTint times value parsing error. Found 5 "
                                "instead of 4.",
                                "!E! AnimsFileLoader::processColorTint: colorTint color value parsing error. Found 3 "
                                "instead of 4. Animation: short",
                            }));
}

// The file returns 0 although two of its three animations are refused: a bad animation is logged
// and the next one is still read.
TEST_F(AnimsFile, InvalidAnimationsAreSkippedOthersRegistered) {
    tgtest::LogCapture log;
    ASSERT_EQ(load("[nosprites]\nframes = 0 t1\n"
                   "[unknown]\nsprites = w000, nope\nframes = 0 t1\n"
                   "[good@base]\nsprites = w001\nframes = 0 t3\n"),
              0);
    // Refused animations must not remain half built in the registry. "good@base" is registered
    // under the part before the @, and naming an ancestor leads only to a logged message.
    EXPECT_EQ(sprites->animSprites.size(), 1u);
    expectFrames("good", {{0, 3, 1}});
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{
                                "!E! INIReader::fieldValid: Requested field not exists: nosprites / sprites",
                                "!E! AnimsFileLoader::processSpritesSection: sprites field is mandatory but missing! "
                                "Section: 'nosprites'",
                                "!E! AnimsFileLoader::processAllAnimations: Animation: nosprites is invalid.",
                                "!E! SpriteManager::getSprite: Sprite not found: nope",
                                "!E! AnimsFileLoader::addSpritesToAnimation: Sprite can't be found: nope",
                                "!E! AnimsFileLoader::processAllAnimations: Animation: unknown is invalid.",
                                "!E! AnimsFileLoader::dealWithAncestorIfPresent: Inheritance for .anims files is not "
                                "implemented because it's working is not straightforward. Should it add to the "
                                "ancestor's data or replace it?",
                            }));
}

TEST_F(AnimsFile, SpriteSourceProblemsStopTheFile) {
    // The section exists but has a name field in place of filename, which gives return code 7. A
    // file name that cannot be loaded gives 6. In both cases the animation that follows is not
    // registered, although it is written after the faulty section.
    write("nofile.anims", "[SpriteSource]\nname = walk.sprites\n[a]\nsprites = w000\n");
    tgtest::LogCapture log;
    EXPECT_EQ(AnimsFileLoader().processFile("nofile.anims"), 7);
    EXPECT_EQ(log.count("!E! AnimsFileLoader::processSpriteSourceSection: No filename section found."), 1);

    write("badsource.anims", "[SpriteSource]\nfilename = missing.sprites\n[a]\nsprites = w000\n");
    EXPECT_EQ(AnimsFileLoader().processFile("badsource.anims"), 6);
    EXPECT_TRUE(sprites->animSprites.empty());

    // Without a source section the sprites must already be there.
    ASSERT_EQ(load("[x]\nsprites = w000\n", "first.anims"), 0);
    // Loading first.anims has brought in the sprites of walk.sprites, so this file can use w000
    // without naming a source.
    write("nosource.anims", "[b]\nsprites = w000\nframes = 0 t1\n");
    // Cleared so that the count below sees only what loading nosource.anims writes.
    log.clear();
    EXPECT_EQ(AnimsFileLoader().processFile("nosource.anims"), 0);
    EXPECT_EQ(log.count("!T! AnimsFileLoader::processSpriteSourceSection: No SpriteSource section found."), 1);
    expectFrames("b", {{0, 1, 1}});
    // Loaded once per run.
    sprites->animSprites.clear();
    // A repeated load succeeds without reading the file again, so the emptied registry stays
    // empty.
    EXPECT_EQ(AnimsFileLoader().processFile("nosource.anims"), 0);
    EXPECT_TRUE(sprites->animSprites.empty());
}

TEST(AnimsFileNumbers, LeadingNumbers) {
    struct Case {
        const char* text;
        int value;
    };
    // Spaces and tabs in front are skipped and reading stops at the first character that is not a
    // digit. Without digits the result is 0, and since a minus sign is not a digit, "-3" gives 0
    // as well. Numbers too large for an int are pinned to its maximum.
    for (const Case& c : {Case{"12 t5", 12}, Case{"  7x", 7}, Case{"\t 8", 8}, Case{"t5", 0}, Case{"", 0}, Case{"-3", 0},
                          Case{"99999999999999", 2147483647}}) {
        EXPECT_EQ(AnimsFileLoader::readLeadingNumber(c.text), c.value) << c.text;
    }
}

}  // namespace
