/*
 * Checks how .objects files become prototypes in the ObjectManager, together with the sprite, font
 * and animation files their Config section names. load() writes a Config section followed by the
 * sections under test and runs ObjectFileLoader on the result; the tests then look at the stored
 * objects through prototype(), or make copies with instantiate(). Collision group masks get their
 * values only in finishActLoad(), after the object files have been read. Several tests load a
 * second file or repeat a name, to show which definition is kept and that files already loaded are
 * skipped.
 */
#include "engine/loaders/ObjectFileLoader.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/media/FontManager.h"
#include "engine/loaders/FontsFileLoader.h"
#include "engine/objects/AnimObject.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/ObjectManager.h"
#include "engine/objects/TileElement.h"
#include "tests/engine/loaders/MediaLoaderFixture.h"

namespace {

// Sprites "rock" 8x8 and "grass", "water", "sand" 16x16, cut from one image;
// "rock" has its own hitbox file entry.
const char* kSpriteFile =
    "[TextureMapData]\nfilename = img/tiles.png\nhitboxFiles = tiles.hitboxes\n"
    "[rock]\nwidthHeight = 8, 8\nhitbox = rockBox\n"
    "[grass]\ntopLeft = 0, 16\nwidthHeight = 16, 16\n"
    "[water]\ntopLeft = 16, 16\nwidthHeight = 16, 16\n"
    "[sand]\ntopLeft = 32, 16\nwidthHeight = 16, 16\n";

class ObjectFile : public MediaLoaderTest {
protected:
    void SetUp() override {
        MediaLoaderTest::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        fonts = FontManager::createManager();
        fonts->setRenderer(screen.renderer);
        objects = ObjectManager::createManager();
        ObjectCollisionPropsProcessor::createManager();
        // At 64 by 32 the image has room for the 8 by 8 rock in its top left corner and for three
        // 16 by 16 tiles side by side in the lower half, at x = 0, 16 and 32.
        png("img/tiles.png", 64, 32);
        write("tiles.sprites", kSpriteFile);
        write("tiles.hitboxes", "[rockBox]\ntopLeft = 1, 1\nbottomRight = 7, 7\n");
        std::filesystem::create_directories(dir.path() / "resources/fonts");
        std::filesystem::create_symlink(mediatest::systemTtf(), dir.path() / "resources/fonts/sans.ttf");
        write("ui.fonts", "[label]\nfilename = fonts/sans.ttf\nsize = 12\nfont color = 255 255 255 255\nquality = nice\n");
    }
    void TearDown() override {
        // Managers go in the reverse order of their creation, so that objects disappear while the
        // fonts, sprites and renderer they were made with still exist.
        ObjectCollisionPropsProcessor::destroyManager();
        ObjectManager::destroyManager();
        FontManager::destroyManager();
        TTF_Quit();
        MediaLoaderTest::TearDown();
    }

    // Loads an object file whose Config names the sprite and font files.
    ReturnCode load(const std::string& sections, const std::string& file = "o.objects") {
        // Both media files are named on each call. On a second call in the same test the registry
        // already knows them, so they are not read again.
        write(file, "[Config]\nspriteFiles = tiles.sprites\nfontFiles = ui.fonts\n\n" + sections);
        return ObjectFileLoader().processFile(file);
    }
    // Forgets every prototype and collision group, keeping the media.
    void freshPrototypes() {
        // The pointer has to be taken again, because the old one belongs to the manager being
        // replaced. The registry is restarted as well, or load() could not read the same file name
        // a second time.
        objects = ObjectManager::createManager();
        ObjectCollisionPropsProcessor::createManager();
        LoadedFiles::destroy();
        LoadedFiles::init();
    }
    // Gives null for a name that was not defined. The manager keeps ownership, so the pointer is
    // for looking only.
    ObjectBase* prototype(const std::string& name) {
        auto found = objects->prototypes().find(name);
        return found == objects->prototypes().end() ? nullptr : found->second.get();
    }
    // What the act manager does once an act is loaded.
    static void finishActLoad() {
        ObjectCollisionPropsProcessor* processor = ObjectCollisionPropsProcessor::getInstance();
        // The four calls run in this order, once the object files are loaded. Before that the
        // masks in an object's collisionProps are not final, so tests call this before masksOf().
        processor->generateFinalCollisionIDs();
        processor->assignObjectGroupMasks();
        processor->buildObjectCollidesWithMasks();
        processor->publishObjectCollisionProps();
    }
    CollisionProps masksOf(const std::string& name) {
        const ObjectBase* object = prototype(name);
        // An object that is missing or has no collision data gives default props instead of a
        // crash, and the checks on the masks then fail.
        return object && object->collisionProps ? *object->collisionProps : CollisionProps();
    }

    FontManager* fonts = nullptr;
    ObjectManager* objects = nullptr;
};

TEST_F(ObjectFile, OrdinaryObjectTakesItsTypeAndKeys) {
    ASSERT_EQ(load("[Rock]\ntype = BasicObject\nsprite = rock\nidTag = 4\nvelocity = 1, 2\n"), 0);
    auto* rock = dynamic_cast<BasicObject*>(prototype("Rock"));
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->typeName.c_str(), "BasicObject");
    EXPECT_EQ(rock->sprite, sprites->getSprite("rock"));
    EXPECT_EQ(rock->idTag, 4);
    EXPECT_EQ(rock->velocity.y, 2.0f);
    // Without any collision or click key no collision data is created at all, so code that uses it
    // must expect null.
    EXPECT_EQ(rock->collisionProps, nullptr);
    EXPECT_FALSE(rock->props.isSet(CLICKABLE));
}

TEST_F(ObjectFile, LabelIgnoresTypeAndClickableLabelGetsAGeneratedHitbox) {
    tgtest::LogCapture log;
    // The fontName key is what makes this a label. The type key says AnimObject, yet a BasicObject
    // comes out.
    ASSERT_EQ(load("[Start]\nfontName = label\ntype = AnimObject\nlabel = Start\nlabelWidth = 120\nclickable = true\n"), 0);
    auto* start = dynamic_cast<BasicObject*>(prototype("Start"));
    ASSERT_NE(start, nullptr) << log.dump();
    EXPECT_STREQ(start->typeName.c_str(), "BasicObject");
    // The text was drawn for this object alone, so the object owns the sprite; ordinary sprites
    // stay with the sprite manager.
    EXPECT_EQ(start->ownsSprite, 1);
    // labelWidth is passed on through the font manager's own wrapWidth, which still holds it after
    // the load.
    EXPECT_EQ(fonts->wrapWidth, 120);
    EXPECT_TRUE(start->props.isSet(CLICKABLE));
    // Being clickable calls for a hitbox but does not make the object take part in collisions.
    EXPECT_FALSE(start->props.isSet(COLLISION_POSSIBLE));

    ASSERT_NE(start->collisionProps, nullptr);
    // The generated box is registered with the sprite manager under the object's name.
    ASSERT_EQ(start->collisionProps->hitbox, sprites->getHitboxRef("Start"));
    EXPECT_GT(start->destRect.w, 0);
    // The size of the text depends on the font found on the machine, so the box is compared with
    // destRect and not with fixed numbers.
    EXPECT_EQ(start->collisionProps->hitbox->bottomRight.x, static_cast<float>(start->destRect.w));
    EXPECT_EQ(start->collisionProps->hitbox->bottomRight.y, static_cast<float>(start->destRect.h));
    EXPECT_EQ(log.count("!T! ObjectFileLoader::createHitboxForObjectIfNotExistButShould: Hitbox generated for: Start"), 1);
}

TEST_F(ObjectFile, UnknownFontFallsBackToTheSystemFont) {
    // The system font is filled in by hand, because no configuration or font file has set it in
    // this test.
    fonts->systemFont.fileName = "resources/fonts/sans.ttf";
    fonts->systemFont.quality = znFont::FAST;
    // A marker value: it must still be 7 at the end, which shows that the fallback does not hand
    // on the label width of 50.
    fonts->wrapWidth = 7;
    tgtest::LogCapture log;
    ASSERT_EQ(load("[Hint]\nfontName = missing\nlabel = Hint\nlabelWidth = 50\n"), 0);
    EXPECT_TRUE(log.contains("!E! ObjectFileLoader::generateFontObject: Couldn't find missing font for object: Hint. "
                             "Loading text with system font."))
        << log.dump();
    ASSERT_NE(prototype("Hint"), nullptr);
    EXPECT_NE(prototype("Hint")->sprite->texture, nullptr);
    EXPECT_EQ(fonts->wrapWidth, 7);
}

TEST_F(ObjectFile, CollidesWithMakesCollisionPossible) {
    // The section says false for collisionPossible but also names something to collide with, and
    // the second one wins.
    ASSERT_EQ(load("[Rock]\ntype = TileElement\nsprite = rock\ncollisionPossible = false\ncollidesWith = Ship\n"
                   "idleTimeAfterCollision = 250\n"
                   "[Ship]\ntype = TileElement\nsprite = grass\ncollisionPossible = true\n"),
              0);
    ObjectBase* rock = prototype("Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(rock->props.isSet(COLLISION_POSSIBLE | COLLISION_ENABLED));
    ASSERT_NE(rock->collisionProps, nullptr);
    // The box comes from the hitbox entry that the sprite "rock" names in tiles.sprites, not from
    // the size of the sprite.
    EXPECT_EQ(rock->collisionProps->hitbox, sprites->getHitboxRef("rockBox"));
    EXPECT_EQ(rock->collisionProps->idleTimeAfterCollision, 250u);
    EXPECT_EQ(prototype("Ship")->collisionProps->idleTimeAfterCollision, 0u);  // not the default 1

    finishActLoad();
    const CollisionProps masks = masksOf("Rock");
    // Each group gets a bit of its own: Rock has 1 and Ship has 2. Neither names a group, so each
    // object forms one under its own name, and a collidesWithMask of 2 means Ship alone.
    EXPECT_EQ(masks.groupMask, 1u);
    EXPECT_EQ(masks.collidesWithMask, 2u);
}

TEST_F(ObjectFile, MakeTilesDefinesOnePrototypePerSprite) {
    struct Case {
        // Added to the end of the section. Left empty, each tile becomes a collision group of its
        // own; with the Ground line all tiles share one.
        const char* groupLine;
        bool shared;
    } cases[] = {{"", false}, {"collisionGroupID = Ground\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupLine);
        // The second case defines the same names in the same file. Without a fresh start the file
        // would be skipped and the prototypes of the first case checked again.
        freshPrototypes();
        ASSERT_EQ(load(std::string("[command:MakeTiles]\ntype = TileElement\nsprites = grass, water, sand\n"
                                   "collisionPossible = true\ncolorTint = 1 2 3 4\n") +
                       c.groupLine),
                  0);
        for (const char* name : {"grass", "water", "sand"}) {
            SCOPED_TRACE(name);
            ObjectBase* tile = prototype(name);
            ASSERT_NE(dynamic_cast<TileElement*>(tile), nullptr);
            // Each name in the sprites list is used twice, as the name of the prototype and as the
            // sprite it shows.
            EXPECT_EQ(tile->sprite, sprites->getSprite(name));
            EXPECT_EQ(tile->destRect.w, 16);
            EXPECT_EQ(tile->colorTint.b, 3);
            ASSERT_NE(tile->collisionProps, nullptr);
            // The tile uses the very hitbox of its sprite, so the pointers are equal and nothing
            // is generated.
            EXPECT_EQ(tile->collisionProps->hitbox, sprites->getSprite(name)->hitbox);
        }
        // The tiles come from one section but must not share collision data, or the masks of one
        // would overwrite those of the others.
        EXPECT_NE(prototype("grass")->collisionProps, prototype("water")->collisionProps);
        finishActLoad();
        const uint32_t grass = masksOf("grass").groupMask;
        const uint32_t water = masksOf("water").groupMask;
        // Two masks of 0 would also be equal, so this check has to come before the comparison.
        EXPECT_NE(grass, 0u);
        EXPECT_EQ(grass == water, c.shared);
    }
}

TEST_F(ObjectFile, MakeTilesSkipsSpritesThatAreNotLoaded) {
    tgtest::LogCapture log;
    // The sprite that is not loaded comes first in the list, which shows that skipping it does not
    // end the command.
    ASSERT_EQ(load("[command:MakeTiles]\ntype = TileElement\nsprites = lava, grass\ncollisionPossible = true\n"), 0);
    EXPECT_EQ(prototype("lava"), nullptr);
    ASSERT_NE(prototype("grass"), nullptr);
    EXPECT_EQ(prototype("grass")->sprite, sprites->getSprite("grass"));
    EXPECT_TRUE(log.contains("!E! ObjectFileLoader::loadAllTiles: Tile skipped, its sprite is not loaded: lava")) << log.dump();

    log.clear();
    // Uses another file name, since o.objects counts as loaded by now. The type is missing this
    // time, and as there is no object name yet, the messages show the name of the section.
    ASSERT_EQ(load("[command:MakeTiles]\nsprites = grass\n", "second.objects"), 0);
    EXPECT_TRUE(log.contains("!E! ObjectFileLoader::createOrdinaryObject: Object's type field is missing! Object name: command:MakeTiles"));
    EXPECT_TRUE(log.contains("!E! ObjectFileLoader::processMakeTilesCommand: Object not loaded: command:MakeTiles"));
}

TEST_F(ObjectFile, MakeTilesWhoseFirstNameIsTakenStillBuildsTheRest) {
    // The [grass] section comes first and takes the name. The command's first tile is then refused
    // as a duplicate, and "water" must still be built from the command's own keys.
    ASSERT_EQ(load("[grass]\ntype = TileElement\nsprite = rock\nidTag = 1\n"
                   "[command:MakeTiles]\ntype = TileElement\nsprites = grass, water\nidTag = 2\ncollisionPossible = true\n"),
              0);
    EXPECT_EQ(prototype("grass")->idTag, 1);
    // The sprite is still "rock", so the refused tile did not alter the object that holds the
    // name.
    EXPECT_EQ(prototype("grass")->sprite, sprites->getSprite("rock"));
    ASSERT_NE(prototype("water"), nullptr);
    EXPECT_EQ(prototype("water")->idTag, 2);
}

TEST_F(ObjectFile, AncestorIsRejectedButTheObjectDefinedUnderItsOwnName) {
    tgtest::LogCapture log;
    // The part before the @ is the object's name. The ancestor Rock is not defined anywhere in
    // this file, and the load succeeds all the same.
    ASSERT_EQ(load("[Boulder@Rock]\ntype = TileElement\nsprite = rock\n"), 0);
    EXPECT_EQ(log.count("!E! ObjectFileLoader::dealWithAncestorIfPresent: Inheritance for .objects files is not yet implemented."), 1);
    EXPECT_NE(prototype("Boulder"), nullptr);
    EXPECT_EQ(prototype("Boulder@Rock"), nullptr);
}

TEST_F(ObjectFile, DuplicateNameKeepsTheFirstDefinition) {
    ASSERT_EQ(load("[Tree]\ntype = TileElement\nsprite = rock\nidTag = 1\n"), 0);
    // A duplicate name is not a failure of the file, so this returns 0 as well.
    ASSERT_EQ(load("[Tree]\ntype = TileElement\nsprite = grass\nidTag = 2\ncollisionPossible = true\n", "more.objects"), 0);
    EXPECT_EQ(prototype("Tree")->idTag, 1);
    // The second section asked for collisions. Null here shows that none of its keys reached the
    // first object.
    EXPECT_EQ(prototype("Tree")->collisionProps, nullptr);
}

TEST_F(ObjectFile, BrokenSectionsAreSkippedWithTheirMessages) {
    tgtest::LogCapture log;
    // Five bad sections come before a good one, so "Good" is defined only if reading goes on after
    // each failure. The command with a space after its colon is not recognised.
    ASSERT_EQ(load("[NoType]\nsprite = rock\n"
                   "[BadType]\ntype = Spaceship\n"
                   "[NoSprite]\ntype = BasicObject\nsprite = nothing\n"
                   "[NoAnims]\ntype = AnimObject\n"
                   "[command: MakeTiles]\nsprites = grass\n"
                   "[Good]\ntype = TileElement\n"),
              0);
    for (const char* line : {
             "Object's type field is missing! Object name: NoType",
             "Object type is invalid. Type: Spaceship, Object: BadType",
             "Error loading object data. Object: NoSprite",
             "Error loading object data. Object: NoAnims",
             "Error while parsing command section: command: MakeTiles",
         }) {
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.dump();
    }
    // The broken command is left out, because it names no object to look for.
    for (const char* name : {"NoType", "BadType", "NoSprite", "NoAnims"}) {
        EXPECT_TRUE(log.contains(std::string("Object not loaded: ") + name)) << name;
        EXPECT_EQ(prototype(name), nullptr) << name;
    }
    // A TileElement may do without a sprite key, whereas a BasicObject with an unknown sprite and
    // an AnimObject without animations are refused.
    EXPECT_NE(prototype("Good"), nullptr);
}

TEST_F(ObjectFile, FileWithoutConfigOrLoadedBeforeDefinesNothing) {
    write("bare.objects", "[Rock]\ntype = TileElement\n");
    tgtest::LogCapture log;
    // The Config section is required: without it the file gives 7, and the Rock section, which
    // would be valid by itself, is not used.
    EXPECT_EQ(ObjectFileLoader().processFile("bare.objects"), 7);
    EXPECT_TRUE(log.contains("!E! INIReader::setSection: section not found: Config, file: bare.objects")) << log.dump();
    EXPECT_TRUE(log.contains("!E! ObjectFileLoader::processFile: Object file: bare.objects loading failed."));
    EXPECT_EQ(prototype("Rock"), nullptr);

    // A Config without file lists is enough, with other keys or none.
    write("empty.objects", "[Config]\nnote = no media\n[Rock]\ntype = TileElement\n");
    EXPECT_EQ(ObjectFileLoader().processFile("empty.objects"), 0);
    ASSERT_NE(prototype("Rock"), nullptr);
    // Overwrites the file under the same name, so that the check on Stone shows whether the new
    // text was read.
    write("empty.objects", "[Config]\nnote = no media\n[Stone]\ntype = TileElement\n");
    EXPECT_EQ(ObjectFileLoader().processFile("empty.objects"), 0);  // loaded once per run
    EXPECT_EQ(prototype("Stone"), nullptr);
    // A file that does not exist gives 6, as opposed to the 7 for a missing Config.
    EXPECT_EQ(ObjectFileLoader().processFile("absent.objects"), 6);

    log.clear();
    // A section header with no keys below it still counts as a Config section, and no error is
    // logged.
    write("keyless.objects", "[Config]\n\n[Pebble]\ntype = TileElement\nidTag = 3\n");
    EXPECT_EQ(ObjectFileLoader().processFile("keyless.objects"), 0);
    ASSERT_NE(prototype("Pebble"), nullptr);
    EXPECT_EQ(prototype("Pebble")->idTag, 3);
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
}

// Two object files whose animation files both define "idle": objects made
// from the first definition keep playing it.
TEST_F(ObjectFile, AnimationRedefinedByALaterFileKeepsEarlierObjectsPlaying) {
    // Sprites 0 and 1 take turns without end: rock, grass and back to rock, each for a time of 10.
    write("first.anims", "[SpriteSource]\nfilename = tiles.sprites\n[idle]\nsprites = rock, grass\nframes = 0 t10, 1 t10, goto 0\n");
    write("second.anims", "[SpriteSource]\nfilename = tiles.sprites\n[idle]\nsprites = sand\nframes = 0 t10\n");
    write("first.objects", "[Config]\nspriteFiles = tiles.sprites\nanimationFiles = first.anims\n"
                           "[Walker]\ntype = AnimObject\nanimations = idle\nplayAnimation = true\n");
    ASSERT_EQ(ObjectFileLoader().processFile("first.objects"), 0);
    // Made before the second file is read, so that it holds the first definition of "idle". The
    // caller owns it.
    std::unique_ptr<ObjectBase> walker(objects->instantiate("Walker"));
    ASSERT_NE(walker, nullptr);

    write("second.objects", "[Config]\nanimationFiles = second.anims\n"
                            "[Runner]\ntype = AnimObject\nanimations = idle\nplayAnimation = true\n");
    // Capturing starts only now, so the warning counted below comes from the second file.
    tgtest::LogCapture log;
    // This file lists no sprite files. Its animation file names tiles.sprites as source, and that
    // has been loaded already.
    ASSERT_EQ(ObjectFileLoader().processFile("second.objects"), 0);
    EXPECT_EQ(log.count("!W! SpriteManager::addAnimSprite: Anim already loaded: idle"), 1) << log.dump();

    // The instance and the prototype still walk the first definition.
    auto* instance = dynamic_cast<AnimObject*>(walker.get());
    auto* first = dynamic_cast<AnimObject*>(prototype("Walker"));
    // The prototype is checked as well as the instance, since it too was built from the first
    // definition and must keep it alive.
    for (AnimObject* object : {instance, first}) {
        const znSprite* seen[3] = {};
        for (const znSprite*& sprite : seen) {
            // The step equals the time of a frame, so each call moves on by one. From rock that
            // gives grass, rock and grass, the last two through the goto.
            object->update(10);
            sprite = object->sprite;
        }
        EXPECT_EQ(seen[0], sprites->getSprite("grass"));
        EXPECT_EQ(seen[1], sprites->getSprite("rock"));
        EXPECT_EQ(seen[2], sprites->getSprite("grass"));
    }
    // New objects get the later definition.
    auto* runner = dynamic_cast<AnimObject*>(prototype("Runner"));
    ASSERT_NE(runner, nullptr);
    // An AnimObject shows its first frame as soon as it is loaded, with no update() needed.
    EXPECT_EQ(runner->sprite, sprites->getSprite("sand"));
}

TEST_F(ObjectFile, EachInstanceHitboxFollowsItsOwnFrame) {
    // rock (8x8) has rockBox 1..7; grass (16x16) a generated 16x16 box.
    write("grow.anims", "[SpriteSource]\nfilename = tiles.sprites\n[grow]\nsprites = rock, grass\nframes = 0 t100, 1 t100\n");
    // Collisions are switched on so that the prototype has a hitbox to follow the frames.
    write("grow.objects", "[Config]\nspriteFiles = tiles.sprites\nanimationFiles = grow.anims\n"
                          "[Blob]\ntype = AnimObject\nanimations = grow\nplayAnimation = true\ncollisionPossible = true\n");
    ASSERT_EQ(ObjectFileLoader().processFile("grow.objects"), 0);
    std::unique_ptr<ObjectBase> a(objects->instantiate("Blob"));
    std::unique_ptr<ObjectBase> b(objects->instantiate("Blob"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // As this data is shared, a box that changes with the frame can't be kept in it: moving one
    // instance would resize the other.
    EXPECT_EQ(a->collisionProps, b->collisionProps);  // the rest stays shared

    // The first frame lasts 100, so 150 puts this instance 50 into the second, while the other one
    // stays on rock.
    dynamic_cast<AnimObject&>(*a).update(150);
    ASSERT_EQ(a->sprite, sprites->getSprite("grass"));
    ASSERT_EQ(b->sprite, sprites->getSprite("rock"));
    // An odd position, different on each axis, so that a mix-up of x and y would show.
    const float at[2] = {100.0f, 50.0f};
    const int none[2] = {0, 0};
    const Hitbox boxA = a->getHitBoxWithOffset(at, none);
    const Hitbox boxB = b->getHitBoxWithOffset(at, none);
    // The box of grass is 16 by 16, moved by the position: 100 + 16 = 116 and 50 + 16 = 66.
    EXPECT_EQ(boxA.bottomRight.x, 116.0f);
    EXPECT_EQ(boxA.bottomRight.y, 66.0f);
    // The rock keeps its own box from 1 to 7: 100 + 1 = 101, 100 + 7 = 107 and 50 + 7 = 57.
    EXPECT_EQ(boxB.topLeft.x, 101.0f);
    EXPECT_EQ(boxB.bottomRight.x, 107.0f);
    EXPECT_EQ(boxB.bottomRight.y, 57.0f);
    // The prototype still starts new instances on its first frame's box.
    std::unique_ptr<ObjectBase> c(objects->instantiate("Blob"));
    // Again 100 + 7, although the first instance has moved on to the larger frame by now.
    EXPECT_EQ(c->getHitBoxWithOffset(at, none).bottomRight.x, 107.0f);
}

TEST_F(ObjectFile, GeneratedHitboxNeverReplacesARegisteredOne) {
    // A clickable label named like the sprite "grass" (whose hitbox is 16x16).
    tgtest::LogCapture log;
    // The label takes the same name as a sprite loaded just before it through Config, and both
    // want to register a hitbox under that name.
    ASSERT_EQ(load("[grass]\nfontName = label\nlabel = Go\nclickable = true\n"), 0);
    const Hitbox* spriteBox = sprites->getSprite("grass")->hitbox;
    // The name must still lead to the sprite's box, because other objects that show this sprite
    // use it.
    ASSERT_EQ(spriteBox, sprites->getHitboxRef("grass"));
    EXPECT_EQ(spriteBox->bottomRight.x, 16.0f);
    EXPECT_EQ(spriteBox->bottomRight.y, 16.0f);
    EXPECT_EQ(log.count("!W! SpriteManager::addGeneratedHitbox: Hitbox name already registered, the generated one is kept "
                        "apart: grass"),
              1)
        << log.dump();

    // The label's own box covers the label.
    ObjectBase* label = prototype("grass");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->collisionProps, nullptr);
    ASSERT_NE(label->collisionProps->hitbox, nullptr);
    // The label has a box of its own, which the sprite manager keeps without giving it the name.
    EXPECT_NE(label->collisionProps->hitbox, spriteBox);
    EXPECT_EQ(label->collisionProps->hitbox->bottomRight.x, static_cast<float>(label->destRect.w));
    EXPECT_EQ(label->collisionProps->hitbox->bottomRight.y, static_cast<float>(label->destRect.h));
}

TEST_F(ObjectFile, DuplicatePrototypeChangesNothing) {
    // The label is long and its group is called Trees, not Tree. Both help to tell this definition
    // from the second one below.
    ASSERT_EQ(load("[Tree]\nfontName = label\nlabel = A long label text\nclickable = true\ncollisionGroupID = Trees\n"), 0);
    ObjectBase* kept = prototype("Tree");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->collisionProps, nullptr);
    const Hitbox* keptBox = kept->collisionProps->hitbox;
    ASSERT_NE(keptBox, nullptr);
    const float keptWidth = keptBox->bottomRight.x;
    // Makes sure the kept box is wide. The second label is a single "i", so a replaced box would
    // show up as a different width.
    ASSERT_GT(keptWidth, 20.0f);

    // This section asks for a new text, a new hitbox and a collision partner. All of it has to be
    // dropped, not just the prototype.
    ASSERT_EQ(load("[Tree]\nfontName = label\nlabel = i\nclickable = true\ncollidesWith = Rocks\n", "more.objects"), 0);
    EXPECT_EQ(prototype("Tree"), kept);
    EXPECT_EQ(kept->collisionProps->hitbox, keptBox);
    // The registered box is the same object with the same width, so it was neither replaced nor
    // changed in place.
    EXPECT_EQ(sprites->getHitboxRef("Tree"), keptBox);
    EXPECT_EQ(keptBox->bottomRight.x, keptWidth);
    // Nor was its collision group (its name) declared.
    finishActLoad();
    // The first object belongs to Trees, so a group named Tree could only come from the refused
    // one. An id of 0 means the group is not known.
    EXPECT_EQ(ObjectCollisionPropsProcessor::getInstance()->groupId("Tree"), 0u);
    // Stays 0, because the wish to collide with Rocks belonged to the refused section.
    EXPECT_EQ(kept->collisionProps->collidesWithMask, 0u);
}

TEST_F(ObjectFile, SystemFontFileListedByAnObjectFileRegistersItsNamedFonts) {
    // Loads ui.fonts for the system font first, as the main configuration would. The Config
    // written by load() then names the same file, and it must be read again in full to register
    // "label".
    FontsFileLoader::loadSystemFont("ui.fonts");
    tgtest::LogCapture log;
    ASSERT_EQ(load("[Start]\nfontName = label\nlabel = Start\n"), 0);
    EXPECT_NE(fonts->getFont("label"), nullptr);
    // This message would appear if the file had been skipped as loaded, because the label would
    // then fall back to the system font.
    EXPECT_FALSE(log.contains("Loading text with system font.")) << log.dump();
}

TEST_F(ObjectFile, NegativeLabelWidthIsNoWrapping) {
    tgtest::LogCapture log;
    // The second label gives no width. It is there because wrapWidth belongs to the font manager
    // and could carry a bad value from one label to the next.
    ASSERT_EQ(load("[Narrow]\nfontName = label\nlabel = Narrow\nlabelWidth = -40\n"
                   "[Later]\nfontName = label\nlabel = Later\n"),
              0);
    // The negative width is turned into 0, which stands for no wrapping.
    EXPECT_EQ(fonts->wrapWidth, 0);
    for (const char* name : {"Narrow", "Later"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(prototype(name), nullptr);
        ASSERT_NE(prototype(name)->sprite, nullptr);
        EXPECT_NE(prototype(name)->sprite->texture, nullptr);
        // A width above 0 shows that the text was really drawn for both labels.
        EXPECT_GT(prototype(name)->destRect.w, 0);
    }
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
}

TEST_F(ObjectFile, NegativeIdleTimeAfterCollisionIsStoredAsZero) {
    // The value is held as an unsigned number. In 32 bits, -5 taken over as it is would become
    // 4294967291, an idle time that practically never ends.
    ASSERT_EQ(load("[Rock]\ntype = TileElement\nsprite = rock\ncollisionPossible = true\nidleTimeAfterCollision = -5\n"), 0);
    ASSERT_NE(prototype("Rock")->collisionProps, nullptr);
    EXPECT_EQ(prototype("Rock")->collisionProps->idleTimeAfterCollision, 0u);
}

// Sizes from files that would make drawing allocate gigabytes are refused,
// naming file and key; the rest of the item loads.
TEST_F(ObjectFile, SizesBeyondTheLargestTextureAreRefused) {
    // The limit is asked from the sprite manager, since it depends on the renderer; the expected
    // messages are built from it.
    const int maxSide = sprites->maxTextureSide();
    // The sane sizes below must fit under the limit, and the refused 4000000 is meant to be far
    // above it.
    ASSERT_GE(maxSide, 1024);
    // Two sprites are too large in one direction only, so width and height must each be checked.
    write("big.sprites", "[TextureMapData]\nfilename = img/tiles.png\n"
                         "[wide]\nwidthHeight = 4000000, 8\n[tall]\nwidthHeight = 8, 4000000\n[fits]\nwidthHeight = 60, 30\n");
    tgtest::LogCapture log;
    // The limit applies to the scaled size. A single value scales both directions, so Giant would
    // be 8 * 1000000 = 8000000 on each side. Stretched is too large in height only.
    write("big.objects", "[Config]\nspriteFiles = tiles.sprites, big.sprites\n"
                         "[Giant]\ntype = BasicObject\nsprite = rock\nspriteScale = 1000000\n"
                         "[Stretched]\ntype = BasicObject\nsprite = rock\nspriteScale = 2, 1e30\n"
                         "[Double]\ntype = BasicObject\nsprite = rock\nspriteScale = 2\n");
    // Refused sizes do not fail the file.
    ASSERT_EQ(ObjectFileLoader().processFile("big.objects"), 0);

    const std::string limit = "(" + std::to_string(maxSide) + "): ";
    for (const std::string& line : {
             "!E! SpritesFileLoader::readSpriteData: Sprite size above the largest texture " + limit +
                 "4000000, 8. File: big.sprites, section: wide, key: widthHeight",
             "!E! SpritesFileLoader::readSpriteData: Sprite size above the largest texture " + limit +
                 "8, 4000000. File: big.sprites, section: tall, key: widthHeight",
             "!E! Object::readProperties: Scaled sprite above the largest texture " + limit +
                 "1000000.00, 1000000.00. File: big.objects, section: Giant, key: spriteScale",
         })
        EXPECT_EQ(log.count(line), 1) << line << "\n" << log.dump();
    // Only the end of this message is compared, because 1e30 written out in full gives a long row
    // of digits that depends on float rounding.
    EXPECT_EQ(log.count("section: Stretched, key: spriteScale"), 1) << log.dump();
    // Refused sizes leave the whole image; a sane one is taken.
    EXPECT_EQ(sprites->getSprite("wide")->srcRect.w, 64);
    // The image is 64 by 32, so a refused height leaves 32 and a refused width leaves 64.
    EXPECT_EQ(sprites->getSprite("tall")->srcRect.h, 32);
    EXPECT_EQ(sprites->getSprite("fits")->srcRect.w, 60);
    for (const char* name : {"Giant", "Stretched"}) {
        ASSERT_NE(prototype(name), nullptr) << name;
        // For Stretched this would be 16 if the usable factor of 2 had been applied by itself. A
        // scale is taken or refused as a whole.
        EXPECT_EQ(prototype(name)->destRect.w, 8) << name;
        EXPECT_EQ(prototype(name)->destRect.h, 8) << name;
    }
    // An accepted scale for comparison: the 8 wide rock times 2.
    EXPECT_EQ(prototype("Double")->destRect.w, 16);
}

}  // namespace
