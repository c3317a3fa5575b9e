/*
 * Checks what plain objects and tile elements do without animation: flags, assignment, reading of
 * definitions, movement, drawing and hitboxes. Most tests take an object from makeBasic, change it
 * directly or through a short definition text, and compare its fields or the pixels of a small
 * screen. An exact float position is kept beside the whole-pixel destRect derived from it, and the
 * CHANGED flag tells when something visible differs. Tests that look sprites up by name create the
 * SpriteManager themselves and destroy it at their end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/media/SpriteManager.h"
#include "engine/objects/AnimObject.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/ObjectProps.h"
#include "engine/objects/TileElement.h"
#include "tests/engine/objects/ObjectTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// White textures take on a tint unaltered, so a pixel shows the tint itself.
const SDL_Color kWhite{255, 255, 255, 255};
const SDL_Color kRed{255, 0, 0, 255};

std::unique_ptr<BasicObject> makeBasic(znSprite* sprite = nullptr) {
    auto object = std::make_unique<BasicObject>();
    // Assignment compares types by this name and the error messages print it, so it is set before
    // the object is used.
    object->typeName = "BasicObject";
    // The 0 means the object only borrows the sprite; many tests pass the address of a local one,
    // which must not be deleted.
    if (sprite) object->setSprite(sprite, 0);
    return object;
}

// Clearing treats the value as one mask: flags 5 hold bits 4 and 1, so clearing 6 (4 and 2) leaves
// even bit 4 set, while clearing 5 gives 0. Setting adds bits without that condition, so 5 with 2
// gives 7.
TEST(ObjectPropsTest, ChangePropSetsBitsAndClearsOnlyWhenAllAreSet) {
    struct Case {
        int value;
        int set;
        uint8_t before;
        uint8_t after;
        bool logged;
    } cases[] = {
        {6, 0, 5, 5, false},    // bit 2 is clear, so nothing is cleared
        {5, 0, 5, 0, false},
        {2, 1, 5, 7, false},
        {128, 1, 5, 5, true},   // outside the flag byte's range
        {-1, 1, 5, 5, true},    // would reach bit 128 through the byte
        {127, 1, 0, 127, false},  // the largest accepted value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "," << c.set);
        ObjectProps props;
        props.flags = c.before;
        tgtest::LogCapture log;
        props.changeProp(c.value, c.set);
        EXPECT_EQ(props.flags, c.after);
        EXPECT_EQ(log.count("!E! ObjectProps::changeProp: Invalid incoming value: " + std::to_string(c.value)), c.logged ? 1 : 0);
    }
}

TEST(ObjectAssignmentTest, AcrossTypesLogsAndLeavesTargetUnchanged) {
    auto target = makeBasic();
    target->idTag = 3;
    target->setPosition(1.0f, 2.0f);
    AnimObject source;
    source.idTag = 9;
    source.setPosition(50.0f, 60.0f);

    tgtest::LogCapture log;
    // The reference selects ObjectBase's assignment, which accepts any object at compile time and
    // therefore has to check the type at run time.
    ObjectBase& base = *target;
    base = source;
    EXPECT_TRUE(log.contains("!E! ObjectBase::objectTypeIs: Type: BasicObject can't accept type: AnimObject. "
                             "Did you forget to define assignment( = ) operator?"))
        << log.dump();
    // Nothing may be copied before the types are compared, or the target would be left half
    // changed.
    EXPECT_EQ(target->idTag, 3);
    EXPECT_EQ(target->position.x, 1.0f);
    EXPECT_EQ(target->destRect.y, 2);
}

TEST(ObjectAssignmentTest, SameTypeCopiesAndDeepCopiesRotationCentre) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(4, 4, {kWhite}), 4, 4);
    auto prototype = makeBasic(&sprite);
    prototype->idTag = 7;
    prototype->colorTint = kRed;
    prototype->rotation = 90.0;
    prototype->rotationCenter = std::make_unique<SDL_Point>(SDL_Point{1, 2});
    prototype->velocity = {3.0f, 4.0f};
    prototype->flip = SDL_FLIP_VERTICAL;
    prototype->setPosition(5.5f, 6.5f);
    prototype->ownsSprite = 1;  // the instance must never take this over
    prototype->lastDeltaSeconds = 0.25f;
    prototype->spriteScale = {2.0f, 3.0f};
    prototype->collisionIdleTime = 40;
    Hitbox own{{1, 1}, {3, 3}};
    // The hitbox is only pointed to: the instance is expected to use this same box, not a copy.
    prototype->currentHitbox = &own;
    prototype->origin = std::make_shared<const DataPlace>(DataPlace{"a.objects", "Thing", ""});

    auto instance = makeBasic();
    *instance = *prototype;
    // The sprite is a local variable, so the flag must be taken back before the prototype is
    // destroyed, or it would delete memory that never came from new.
    prototype->ownsSprite = 0;
    EXPECT_STREQ(instance->typeName.c_str(), "BasicObject");
    EXPECT_EQ(instance->sprite, &sprite);
    EXPECT_EQ(instance->ownsSprite, 0);
    EXPECT_EQ(instance->idTag, 7);
    EXPECT_TRUE(objtest::sameColor(instance->colorTint, kRed));
    EXPECT_EQ(instance->rotation, 90.0);
    EXPECT_EQ(instance->velocity.y, 4.0f);
    EXPECT_EQ(instance->flip, SDL_FLIP_VERTICAL);
    EXPECT_EQ(instance->position.x, 5.5f);
    // The copy has the whole-pixel place too, 5 for 5.5, without waiting for a move or an update.
    EXPECT_EQ(instance->destRect.x, 5);
    EXPECT_EQ(instance->lastDeltaSeconds, 0.25f);
    EXPECT_EQ(instance->spriteScale.y, 3.0f);
    EXPECT_EQ(instance->collisionIdleTime, 40u);
    EXPECT_EQ(instance->currentHitbox, &own);
    // The origin is shared through its shared_ptr, which is fine for data that is const; the
    // rotation centre below must be a separate point.
    EXPECT_EQ(instance->origin, prototype->origin);
    ASSERT_NE(instance->rotationCenter, nullptr);
    EXPECT_NE(instance->rotationCenter.get(), prototype->rotationCenter.get());
    // With the prototype gone, a shared rotation centre would now be a dangling pointer.
    prototype.reset();
    EXPECT_EQ(instance->rotationCenter->y, 2);
}

// An object that owns its sprite keeps owning it when assigned from one
// that merely shares it (and gives it up for any other sprite).
TEST(ObjectAssignmentTest, AnOwnedSpriteStaysOwnedWhenAssignedFromASharer) {
    auto owner = makeBasic();
    auto* own = new znSprite();
    own->srcRect = SDL_Rect{0, 0, 4, 6};
    // The 1 hands the sprite to the owner, which deletes it; the sharer below gets the same
    // pointer without that duty.
    owner->setSprite(own, 1);
    auto sharer = makeBasic(own);
    *owner = *sharer;
    EXPECT_EQ(owner->sprite, own);
    EXPECT_EQ(owner->ownsSprite, 1);  // still deleted once, with the owner

    // setSprite sizes by the scale only when both factors are above 0.
    auto flat = makeBasic();
    // One factor of 0 is enough to skip the sizing, so both sides stay 0 although the width alone
    // could be worked out. With 2 and 3 the 4 x 6 sprite gives 8 x 18.
    flat->spriteScale = {2.0f, 0.0f};
    flat->setSprite(own, 0);
    EXPECT_EQ(flat->destRect.w, 0);
    EXPECT_EQ(flat->destRect.h, 0);
    flat->spriteScale = {2.0f, 3.0f};
    flat->setSprite(own, 0);
    EXPECT_EQ(flat->destRect.w, 8);
    EXPECT_EQ(flat->destRect.h, 18);
}

TEST(ObjectReadPropertiesTest, BaseKeysAndFlags) {
    auto object = makeBasic();
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(2, 2, {kWhite}), 2, 2);
    object->setSprite(&sprite, 0);
    // Set after setSprite, so the comparison below starts from a known flag byte.
    object->props.flags = OBJECT_ENABLED | VISIBLE;
    auto reader = objtest::section(
        "idTag = 70000\nobjectEnabled = false\ncollisionEnabled = true\nvisible = no\n"
        "colorTint = 10 20 30 40\nrotation = 12.5\nvelocity = 1.5, -2\n");
    EXPECT_EQ(object->readProperties(*reader), 0);
    // The tag keeps the low 16 bits of the number: 70000 - 65536 = 4464.
    EXPECT_EQ(object->idTag, static_cast<int16_t>(70000 & 0xFFFF));
    // Compared as a whole byte: both starting flags are gone, the collision flag is set, and no
    // other bit has appeared.
    EXPECT_EQ(object->props.flags, COLLISION_ENABLED);
    EXPECT_TRUE(objtest::sameColor(object->colorTint, SDL_Color{10, 20, 30, 40}));
    EXPECT_EQ(object->rotation, 12.5);
    EXPECT_EQ(object->velocity.x, 1.5f);
    EXPECT_EQ(object->velocity.y, -2.0f);
}

TEST(ObjectReadPropertiesTest, SpriteScaleForms) {
    objtest::Screen screen;
    Hitbox hitbox{{1, 1}, {9, 19}};
    // At 10 x 20 the two sides can't be confused: "3, 0.5" gives 30 x 10, and a single "2" scales
    // both to 20 x 40. A factor of 500 would ask for a width of 5000 or a height of 10000.
    znSprite sprite = objtest::makeSprite(screen.texture(10, 20, {kWhite}), 10, 20, &hitbox);
    struct Case {
        const char* value;
        // Without a sprite there is no size to check a factor against, so even -1 is kept; with
        // one, the old scale of 1 stays.
        bool withSprite;
        float scaleX, scaleY;
        int w, h;
        bool changed;
    } cases[] = {
        {"3, 0.5", true, 3.0f, 0.5f, 30, 10, true},
        {"2", true, 2.0f, 2.0f, 20, 40, true},
        {"-1", true, 1.0f, 1.0f, 10, 20, false},   // a single non-positive factor changes nothing
        {"-1", false, -1.0f, -1.0f, 0, 0, false},  // without a sprite it is stored unchecked
        {"1, 3", true, 1.0f, 3.0f, 10, 60, true},  // the height alone changes
        {"2, 0", true, 1.0f, 1.0f, 10, 20, false},  // a pair needs both factors above 0
        {"0, 2", true, 1.0f, 1.0f, 10, 20, false},
        // Either side beyond the largest texture refuses the pair.
        {"500, 1", true, 1.0f, 1.0f, 10, 20, false},
        {"1, 500", true, 1.0f, 1.0f, 10, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto object = makeBasic(c.withSprite ? &sprite : nullptr);
        object->collisionProps = new ObjCollisionProps();
        // Starts with CHANGED clear, so a refused scale can be seen to leave it clear.
        object->props.flags = 5;
        auto reader = objtest::section(std::string("spriteScale = ") + c.value + "\n");
        object->readProperties(*reader);
        EXPECT_EQ(object->spriteScale.x, c.scaleX);
        EXPECT_EQ(object->spriteScale.y, c.scaleY);
        EXPECT_EQ(object->destRect.w, c.w);
        EXPECT_EQ(object->destRect.h, c.h);
        EXPECT_EQ(object->props.isSet(CHANGED), c.changed);
        // The object doesn't free its collision properties, so each round of the loop does.
        delete object->collisionProps;
    }
}

TEST(ObjectReadPropertiesTest, FlipKeysSetAndClearTheirAxisOnly) {
    struct Case {
        const char* lines;
        // SDL's flip bits: 1 is horizontal, 2 is vertical, 3 is both. Starting from 3, "false" for
        // the horizontal key leaves 2 and for the vertical key leaves 1.
        int32_t before;
        int32_t after;
    } cases[] = {
        {"spriteFlipHorizontal = true\nspriteFlipVertical = true\n", 0, 3},
        {"spriteFlipVertical = yes\n", 0, 2},
        {"spriteFlipHorizontal = false\n", 3, 2},
        {"spriteFlipVertical = false\n", 3, 1},
        {"spriteFlipHorizontal = no\nspriteFlipVertical = no\n", 3, 0},
        {"", 3, 3},  // an instance without flip keys keeps its prototype's flip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto object = makeBasic();
        object->flip = c.before;
        auto reader = objtest::section(c.lines);
        object->readProperties(*reader);
        EXPECT_EQ(object->flip, c.after);
        // Reading a flip key is not enough to mark the object; the value has to differ from the
        // one before.
        EXPECT_EQ(object->props.isSet(CHANGED), c.before != c.after);
    }
}

TEST(ObjectReadPropertiesTest, BasicObjectNeedsAKnownSprite) {
    SpriteManager::createManager();
    objtest::Screen screen;
    SpriteManager::getInstance()->addSprite("tree", objtest::makeSprite(screen.texture(6, 8, {kWhite}), 6, 8));

    auto found = makeBasic();
    auto reader = objtest::section("sprite = tree\n");
    EXPECT_EQ(found->readProperties(*reader), 0);
    EXPECT_EQ(found->sprite, SpriteManager::getInstance()->getSprite("tree"));
    // The object takes its size from the sprite it was given by name.
    EXPECT_EQ(found->destRect.w, 6);
    EXPECT_EQ(found->destRect.h, 8);

    auto missing = makeBasic();
    reader = objtest::section("sprite = bush\n");
    // For a basic object an unknown sprite fails the whole read with 17, so the definition can be
    // rejected.
    EXPECT_EQ(missing->readProperties(*reader), 17);
    SpriteManager::destroyManager();
}

TEST(ObjectReadPropertiesTest, TileElementTakesItsSpriteAndSizeAfterTheCommonKeys) {
    SpriteManager::createManager();
    objtest::Screen screen;
    SpriteManager::getInstance()->addSprite("grass", objtest::makeSprite(screen.texture(16, 12, {kWhite}), 16, 12));

    TileElement tile;
    // A new tile is enabled and visible without any keys, and -1 stands for belonging to no scene
    // yet.
    EXPECT_EQ(tile.props.flags, OBJECT_ENABLED | VISIBLE);
    EXPECT_EQ(tile.props.sceneId, -1);
    auto reader = objtest::section("sprite = grass\nvisible = false\nidTag = 7\n");
    EXPECT_EQ(tile.readProperties(*reader), 0);
    EXPECT_EQ(tile.sprite, SpriteManager::getInstance()->getSprite("grass"));
    EXPECT_EQ(tile.destRect.w, 16);
    EXPECT_EQ(tile.destRect.h, 12);
    // The common keys are read as well as the sprite, so a tile can be defined as hidden.
    EXPECT_FALSE(tile.props.isSet(VISIBLE));
    EXPECT_EQ(tile.idTag, 7);

    // Without "sprite" the tile keeps what it had; an unknown one is refused
    // so that no tile without a picture is defined.
    TileElement bare;
    reader = objtest::section("idTag = 3\n");
    EXPECT_EQ(bare.readProperties(*reader), 0);
    EXPECT_EQ(bare.sprite, nullptr);
    TileElement unknown;
    reader = objtest::section("sprite = lava\n");
    EXPECT_EQ(unknown.readProperties(*reader), 17);
    EXPECT_EQ(unknown.sprite, nullptr);
    EXPECT_EQ(unknown.destRect.w, 0);
    SpriteManager::destroyManager();
}

TEST(ObjectUpdateTest, MovesByVelocityAndTruncatesTowardZero) {
    auto object = makeBasic();
    // 100 pixels a second for 16 ms is 1.6 pixels. The opposite signs show the rounding: -1.6
    // becomes -1, where rounding down would give -2.
    object->velocity = {100.0f, -100.0f};
    object->update(16);
    EXPECT_FLOAT_EQ(object->position.x, 1.6f);
    EXPECT_EQ(object->destRect.x, 1);
    EXPECT_EQ(object->destRect.y, -1);
    EXPECT_TRUE(object->props.isSet(CHANGED));
    EXPECT_FLOAT_EQ(object->lastDeltaSeconds, 0.016f);
    object->update(16);
    // The fraction is carried over in the float position: 1.6 + 1.6 = 3.2 shows as 3. Adding to
    // the whole-pixel place instead would give 1 + 1.6, shown as 2.
    EXPECT_FLOAT_EQ(object->position.x, 3.2f);
    EXPECT_EQ(object->destRect.x, 3);
    EXPECT_EQ(object->destRect.y, -3);
}

// Places come from data and from speeds; a place no int can hold is pinned
// far off screen instead of being converted (which is undefined).
TEST(ObjectUpdateTest, PlacesBeyondAnIntArePinnedFarOffScreen) {
    const float inf = std::numeric_limits<float>::infinity();
    // NaN is false in every ordered comparison, so a plain check against the two limits would let
    // it through; it has to end up as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        // The limit is 2^24, up to which a float holds every whole number exactly. The limit
        // itself and -16777215 just inside it pass unchanged, while 3e9, which is above the
        // largest int, is pinned.
        int wantX, wantY;
    } cases[] = {
        {1e30f, -1e30f, 16777216, -16777216},
        {inf, -inf, 16777216, -16777216},
        {nan, 5.9f, 0, 5},
        {16777216.0f, -16777215.0f, 16777216, -16777215},
        {3e9f, -2.5f, 16777216, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        auto object = makeBasic();
        object->setPosition(c.x, c.y);
        EXPECT_EQ(object->destRect.x, c.wantX);
        EXPECT_EQ(object->destRect.y, c.wantY);
    }
    auto runaway = makeBasic();
    runaway->setPosition(3e38f, 0.0f);
    // One second adds 3e38 to 3e38, more than a float can hold, so the sum becomes infinity and
    // the pin has to catch a place reached by moving, too.
    runaway->velocity = {3e38f, 0.0f};
    runaway->update(1000);  // the place overflows to infinity
    EXPECT_EQ(runaway->destRect.x, 16777216);
}

// A move along either axis, by velocity or by a step, changes the object
// once its whole-pixel place on that axis changes.
TEST(ObjectUpdateTest, EitherAxisAloneMovesAndMarksTheObject) {
    struct Case {
        float dx, dy;
        int x, y;
        // Half a pixel from 0 still shows at 0, so such a move changes the float position but
        // doesn't mark the object.
        bool changed;
    } cases[] = {
        {0.0f, 2.5f, 0, 2, true}, {2.5f, 0.0f, 2, 0, true}, {0.0f, 0.5f, 0, 0, false}, {-3.0f, 1.0f, -3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        auto stepped = makeBasic();
        stepped->move(c.dx, c.dy);
        auto moving = makeBasic();
        // Ten times the step as speed for 100 ms covers the same distance, so both objects must
        // pass the same checks.
        moving->velocity = {c.dx * 10.0f, c.dy * 10.0f};
        moving->update(100);
        for (const BasicObject* object : {stepped.get(), moving.get()}) {
            EXPECT_FLOAT_EQ(object->position.y, c.dy);
            EXPECT_EQ(object->destRect.x, c.x);
            EXPECT_EQ(object->destRect.y, c.y);
            EXPECT_EQ(object->props.isSet(CHANGED), c.changed);
        }
    }
}

TEST(ObjectUpdateTest, DisabledObjectDoesNotMove) {
    auto object = makeBasic();
    object->velocity = {100.0f, 0.0f};
    object->props.changeProp(OBJECT_ENABLED, 0);
    object->update(16);
    EXPECT_EQ(object->position.x, 0.0f);
    // Still 0, so a disabled object leaves the update before the elapsed time is even recorded.
    EXPECT_EQ(object->lastDeltaSeconds, 0.0f);
    EXPECT_FALSE(object->props.isSet(CHANGED));
}

TEST(ObjectDrawTest, DrawWithOffsetDrawsShiftedAndRestoresPosition) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(2, 2, {kWhite}), 2, 2);
    auto object = makeBasic(&sprite);
    // The fractions matter: a position restored from destRect would come back as 2 and 3.
    object->setPosition(2.75f, 3.25f);
    const SDL_Rect before = object->destRect;
    const int offset[2] = {5, 6};
    object->drawWithOffset(screen.renderer, offset);

    EXPECT_EQ(object->position.x, 2.75f);
    EXPECT_EQ(object->position.y, 3.25f);
    EXPECT_TRUE(SDL_RectEquals(&object->destRect, &before));
    // 2.75 + 5 and 3.25 + 6 show at 7 and 9, and the unshifted place stays black, so the object
    // was drawn once and only there.
    EXPECT_TRUE(objtest::sameColor(screen.pixel(7, 9), kWhite));
    EXPECT_TRUE(objtest::sameColor(screen.pixel(2, 3), SDL_Color{0, 0, 0, 255}));
}

TEST(ObjectDrawTest, TintAppliesToItsOwnDrawAndIsResetForTheNextSharer) {
    objtest::Screen screen;
    // SDL keeps the colour and alpha factors on the texture and not on the sprite, so two sprites
    // over one texture share them.
    SDL_Texture* shared = screen.texture(2, 2, {kWhite});
    znSprite left = objtest::makeSprite(shared, 2, 2);
    znSprite right = objtest::makeSprite(shared, 2, 2);
    auto tinted = makeBasic(&left);
    tinted->colorTint = SDL_Color{255, 0, 0, 255};
    auto plain = makeBasic(&right);
    plain->setPosition(4.0f, 0.0f);

    tinted->draw(screen.renderer);
    // Start at 0, so a query that fails can't be taken for a reset texture.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetTextureColorMod(shared, &r, &g, &b);
    SDL_GetTextureAlphaMod(shared, &a);
    // Three colour factors and alpha, each back at 255. Without the reset the plain object drawn
    // next would come out red.
    EXPECT_EQ(r + g + b + a, 4 * 255);
    plain->draw(screen.renderer);

    EXPECT_TRUE(objtest::sameColor(screen.pixel(0, 0), kRed));
    EXPECT_TRUE(objtest::sameColor(screen.pixel(4, 0), kWhite));
}

TEST(ObjectDrawTest, BothFlipsTurnThePictureOver) {
    objtest::Screen screen;
    const SDL_Color blue{0, 0, 255, 255}, green{0, 255, 0, 255}, grey{90, 90, 90, 255};
    // Four different colours let a flip on one axis be told from both: with both, the last pixel,
    // grey, comes first and red goes to the opposite corner.
    znSprite sprite = objtest::makeSprite(screen.texture(2, 2, {kRed, blue, green, grey}), 2, 2);
    auto object = makeBasic(&sprite);
    auto reader = objtest::section("spriteFlipHorizontal = true\nspriteFlipVertical = true\n");
    object->readProperties(*reader);
    object->draw(screen.renderer);
    EXPECT_TRUE(objtest::sameColor(screen.pixel(0, 0), grey));
    EXPECT_TRUE(objtest::sameColor(screen.pixel(1, 1), kRed));
}

TEST(ObjectDrawTest, InvisibleOrSpritelessObjectsDrawNothing) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(2, 2, {kWhite}), 2, 2);
    auto hidden = makeBasic(&sprite);
    // A hidden object has a sprite but is skipped by its flag, so the black pixel below belongs to
    // this case.
    hidden->props.changeProp(VISIBLE, 0);
    auto empty = makeBasic();
    TileElement tile;
    tgtest::LogCapture log;
    hidden->draw(screen.renderer);
    empty->draw(screen.renderer);
    const int position[2] = {1, 1};
    tile.draw(screen.renderer, position);
    EXPECT_TRUE(objtest::sameColor(screen.pixel(0, 0), SDL_Color{0, 0, 0, 255}));
    // The two messages differ by class: the basic object reports as Object::draw and the tile as
    // ObjectBase::draw.
    EXPECT_TRUE(log.contains("!E! Object::draw: No current sprite to render!")) << log.dump();
    EXPECT_TRUE(log.contains("!E! ObjectBase::draw: No sprite to render!"));
}

TEST(ObjectDrawTest, TileElementDrawsAtTheGivenPosition) {
    objtest::Screen screen;
    znSprite sprite = objtest::makeSprite(screen.texture(2, 2, {kWhite}), 2, 2);
    TileElement tile;
    // Sprite and size are set by hand, as no definition is read here that would do it.
    tile.sprite = &sprite;
    tile.destRect.w = 2;
    tile.destRect.h = 2;
    tile.colorTint = kRed;
    const int position[2] = {3, 4};
    // A tile holds no place of its own; the caller gives one for each draw, and it is written into
    // destRect.
    tile.draw(screen.renderer, position);
    EXPECT_EQ(tile.destRect.x, 3);
    // The 2 x 2 tile at 3, 4 reaches to 4, 5, so this is its last pixel.
    EXPECT_TRUE(objtest::sameColor(screen.pixel(4, 5), kRed));
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(sprite.texture, &r, &g, &b);
    // Red has no green in it, so a tint left on the texture would show here as 0.
    EXPECT_EQ(g, 255);
}

TEST(ObjectHitboxTest, HitboxWithOffsetAndMissingCollisionProps) {
    Hitbox hitbox{{1, 2}, {5, 6}};
    auto object = makeBasic();
    object->idTag = 4;
    const float position[2] = {10.5f, 20.0f};
    const int offset[2] = {-1, 2};

    tgtest::LogCapture log;
    // Without collision properties the call logs the spot, 10.5 - 1 = 9.5 and 20 + 2 = 22, and
    // returns a box of zeros.
    Hitbox none = object->getHitBoxWithOffset(position, offset);
    EXPECT_EQ(none.topLeft.x + none.topLeft.y + none.bottomRight.x + none.bottomRight.y, 0.0f);
    EXPECT_TRUE(log.contains("!E! ObjectBase::getHitBoxWithOffset: No collisionProps here: type: BasicObject, idTag: 4, "
                             "pos: 9.5000, 22.0000"))
        << log.dump();
    // There is nowhere to store the hitbox yet, so it is refused with an error and the object
    // stays as it was.
    object->setNewHitbox(&hitbox);
    EXPECT_TRUE(log.contains("!E! ObjectBase::setNewHitbox: CollisionProps is NULL. Object Type: BasicObject"));

    // Lent to the object by address and kept by the test, so it must not be deleted through the
    // object.
    ObjCollisionProps props;
    object->collisionProps = &props;
    // Collision properties without any hitbox: an empty box at the spot.
    log.clear();
    const Hitbox empty = object->getHitBoxWithOffset(position, offset);
    EXPECT_EQ(empty.topLeft.x, 9.5f);
    EXPECT_EQ(empty.topLeft.y, 22.0f);
    EXPECT_EQ(empty.bottomRight.x, 9.5f);
    EXPECT_EQ(empty.bottomRight.y, 22.0f);
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();

    object->setNewHitbox(&hitbox);
    // The box 1, 2 to 5, 6 is added to the spot 9.5, 22, which gives 10.5, 24 to 14.5, 28.
    const Hitbox moved = object->getHitBoxWithOffset(position, offset);
    EXPECT_EQ(moved.topLeft.x, 10.5f);
    EXPECT_EQ(moved.topLeft.y, 24.0f);
    EXPECT_EQ(moved.bottomRight.x, 14.5f);
    EXPECT_EQ(moved.bottomRight.y, 28.0f);
}

TEST(ObjectHitboxTest, SetupCollisionCreatesPropsOnlyWhenPossibleOrClickable) {
    Hitbox hitbox{{0, 0}, {4, 4}};
    znSprite sprite;
    sprite.hitbox = &hitbox;
    struct Case {
        int set;
        bool clickable;
        bool props;
        // A clickable object needs a hitbox to be hit by the mouse, so it gets properties even
        // with collision off, but neither of the collision flags.
        uint8_t flags;  // without clickable
    } cases[] = {
        {1, false, true, OBJECT_ENABLED | VISIBLE | COLLISION_POSSIBLE | COLLISION_ENABLED},
        {0, false, false, OBJECT_ENABLED | VISIBLE},
        {0, true, true, OBJECT_ENABLED | VISIBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        auto object = makeBasic(&sprite);
        if (c.clickable) object->props.changeProp(CLICKABLE, 1);
        object->setupCollision(c.set);
        EXPECT_EQ(object->collisionProps != nullptr, c.props);
        // CLICKABLE is masked out, so the table gives the same flags for the second and third
        // case.
        EXPECT_EQ(object->props.flags & ~CLICKABLE, c.flags);
        if (object->collisionProps) {
            EXPECT_EQ(object->collisionProps->hitbox, &hitbox);
            EXPECT_EQ(object->collisionProps->idleTimeAfterCollision, 1u);
            EXPECT_EQ(object->collisionProps->groupMask, 0u);
        }
        // Deleting a null pointer does nothing, so the case without properties needs no check.
        delete object->collisionProps;
    }
}

TEST(ObjectPositionInfoTest, ObjectReportsItsPositionTileElementZero) {
    auto object = makeBasic();
    object->setPosition(3.5f, -2.0f);
    ObjectPositionInfo info = object->getPositionInfo();
    EXPECT_EQ(info.object, object.get());
    EXPECT_EQ(info.x, 3.5f);
    EXPECT_EQ(info.y, -2.0f);
    TileElement tile;
    info = tile.getPositionInfo();
    // The tile still names itself as the object, but with no position of its own it reports 0.
    EXPECT_EQ(info.object, &tile);
    EXPECT_EQ(info.x, 0.0f);
}

}  // namespace
