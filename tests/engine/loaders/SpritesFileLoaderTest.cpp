/*
 * Runs the sprite file loader on small files written by each test, then checks the sprites,
 * textures and hitboxes it stored in the shared sprite manager and the lines it logged. A file's
 * texture section is handled first, with its hitbox files and its image, and the sprite and
 * command sections after it build on both. Most faults in a file are only logged and the load
 * still returns 0, so the tests lean on the log and the stored maps more than on the result. A
 * file name is read only once, so a test that loads several files gives each its own name, and
 * clears the maps where leftovers would blur the next check.
 */
#include "engine/loaders/SpritesFileLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"

#include "engine/loaders/HitboxesFileLoader.h"
#include "tests/engine/loaders/MediaLoaderFixture.h"

namespace {

class SpritesFile : public MediaLoaderTest {
protected:
    void SetUp() override {
        MediaLoaderTest::SetUp();
        // At 64 x 64 the sheet holds four rows of four 16-pixel cells, which the slice tests count
        // on.
        png("img/sheet.png", 64, 64);
    }
    // Loads a sprite file made of the texture section and the given sections.
    void load(const std::string& sections, const std::string& textureSection = "[TextureMapData]\nfilename = img/sheet.png\n") {
        // The name is fixed, and a file already read is skipped, so a test can use this helper
        // only once and has to write any further file under another name.
        write("s.sprites", textureSection + "\n" + sections);
        EXPECT_EQ(SpritesFileLoader().processFile("s.sprites"), 0);
    }
    void expectRect(const std::string& name, SDL_Rect want) {
        // The count comes first because operator[] would insert an empty sprite under a missing
        // name and so change the map under test.
        const znSprite* sprite = sprites->sprites.count(name) ? &sprites->sprites[name] : nullptr;
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->srcRect.x, want.x) << name;
        EXPECT_EQ(sprite->srcRect.y, want.y) << name;
        EXPECT_EQ(sprite->srcRect.w, want.w) << name;
        EXPECT_EQ(sprite->srcRect.h, want.h) << name;
    }
    // Generated hitboxes are relative to the sprite: they start at 0, 0 wherever the sprite lies
    // in the sheet, and their far corner equals the sprite's size.
    void expectHitbox(const Hitbox* box, float w, float h) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->topLeft.x, 0.0f);
        EXPECT_EQ(box->topLeft.y, 0.0f);
        EXPECT_EQ(box->bottomRight.x, w);
        EXPECT_EQ(box->bottomRight.y, h);
    }
};

// A section without position or size takes the whole image, and keys the loader does not know are
// ignored. topLeftX and topLeftY each replace one coordinate of topLeft: in [moved] the x of 1
// becomes 30 while the y stays 2.
TEST_F(SpritesFile, SpriteSectionsCutTheImage) {
    load("[whole]\nnote = nothing this loader reads\n\n"
         "[cell]\ntopLeft = 16, 8\nwidthHeight = 10, 12\n\n"
         "[moved]\ntopLeft = 1, 2\ntopLeftX = 30\nwidthHeight = 4, 4\n\n"
         "[lowered]\ntopLeft = 1, 2\ntopLeftY = 40\nwidthHeight = 4, 4\n\n"
         "[flat]\ntopLeft = 5, 6\nwidthHeight = 0, 16\n\n"
         "[thin]\ntopLeft = 5, 6\nwidthHeight = 16, 0\n");
    // Textures are stored under the path with the resource folder in front, not under the name
    // written in the sprite file.
    const std::string path = "resources/img/sheet.png";
    ASSERT_EQ(sprites->textureMaps.count(path), 1u);
    SDL_Texture* texture = sprites->textureMaps[path].texture;
    ASSERT_NE(texture, nullptr);

    expectRect("whole", {0, 0, 64, 64});
    expectRect("cell", {16, 8, 10, 12});
    expectRect("moved", {30, 2, 4, 4});
    expectRect("lowered", {1, 40, 4, 4});
    // A zero dimension, either one, gives the whole image, but the hitbox
    // keeps the zero.
    expectRect("flat", {5, 6, 64, 64});
    expectRect("thin", {5, 6, 64, 64});
    // The sprites point at the one texture in the map and are not marked as owning it. Each hitbox
    // is likewise the manager's own entry, registered under the sprite's name, and not a copy.
    for (const char* name : {"whole", "cell", "moved", "flat"}) {
        const znSprite& sprite = sprites->sprites[name];
        EXPECT_EQ(sprite.texture, texture) << name;
        EXPECT_EQ(sprite.owned, 0) << name;
        EXPECT_EQ(sprite.hitbox, sprites->getHitboxRef(name)) << name;
    }
    expectHitbox(sprites->sprites["whole"].hitbox, 64, 64);
    expectHitbox(sprites->sprites["cell"].hitbox, 10, 12);
    // One zero side replaces both sides of the rectangle by the image's, so 0 x 16 is cut as 64 x
    // 64, but the hitbox still says 0 x 16.
    expectHitbox(sprites->sprites["flat"].hitbox, 0, 16);
    expectHitbox(sprites->sprites["thin"].hitbox, 16, 0);
}

// A size of 0 on either side is told (and still taken as written); a
// rectangle reaching outside its image is told at the key that put it
// there: the corner's keys for a corner outside, else the size.
TEST_F(SpritesFile, SizesAndRectanglesOutsideTheImageAreToldAtTheirKey) {
    struct Case {
        const char* section;
        const char* message;  // nullptr: none
        const char* key;
    };
    // A rectangle may touch the edge: 60 + 4 = 64 passes without a message. 60 + 10 = 70 is blamed
    // on the size because the corner itself is inside, while a corner at 70 is blamed on whichever
    // key set it, topLeft or the single coordinate.
    const Case cases[] = {
        {"[a]\ntopLeft = 60, 60\nwidthHeight = 4, 4\n", nullptr, ""},
        {"[a]\ntopLeft = 0, 0\nwidthHeight = 0, 4\n", "Sprite size must be above 0: 0, 4", "widthHeight"},
        {"[a]\ntopLeft = 0, 0\nwidthHeight = 4, 0\n", "Sprite size must be above 0: 4, 0", "widthHeight"},
        {"[a]\ntopLeft = 70, 0\nwidthHeight = 4, 4\n", "reaches outside its image (64 x 64)", "topLeft"},
        {"[a]\ntopLeft = 0, 70\nwidthHeight = 4, 4\n", "reaches outside its image (64 x 64)", "topLeft"},
        {"[a]\ntopLeftX = 70\nwidthHeight = 4, 4\n", "reaches outside its image (64 x 64)", "topLeftX"},
        {"[a]\ntopLeftY = 70\nwidthHeight = 4, 4\n", "reaches outside its image (64 x 64)", "topLeftY"},
        {"[a]\ntopLeft = 60, 0\nwidthHeight = 10, 4\n", "reaches outside its image (64 x 64)", "widthHeight"},
        {"[a]\ntopLeft = 0, 60\nwidthHeight = 4, 10\n", "reaches outside its image (64 x 64)", "widthHeight"},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        sprites->sprites.clear();
        // Each case defines a sprite named "a", so a hitbox left from the case before would add an
        // overwrite message and upset the count of errors.
        sprites->hitboxes.clear();
        // A name of its own for each case, since a name seen before would be skipped and the case
        // would check nothing.
        const std::string name = "outside" + std::to_string(file++) + ".sprites";
        write(name, std::string("[TextureMapData]\nfilename = img/sheet.png\n") + c.section);
        std::vector<std::string> errors;
        std::vector<std::string> keys;
        // The place has to be read inside the observer, while the line is being logged, because it
        // describes what the loader is working on at that moment. The key is kept as a string so
        // that it can be compared after the load.
        setLogObserver([&](int level, const std::string& line) {
            if (level != LOG_ERROR) return;
            errors.push_back(line);
            const DataPlace* place = currentDataPlace();
            keys.push_back(place ? place->key : "(none)");
        });
        EXPECT_EQ(SpritesFileLoader().processFile(name), 0);
        // The observer holds references to the two local vectors, so it has to be removed before
        // they go out of scope at the end of this round.
        setLogObserver(nullptr);
        if (!c.message) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        // Stops the test unless there is exactly one error, which also guards the index 0 used
        // below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(keys[0], c.key);
    }
}

// The first file to name an image decides how its texture is made. The second asks for neither
// streaming nor permanence and still gets the same texture.
TEST_F(SpritesFile, TextureMapFlagsAndReuse) {
    write("a.sprites", "[TextureMapData]\nfilename = img/sheet.png\nstreaming = yes\npermanent = true\n[a]\nx = 1\n");
    write("b.sprites", "[TextureMapData]\nfilename = img/sheet.png\n[b]\nx = 1\n");
    ASSERT_EQ(SpritesFileLoader().processFile("a.sprites"), 0);
    const znTexture& map = sprites->textureMaps["resources/img/sheet.png"];
    int access = -1;
    // Only the access mode is wanted; SDL accepts null for the values that are not needed.
    SDL_QueryTexture(map.texture, nullptr, &access, nullptr, nullptr);
    EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
    EXPECT_EQ(map.permanence, 1);
    SDL_Texture* first = map.texture;

    // Another file of the same image reuses the entry as it is.
    ASSERT_EQ(SpritesFileLoader().processFile("b.sprites"), 0);
    EXPECT_EQ(sprites->textureMaps.size(), 1u);
    EXPECT_EQ(sprites->sprites["b"].texture, first);

    // A file listed again is not read again.
    sprites->sprites.clear();
    tgtest::LogCapture log;
    EXPECT_EQ(SpritesFileLoader().processFile("a.sprites"), 0);
    EXPECT_TRUE(sprites->sprites.empty());
    EXPECT_TRUE(linesOf(log).empty()) << log.dump();
}

TEST_F(SpritesFile, AncestorsMustComeFirst) {
    // Sections are handled in file order. [kid] stands above [parent], so it cannot take over the
    // corner 20, 24 and starts at 0, 0, whereas [heir] stands below and gets it.
    load("[kid@parent]\nwidthHeight = 3, 3\n\n"
         "[parent]\ntopLeft = 20, 24\nwidthHeight = 8, 8\n\n"
         "[heir@parent]\nwidthHeight = 5, 6\n");
    // Defined before its ancestor: only its own keys count.
    expectRect("kid", {0, 0, 3, 3});
    // After it: the ancestor's corner, its own size, its own hitbox.
    expectRect("heir", {20, 24, 5, 6});
    expectHitbox(sprites->sprites["heir"].hitbox, 5, 6);
    EXPECT_EQ(sprites->sprites["heir"].hitbox, sprites->getHitboxRef("heir"));
    // The sprite is stored under the part before the "@" alone.
    EXPECT_EQ(sprites->sprites.count("kid@parent"), 0u);

    sprites->sprites.clear();
    tgtest::LogCapture log;
    write("again.sprites", "[TextureMapData]\nfilename = img/sheet.png\n[orphan@nobody]\nx = 1\n");
    SpritesFileLoader().processFile("again.sprites");
    // A missing ancestor gives two lines, one from the manager's lookup and one from the loader.
    // The sprite is made all the same, as if it had no ancestor.
    EXPECT_EQ(log.count("!E! SpriteManager::getSprite: Sprite not found: nobody"), 1);
    EXPECT_EQ(log.count("!E! SpritesFileLoader::loadAncestorsDataIfAvailable: Sprite ancestor named: nobody is not "
                        "present for sprite named: orphan.Ancestors should have been defined before children!"),
              1);
    expectRect("orphan", {0, 0, 64, 64});
}

// 16-pixel cells fit 64 / 16 = 4 times in each direction, so only 16 of the 20 requested slices
// exist. Running out ends the command with a single message, and the slices cut so far are kept.
TEST_F(SpritesFile, SliceCutsRowsUntilTheImageEnds) {
    tgtest::LogCapture log;
    load("[command:Slice base]\nwidthHeight = 16, 16\nnumOfItems = 20\n");
    std::vector<std::string> expected;
    // Slices are numbered from 0 and padded to three digits, base000 to base015.
    for (int i = 0; i < 16; ++i) expected.push_back(formatString("base%03d", i));
    EXPECT_EQ(namesOf(sprites->sprites), expected);
    EXPECT_EQ(log.count("!E! SpritesFileLoader::processSliceCommand: Ran out of texture!"), 1);
    expectRect("base000", {0, 0, 16, 16});
    expectRect("base003", {48, 0, 16, 16});
    expectRect("base004", {0, 16, 16, 16});
    // Slices run left to right, then down: 15 is column 3 of row 3, so both coordinates are 3 * 16
    // = 48.
    expectRect("base015", {48, 48, 16, 16});
    // One hitbox, named after the base, shared by every slice.
    const Hitbox* shared = sprites->getHitboxRef("base");
    expectHitbox(shared, 16, 16);
    // Slices are all the same size, so one hitbox serves them all and a change to it would affect
    // every slice.
    EXPECT_EQ(sprites->sprites["base009"].hitbox, shared);
}

// A count from the file cuts at most 65536 sprites, however many the image
// would hold.
TEST_F(SpritesFile, SliceCutsAtMostItsLimit) {
    png("img/wide.png", 512, 256);  // room for 131072 slices of one pixel
    tgtest::LogCapture log;
    // The image has room for more slices than the limit, so it is the limit of 65536 that stops
    // the cutting and not the end of the image.
    load("[command:Slice dot]\nwidthHeight = 1, 1\nnumOfItems = 200000\n", "[TextureMapData]\nfilename = img/wide.png\n");
    EXPECT_EQ(sprites->sprites.size(), static_cast<size_t>(SpritesFileLoader::kMostSlices));
    EXPECT_EQ(log.count("!E! SpritesFileLoader::processSliceCommand: Too many slices (at most 65536): 200000; 65536 are cut"), 1)
        << log.dump();
}

TEST_F(SpritesFile, SliceSpacingMovesEveryRowAfterTheFirst) {
    // The step is 16 + 2 = 18, so the first row starts at x = 8, 26, 44 and 62, and the next
    // start, 80, lies outside the image and ends the row. Later rows begin at the spacing, x = 2,
    // and not at the corner's 8; the second lies at y = 0 + 16 + 2 = 18.
    load("[command:Slice cell]\ntopLeft = 8, 0\nwidthHeight = 16, 16\nspacing = 2, 2\nnumOfItems = 6\n");
    expectRect("cell000", {8, 0, 16, 16});
    expectRect("cell001", {26, 0, 16, 16});
    expectRect("cell003", {62, 0, 16, 16});  // starts inside, so it is cut
    expectRect("cell004", {2, 18, 16, 16});
    expectRect("cell005", {20, 18, 16, 16});
}

TEST_F(SpritesFile, SliceSectionsThatCannotCut) {
    struct Case {
        const char* section;
        const char* message;
    };
    // The header has to be exact: a space after the colon already breaks the parsing, and a slice
    // needs a base name to number. The sizes matter too, since a width of 0 is refused and a
    // height of 0 without spacing would cut the same row again and again.
    const Case cases[] = {
        {"[command: Slice base]\nnumOfItems = 2\n",
         "!E! SpritesFileLoader::processCommand: Error while parsing command section: command: Slice base"},
        {"[command:Slice]\nnumOfItems = 2\n",
         "!E! SpritesFileLoader::processCommand: Slice command without base name: command:Slice"},
        {"[command:Slice base]\nwidthHeight = 0, 16\nnumOfItems = 2\n",
         "!E! SpritesFileLoader::processSliceCommand: Sprite width is 0. Sprite: command:Slice base"},
        // Neither the size nor the spacing moves down: one row, then stop.
        {"[command:Slice base]\nwidthHeight = 32, 0\nnumOfItems = 1000000\n",
         "!E! SpritesFileLoader::processSliceCommand: Slice size and spacing do not move forward: command:Slice base"},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        sprites->sprites.clear();
        const std::string name = "slice" + std::to_string(file++) + ".sprites";
        write(name, std::string("[TextureMapData]\nfilename = img/sheet.png\n") + c.section);
        tgtest::LogCapture log;
        EXPECT_EQ(SpritesFileLoader().processFile(name), 0);
        EXPECT_EQ(log.count(c.message), 1) << log.dump();
        // The bound of 2 comes from the last case: 32-pixel slices fit twice across 64 pixels, and
        // cutting stops after that row although a million were asked for.
        EXPECT_LE(sprites->sprites.size(), 2u);
    }
    // An unknown command is ignored.
    sprites->sprites.clear();
    write("other.sprites", "[TextureMapData]\nfilename = img/sheet.png\n[command:Dice base]\nnumOfItems = 2\n");
    tgtest::LogCapture log;
    SpritesFileLoader().processFile("other.sprites");
    // An unknown command is neither cut nor taken for a plain sprite section, so no sprite appears
    // under its header.
    EXPECT_TRUE(sprites->sprites.empty());
    EXPECT_TRUE(linesOf(log).empty()) << log.dump();
}

TEST_F(SpritesFile, BrokenTextureSections) {
    struct Case {
        const char* text;
        std::vector<std::string> sprites;
        const char* message;
    };
    // Without the texture section or its filename no sprite is read at all. An image that cannot
    // be loaded is milder: the sprite is still stored, only without a texture.
    const Case cases[] = {
        {"[Texture]\nfilename = img/sheet.png\n[a]\nx = 1\n", {}, "section not found: TextureMapData, file: "},
        {"[TextureMapData]\npermanent = true\n[a]\nx = 1\n", {}, "Requested field not exists: TextureMapData / filename"},
        {"[TextureMapData]\nfilename = img/missing.png\n[a]\nx = 1\n", {"a"}, "!E! znSprite::setMaxWidthHeight: Texture is NULL!"},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sprites->sprites.clear();
        const std::string name = "broken" + std::to_string(file++) + ".sprites";
        write(name, c.text);
        tgtest::LogCapture log;
        EXPECT_EQ(SpritesFileLoader().processFile(name), 0);
        EXPECT_EQ(namesOf(sprites->sprites), c.sprites);
        // Checks only that the message is there, so the case also passes when it is logged more
        // than once or among other lines.
        EXPECT_GE(log.count(c.message), 1) << log.dump();
    }
    // Relies on the last case in the table being the one with the missing image, because its
    // sprite "a" is still in the map after the loop.
    EXPECT_EQ(sprites->sprites["a"].texture, nullptr);
    // Only a sprite file that cannot be found makes the load itself fail.
    EXPECT_EQ(SpritesFileLoader().processFile("no-such.sprites"), 6);
}

TEST_F(SpritesFile, HitboxFilesComeFirstAndNamedHitboxesAreShared) {
    write("one.hitboxes", "[feet]\ntopLeft = 1.5, 2\nbottomRight = 10, 12.25\n[half]\ntopLeft = 3, 4\n");
    write("two.hitboxes", "[late]\ntopLeft = 0, 0\nbottomRight = 1, 1\n");
    tgtest::LogCapture log;
    // A hitbox key makes a sprite use a hitbox that already exists instead of generating one from
    // its size. That works because the hitbox files listed in the texture section are loaded
    // before the sprite sections.
    load("[walker]\nhitbox = feet\n[runner]\nhitbox = feet\n[ghost]\nhitbox = nothing\n",
         "[TextureMapData]\nhitboxFiles = one.hitboxes, missing.hitboxes, two.hitboxes\nfilename = img/sheet.png\n");
    const Hitbox* feet = sprites->getHitboxRef("feet");
    ASSERT_NE(feet, nullptr);
    EXPECT_EQ(feet->topLeft.x, 1.5f);
    EXPECT_EQ(feet->bottomRight.y, 12.25f);
    // Comparing pointers shows that both sprites share the one stored hitbox and have no copies of
    // their own.
    EXPECT_EQ(sprites->sprites["walker"].hitbox, feet);
    EXPECT_EQ(sprites->sprites["runner"].hitbox, feet);
    // An unknown name leaves the sprite without a hitbox; none is generated in its place.
    EXPECT_EQ(sprites->sprites["ghost"].hitbox, nullptr);
    EXPECT_EQ(log.count("!E! SpriteManager::getHitboxRef: No Hitbox found with name: nothing"), 1);
    // A corner that is missing is logged and stays 0.
    const Hitbox* half = sprites->getHitboxRef("half");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->topLeft.y, 4.0f);
    EXPECT_EQ(half->bottomRight.x, 0.0f);
    EXPECT_EQ(log.count("Requested field not exists: half / bottomRight"), 1);
    // The list stops at the file that fails; the sprite file goes on.
    EXPECT_EQ(log.count("!E! FileLoaderBase::loadFileList: Something wrong, loading interrupted. File: missing.hitboxes"), 1);
    // two.hitboxes exists and is valid, but it is listed after the missing file and so is never
    // reached. The order of the list decides what survives a failure.
    EXPECT_EQ(sprites->hitboxes.count("late"), 0u);
}

TEST_F(SpritesFile, DuplicateHitboxesAreReported) {
    write("boxes.hitboxes", "[square]\ntopLeft = 0, 0\nbottomRight = 8, 8\n");
    tgtest::LogCapture log;
    // "square" generates a hitbox over the named one of equal geometry;
    // "twin" has the same geometry under a new name.
    load("[square]\nwidthHeight = 8, 8\n[twin]\nwidthHeight = 8, 8\n",
         "[TextureMapData]\nhitboxFiles = boxes.hitboxes\nfilename = img/sheet.png\n");
    // The order of the lines matters here. Sprite "square" is reported twice, once for its name
    // and once for its geometry, as it is compared with the entry it is about to replace; "twin"
    // clashes by geometry alone.
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{
                                "!E! SpriteManager::checkIfHitboxAlreadyInMap: Hitbox already loaded, will be overwritten: square",
                                "!PW! SpriteManager::checkIfHitboxAlreadyInMap: square is already in the list with name: square",
                                "!PW! SpriteManager::checkIfHitboxAlreadyInMap: twin is already in the list with name: square",
                            }));
    // Duplicates are reported but not merged: "square" is replaced in place and "twin" gets an
    // entry of its own, which makes two.
    EXPECT_EQ(sprites->hitboxes.size(), 2u);
}

}  // namespace
