/*
 * Exercises opening fonts, rendering text and the manager's font registry with a real TrueType
 * file and a software renderer. Each fixture test gets a new manager bound to that renderer. Text
 * is drawn either from a local znFont that the test opens itself, or from a registry font reached
 * through addFont and getFont. Results are judged by surfaces, face pointers, return codes and the
 * exact text of captured log lines. Two suites at the end do without the fixture: one maps quality
 * words, the other follows the manager through creation and destruction.
 */
#include <SDL_ttf.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/media/FontManager.h"
#include "engine/media/RenderScale.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// The renderer is a member, so it exists before SetUp hands it to the manager and is destroyed
// only after TearDown has destroyed the manager. Local fonts of a test body are gone before
// TearDown as well, so their faces close while SDL_ttf is still running.
class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown.
        ASSERT_EQ(TTF_Init(), 0);
        manager = FontManager::createManager();
        ASSERT_EQ(manager->setRenderer(screen.renderer), 0);
    }
    void TearDown() override {
        // The manager goes first because its registry fonts may still hold open faces, and SDL_ttf
        // must not be shut down before they are closed.
        FontManager::destroyManager();
        TTF_Quit();
    }

    // The font comes back with its settings filled in but not opened. The box colour is left at
    // znFont's own default, which the quality test relies on.
    static znFont makeFont(uint8_t quality, const std::string& file = mediatest::systemTtf()) {
        znFont font;
        font.fileName = file;
        font.pointSize = 12;
        font.quality = quality;
        font.fontColor = SDL_Color{0, 0, 255, 255};
        return font;
    }

    mediatest::SoftwareRenderer screen;
    // Not deleted through this pointer; destroyManager ends the object's life.
    FontManager* manager = nullptr;
};

// What a pixel no glyph covers looks like once drawn: a colour-keyed pixel
// is transparent, anything else has its own colour.
SDL_Color backgroundOf(SDL_Surface* surface) {
    // The top left pixel stands for the background, which holds as long as no glyph reaches that
    // corner.
    SDL_LockSurface(surface);
    Uint32 value = 0;
    // One byte per pixel is a palette index. Anything else is read as a full 32-bit pixel, so 16-
    // or 24-bit surfaces would be misread here.
    if (surface->format->BytesPerPixel == 1) {
        value = static_cast<const uint8_t*>(surface->pixels)[0];
    } else {
        value = static_cast<const Uint32*>(surface->pixels)[0];
    }
    SDL_UnlockSurface(surface);
    Uint32 key = 0;
    // The key is compared with the raw pixel value, before any colour lookup. Solid text has index
    // 0 as both background and key and so ends here; a surface without a key makes the call fail
    // and falls through to the real colour.
    if (SDL_GetColorKey(surface, &key) == 0 && key == value) return SDL_Color{0, 0, 0, 0};
    SDL_Color c{};
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Kept faces are shared by every font of the same file and size, outlive
// the fonts that opened them, and stop at the limit; with keeping off again,
// each font opens its own.
TEST_F(FontManagerTest, KeptFacesAreSharedUpToTheLimit) {
    // Two places: size 31 takes one however many fonts use it, size 32 takes the other, and size
    // 33 finds none left.
    znFont::keepFaces(2);
    // Returns a pointer so that the test can end a font's life with reset(). The check inside is
    // an EXPECT because an ASSERT cannot be used in a lambda that returns a value.
    auto sized = [](int size) {
        auto font = std::make_unique<znFont>(makeFont(znFont::NICE));
        font->pointSize = size;
        EXPECT_EQ(font->loadFont(), 0);
        return font;
    };
    auto first = sized(31);
    auto same = sized(31);
    EXPECT_EQ(first->font, same->font);
    // Remembered before both fonts go, to tell whether a later font of the same size gets this
    // very face.
    TTF_Font* kept = first->font;
    first.reset();
    same.reset();
    auto later = sized(31);
    EXPECT_EQ(later->font, kept);
    // Equal pointers alone would not show that the face is still usable, so it also has to render.
    SDL_Surface* text = manager->renderTextToSDLSurface("kept", later.get());
    ASSERT_NE(text, nullptr);
    SDL_FreeSurface(text);

    auto second = sized(32);
    auto overLimit = sized(33);
    // Two fonts of the same file and size now get different faces, which shows that size 33 was
    // not kept.
    auto overLimitToo = sized(33);
    EXPECT_NE(second->font, kept);
    EXPECT_NE(overLimit->font, overLimitToo->font);

    // The limit belongs to the class and not to a font, so a value left at 2 would carry over into
    // later tests.
    znFont::keepFaces(0);
    auto own = sized(31);
    EXPECT_NE(own->font, kept);
}

TEST_F(FontManagerTest, EachQualityRendersItsOwnWay) {
    struct Case {
        uint8_t quality;
        int bytesPerPixel;  // solid and shaded are palettised, blended is 32-bit
        SDL_Color background;
        bool invalidMessage;
    };
    const SDL_Color transparent{0, 0, 0, 0};
    // makeFont sets no box colour, so this is what a znFont uses for its box by default.
    const SDL_Color red{255, 0, 0, 255};
    // Quality 3 is out of range and must look just like quality 0, with one logged message as the
    // only difference.
    for (const Case& c : {Case{0, 1, transparent, false}, Case{1, 4, transparent, false}, Case{2, 1, red, false},
                          Case{3, 1, transparent, true}}) {
        SCOPED_TRACE(int(c.quality));
        znFont font = makeFont(c.quality);
        ASSERT_EQ(font.loadFont(), 0);
        tgtest::LogCapture log;
        SDL_Surface* surface = manager->renderTextToSDLSurface("Hi", &font);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->format->BytesPerPixel, c.bytesPerPixel);
        const SDL_Color background = backgroundOf(surface);
        EXPECT_EQ(background.a, c.background.a);
        // The colour of a fully transparent pixel does not show, and blended text may carry the
        // text colour there, so only an opaque background is compared by colour.
        if (c.background.a != 0) {
            EXPECT_EQ(background.r, c.background.r);
            EXPECT_EQ(background.g, c.background.g);
            EXPECT_EQ(background.b, c.background.b);
        }
        // The message names quality 3, and the count must be 0 for the three valid qualities.
        EXPECT_EQ(log.count("!E! FontManager::renderTextToSDLSurface: Font Quality setting is invalid: 3. Rendering "
                            "with 'FAST' quality."),
                  c.invalidMessage ? 1 : 0);
        SDL_FreeSurface(surface);
    }
}

TEST_F(FontManagerTest, WrapWidthStaysInForceForNiceText) {
    const std::string text = "one two three four five six";
    manager->addFont("label", makeFont(znFont::NICE));
    manager->systemFont = makeFont(znFont::NICE);
    znFont* label = manager->getFont("label");
    ASSERT_EQ(label->loadFont(), 0);
    ASSERT_EQ(manager->systemFont.loadFont(), 0);

    // Rendered before the wrap width is set, so its height serves as the measure of a single line.
    SDL_Surface* oneLine = manager->renderTextToSDLSurface(text, label);
    ASSERT_NE(oneLine, nullptr);
    manager->wrapWidth = 60;
    // The label comes twice to show that a render does not use up the width, and the system font
    // shows that the width is not tied to one font.
    for (znFont* font : {label, label, &manager->systemFont}) {
        SDL_Surface* wrapped = manager->renderTextToSDLSurface(text, font);
        ASSERT_NE(wrapped, nullptr);
        EXPECT_LE(wrapped->w, 60);
        // At least three lines: if a single line were 14 pixels high, the wrapped text would have
        // to reach 42.
        EXPECT_GE(wrapped->h, 3 * oneLine->h);
        SDL_FreeSurface(wrapped);
    }
    // Wrapping is a nice-quality feature only.
    znFont fast = makeFont(znFont::FAST);
    ASSERT_EQ(fast.loadFont(), 0);
    // The wrap width of 60 is still set here. File and point size match the nice font's, so equal
    // height means one line.
    SDL_Surface* solid = manager->renderTextToSDLSurface(text, &fast);
    EXPECT_EQ(solid->h, oneLine->h);
    SDL_FreeSurface(solid);
    SDL_FreeSurface(oneLine);
}

TEST_F(FontManagerTest, LoadFontTwiceKeepsTheOpenFaceAndAMissingFileFails) {
    znFont font = makeFont(znFont::FAST);
    ASSERT_EQ(font.loadFont(), 0);
    TTF_Font* open = font.font;
    {
        tgtest::LogCapture log;
        // A second load is refused with its own code, 22, and leaves the open face in place
        // instead of replacing or leaking it.
        EXPECT_EQ(font.loadFont(), 22);
        EXPECT_EQ(log.count("!E! znFont::loadFont: Font already loaded. Create another znFont to hold an other font."), 1);
        EXPECT_EQ(font.font, open);
    }
    znFont missing = makeFont(znFont::FAST, "no/such/font.ttf");
    tgtest::LogCapture log;
    // A file that cannot be opened gives 8, so callers can tell it from the already loaded case.
    EXPECT_EQ(missing.loadFont(), 8);
    EXPECT_EQ(log.count("!E! znFont::loadFont: Couldn't load font: no/such/font.ttf"), 1);
    EXPECT_FALSE(missing.isOpen());
}

// Faces read their glyphs from the file's bytes in memory, read once per
// file: each face keeps those bytes while it is open, and a file that was
// replaced on disk is read anew.
TEST_F(FontManagerTest, FacesKeepTheirFileBytesAndAReplacedFileIsReadAgain) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("tg_font_bytes_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "face.ttf").string();
    // The name is read from the open face, so it tells which file's bytes the face is really
    // using, whatever the path now holds.
    const auto familyOf = [](const znFont& font) { return std::string(TTF_FontFaceFamilyName(font.font)); };
    const auto drawsText = [this](znFont& font) {
        // A failed render gives null, which counts as not drawn; SDL_FreeSurface accepts null.
        SDL_Surface* surface = manager->renderTextToSDLSurface("Tavik", &font);
        const bool drawn = surface && surface->w > 0;
        SDL_FreeSurface(surface);
        return drawn;
    };

    fs::copy_file(mediatest::systemTtf(), path, fs::copy_options::overwrite_existing);
    auto first = std::make_unique<znFont>(makeFont(znFont::NICE, path));
    ASSERT_EQ(first->loadFont(), 0);
    // Opened from the same path while the first face is still open, so two faces depend on the
    // same file's bytes.
    znFont second = makeFont(znFont::NICE, path);
    ASSERT_EQ(second.loadFont(), 0);
    EXPECT_EQ(familyOf(second), "DejaVu Sans");

    // A moved face keeps its bytes after the one it came from is gone.
    znFont moved(std::move(*first));
    first.reset();
    EXPECT_TRUE(drawsText(moved));
    // Closing one face must not take the bytes away from another that still reads them.
    moved.closeFont();
    EXPECT_TRUE(drawsText(second));

    // The path stays the same and only the contents change, while the second font is still open on
    // the old contents. A lookup by path alone would hand the third font the old bytes.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", path, fs::copy_options::overwrite_existing);
    znFont third = makeFont(znFont::NICE, path);
    ASSERT_EQ(third.loadFont(), 0);
    EXPECT_EQ(familyOf(third), "DejaVu Sans Mono");
    // The older face still answers from the bytes it was opened with, so both versions are in use
    // side by side.
    EXPECT_EQ(familyOf(second), "DejaVu Sans");
    EXPECT_TRUE(drawsText(second));
    EXPECT_TRUE(drawsText(third));

    second.closeFont();
    third.closeFont();
    // With an error code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

TEST_F(FontManagerTest, RenderingOpensTheRegistryFontOnceAndMakesAnOwningSprite) {
    // Registered without being opened, so the first render has to open it.
    manager->addFont("f", makeFont(znFont::NICE));
    znFont* font = manager->getFont("f");
    {
        tgtest::LogCapture log;
        // The sprite arrives as a raw pointer that the caller must delete, hence the unique_ptr.
        std::unique_ptr<znSprite> sprite(manager->renderTextToSprite("Text", font));
        EXPECT_EQ(log.count("!PW! FontManager::renderTextToSDLTexture: Font was not loaded: " +
                            std::string(mediatest::systemTtf())),
                  1);
        ASSERT_NE(sprite->texture, nullptr);
        EXPECT_EQ(sprite->owned, 1);
        int w = 0, h = 0;
        // The source rectangle has to span the whole texture, so it is compared with the size SDL
        // reports.
        SDL_QueryTexture(sprite->texture, nullptr, nullptr, &w, &h);
        EXPECT_EQ(sprite->srcRect.w, w);
        EXPECT_EQ(sprite->srcRect.h, h);
        EXPECT_GT(w, 0);
    }
    EXPECT_TRUE(font->isOpen());
    tgtest::LogCapture log;
    // The font stayed open after the first render, so this one has nothing to open and must log
    // nothing.
    std::unique_ptr<znSprite> again(manager->renderTextToSprite("Text", font));
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

TEST_F(FontManagerTest, AFontThatCannotOpenRetriesOnEveryRenderAndGivesNoTexture) {
    manager->addFont("broken", makeFont(znFont::FAST, "missing.ttf"));
    znFont* font = manager->getFont("broken");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A new capture for each attempt makes the counts apply to that attempt alone. If the
        // failure were remembered instead of retried, the load error would be missing the second
        // time.
        tgtest::LogCapture log;
        std::unique_ptr<znSprite> sprite(manager->renderTextToSprite("Hello", font));
        // A failed render still returns a sprite, so callers have to check its texture and not the
        // sprite pointer.
        EXPECT_EQ(sprite->texture, nullptr);
        EXPECT_EQ(sprite->owned, 0);
        EXPECT_EQ(log.count("!PW! FontManager::renderTextToSDLTexture: Font was not loaded: missing.ttf"), 1);
        EXPECT_EQ(log.count("!E! znFont::loadFont: Couldn't load font: missing.ttf"), 1);
        EXPECT_EQ(log.count("!E! FontManager::renderTextToSprite: Texture not created from text: Hello, Error: "), 1)
            << log.dump();
    }
}

TEST_F(FontManagerTest, RendererIsNeededForTextures) {
    // One capture spans the whole test, so the warning from createManager can be checked after the
    // render that follows it.
    tgtest::LogCapture log;
    EXPECT_EQ(manager->setRenderer(nullptr), 4);
    EXPECT_EQ(log.count("!E! FontManager::setRenderer: Incoming renderer is NULL. Returning with error."), 1);
    FontManager* fresh = FontManager::createManager();
    znFont font = makeFont(znFont::FAST);
    EXPECT_EQ(fresh->renderTextToSDLTexture("x", &font), nullptr);
    EXPECT_EQ(log.count("!E! FontManager::renderTextToSDLTexture: Renderer is NULL."), 1);
    EXPECT_EQ(log.count("!W! FontManager::createManager: FontManager was already instantinated."), 1);
}

TEST_F(FontManagerTest, AddFontOverwritesAndCopiesNeverShareAnOpenFace) {
    znFont first = makeFont(znFont::FAST);
    ASSERT_EQ(first.loadFont(), 0);
    manager->addFont("f", first);
    znFont* stored = manager->getFont("f");
    EXPECT_FALSE(stored->isOpen());  // it opens its own face when first used
    // Opened on purpose, so that overwriting the entry below has a face to close.
    ASSERT_EQ(stored->loadFont(), 0);

    znFont second = makeFont(znFont::NICE_WITH_BOX);
    second.pointSize = 20;
    second.boxColor = SDL_Color{1, 2, 3, 4};
    second.origin = std::make_shared<const DataPlace>(DataPlace{"menu.fonts", "Label", "size"});
    tgtest::LogCapture log;
    manager->addFont("f", second);
    EXPECT_EQ(log.count("!W! FontManager::addFont: Font already loaded: f"), 1);
    // Overwriting changes the entry in place, so pointers from an earlier getFont stay valid and
    // see the new settings.
    EXPECT_EQ(manager->getFont("f"), stored);
    EXPECT_EQ(stored->pointSize, 20);
    EXPECT_EQ(stored->quality, znFont::NICE_WITH_BOX);
    // Every setting comes along, the box colour as the text colour.
    EXPECT_EQ(stored->fontColor.b, 255);
    // SDL_Color has no comparison operator, so the four channels are compared as a vector.
    EXPECT_EQ((std::vector<int>{stored->boxColor.r, stored->boxColor.g, stored->boxColor.b, stored->boxColor.a}),
              (std::vector<int>{1, 2, 3, 4}));
    ASSERT_NE(stored->origin, nullptr);
    EXPECT_EQ(stored->origin->file, "menu.fonts");
    EXPECT_FALSE(stored->isOpen());  // the old face was closed, the new size opens later
    // An unknown name gives null and an error in the log, not an empty font.
    EXPECT_EQ(manager->getFont("g"), nullptr);
    EXPECT_EQ(log.count("!E! FontManager::getFont: Font not found: g"), 1);
}

// Moving a font, by construction or by assignment, hands over its open
// face with the scale it was opened at and every setting; the source is
// closed, so the face is closed once.
TEST_F(FontManagerTest, AMovedFontTakesItsFaceAndScaleAlong) {
    for (const bool byAssignment : {false, true}) {
        SCOPED_TRACE(byAssignment ? "move assignment" : "move construction");
        // The source is opened at 1.5 and the scale is put back to 1.0 before the move. A target
        // showing 1.5 can therefore only have taken it from the source, not from the current
        // setting.
        RenderScale::setOutputScale(1.5f);
        znFont source = makeFont(znFont::NICE);
        ASSERT_EQ(source.loadFont(), 0);
        RenderScale::setOutputScale(1.0f);
        TTF_Font* face = source.font;
        std::optional<znFont> target;
        if (byAssignment) {
            // Another quality and a face opened at scale 1.0, so values left over from the target
            // would show in the checks.
            target.emplace(makeFont(znFont::FAST));
            ASSERT_EQ(target->loadFont(), 0);  // its own face is closed first
            *target = std::move(source);
        } else {
            target.emplace(std::move(source));
        }
        EXPECT_EQ(target->font, face);
        EXPECT_EQ(target->openedScale, 1.5f);
        EXPECT_EQ(target->quality, znFont::NICE);
        EXPECT_FALSE(source.isOpen());  // NOLINT: the moved-from state is what is checked
        SDL_Surface* surface = manager->renderTextToSDLSurface("moved", &*target);
        EXPECT_NE(surface, nullptr);
        SDL_FreeSurface(surface);
    }
}

TEST(FontQuality, WordsMapToQualities) {
    struct Case {
        const char* word;
        uint8_t quality;
        bool error;
    };
    // The match is case-sensitive: "nice" gives 1, while "Nice" is reported as an error and the
    // quality ends at 0.
    for (const Case& c : {Case{"fast", 0, false}, Case{"nice", 1, false}, Case{"niceWithBox", 2, false},
                          Case{"Nice", 0, true}, Case{"", 0, true}}) {
        SCOPED_TRACE(c.word);
        znFont font;
        tgtest::LogCapture log;
        font.setQuality(c.word);
        EXPECT_EQ(font.quality, c.quality);
        EXPECT_EQ(log.count(std::string("!E! znFont::setQuality: Invalid incoming Font Quality: ") + c.word), c.error ? 1 : 0);
    }
}

// Needs a start without a manager, which holds after the fixture tests because each TearDown
// destroys theirs.
TEST(FontManagerSingleton, LifecycleMessages) {
    tgtest::LogCapture log;
    // Asking for the instance does not create one; it gives null and logs an error.
    EXPECT_EQ(FontManager::getInstance(), nullptr);
    FontManager::destroyManager();
    FontManager::createManager();
    FontManager::destroyManager();
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.line);
    // The whole list is compared, so order counts and an extra line fails. The getInstance call
    // gives one line, destroying nothing gives two, creating gives one, and the real destruction
    // gives the last three, with the destructor's line between the other two.
    EXPECT_EQ(lines, (std::vector<std::string>{"!E! FontManager::getInstance: Not yet created!",
                                               "!T! FontManager::destroyManager: Destroying...",
                                               "!E! FontManager::destroyManager: Instance is NULL, but how?",
                                               "!T! FontManager::FontManager: created.",
                                               "!T! FontManager::destroyManager: Destroying...",
                                               "!T! FontManager::~FontManager: destroyed.",
                                               "!T! FontManager::destroyManager: destroyed."}));
}

}  // namespace
