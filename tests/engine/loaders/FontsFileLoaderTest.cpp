/*
 * Checks how .fonts files become fonts in the FontManager. processFile() registers each section
 * under its name, while loadSystemFont() fills only systemFont, from the first section of its
 * file. The system font can also arrive through the main configuration, by way of a handler
 * installed in ConfigFileLoader. A real font file is linked into the work folder, so that the
 * tests can open fonts and render text, not just compare stored values.
 */
#include "engine/loaders/FontsFileLoader.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/loaders/ConfigFileLoader.h"
#include "engine/media/FontManager.h"
#include "tests/engine/loaders/MediaLoaderFixture.h"

namespace {

class FontsFile : public MediaLoaderTest {
protected:
    void SetUp() override {
        MediaLoaderTest::SetUp();
        ASSERT_EQ(TTF_Init(), 0);
        fonts = FontManager::createManager();
        // Rendered text becomes a texture, so the manager needs the renderer of the base fixture
        // before any text is drawn.
        fonts->setRenderer(screen.renderer);
        std::filesystem::create_directories(dir.path() / "resources/fonts");
        // The link gives the machine's font a fixed name below resources/, so the font files
        // written by the tests are the same everywhere.
        std::filesystem::create_symlink(mediatest::systemTtf(), dir.path() / "resources/fonts/sans.ttf");
    }
    void TearDown() override {
        // The manager holds the fonts, and SDL_ttf needs them closed before TTF_Quit(), so it goes
        // first. The base class comes last because it takes down what the fonts were drawn with.
        FontManager::destroyManager();
        TTF_Quit();
        // The handler is static; left in place it would be called by any later test that reads a
        // configuration.
        ConfigFileLoader::setSystemFontHandler(nullptr);
        MediaLoaderTest::TearDown();
    }
    FontManager* fonts = nullptr;
};

TEST_F(FontsFile, SectionsBecomeRegistryFonts) {
    write("ui.fonts",
          "[title]\nfilename = fonts/sans.ttf\nsize = 24\nfont color = 10 20 30 40\n"
          "background color = 1 2 3 4\nquality = niceWithBox\n"
          "[plain]\nfilename = fonts/sans.ttf\nsize = 9\nfont color = 0 0 0 255\n"
          "[odd@title]\nfilename = fonts/sans.ttf\nsize = 12\nfont color = 0 0 0 255\nquality = pretty\n"
          "[bare]\nquality = fast\n");
    tgtest::LogCapture log;
    ASSERT_EQ(FontsFileLoader().processFile("ui.fonts"), 0);

    const znFont* title = fonts->getFont("title");
    ASSERT_NE(title, nullptr);
    // The loader puts "resources/" in front of the name given in the file.
    EXPECT_EQ(title->fileName, "resources/fonts/sans.ttf");
    EXPECT_EQ(title->pointSize, 24);
    EXPECT_EQ(title->quality, znFont::NICE_WITH_BOX);
    EXPECT_EQ(title->fontColor.b, 30);
    EXPECT_EQ(title->fontColor.a, 40);
    EXPECT_EQ(title->boxColor.r, 1);
    EXPECT_FALSE(title->isOpen());  // opened on first use

    const znFont* plain = fonts->getFont("plain");
    EXPECT_EQ(plain->quality, 3);  // no quality given: invalid, drawn fast
    // With no background color in the section, the box keeps its start value.
    EXPECT_EQ(plain->boxColor.r, 255);
    EXPECT_EQ(plain->boxColor.a, 255);
    // An unknown quality word ends up as FAST with an error, while a missing one stays at 3 and is
    // reported only when text is drawn. The section "odd@title" is stored as "odd".
    EXPECT_EQ(fonts->getFont("odd")->quality, znFont::FAST);

    // Missing mandatory keys keep the start values.
    const znFont* bare = fonts->getFont("bare");
    EXPECT_EQ(bare->fileName, "");
    EXPECT_EQ(bare->pointSize, 10);
    EXPECT_EQ(bare->fontColor.a, 255);
    // "bare" is counted too: a section without a file name is still registered.
    EXPECT_EQ(fonts->fonts.size(), 4u);
    // The optional keys are absent from this list: "plain" has neither quality nor background
    // color and logs nothing while loading.
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{
                                "!E! FontsFileLoader::dealWithAncestorIfPresent: Inheritance is not implemented for fonts.",
                                "!E! znFont::setQuality: Invalid incoming Font Quality: pretty",
                                "!E! INIReader::fieldValid: Requested field not exists: bare / filename",
                                "!E! INIReader::fieldValid: Requested field not exists: bare / size",
                                "!E! INIReader::fieldValid: Requested field not exists: bare / font color",
                            }));

    // The stored font really opens and renders; quality 3 draws fast with
    // the invalid-quality message.
    log.clear();
    // The caller owns the returned sprite.
    std::unique_ptr<znSprite> text(fonts->renderTextToSprite("Menu", fonts->getFont("plain")));
    EXPECT_NE(text->texture, nullptr);
    EXPECT_EQ(log.count("Font Quality setting is invalid: 3. Rendering with 'FAST' quality."), 1);
}

TEST_F(FontsFile, SystemFontTakesOnlyTheFirstSection) {
    write("system.fonts",
          "[system]\nfilename = fonts/sans.ttf\nsize = 14\nfont color = 255 255 255 255\nquality = nice\n"
          "[other]\nfilename = fonts/other.ttf\nsize = 30\nfont color = 0 0 0 255\nquality = fast\n");
    write("main.config", "[BaseConfig]\nSystem Font = system.fonts\n");
    // The handler must be in place before the configuration is read, because it is called from
    // within that read.
    FontsFileLoader::installSystemFontHandler();
    ConfigFileLoader config;
    EXPECT_EQ(config.processFile("main.config"), 0);

    EXPECT_EQ(fonts->systemFont.fileName, "resources/fonts/sans.ttf");
    EXPECT_EQ(fonts->systemFont.pointSize, 14);
    EXPECT_EQ(fonts->systemFont.quality, znFont::NICE);
    EXPECT_EQ(fonts->systemFont.fontColor.g, 255);
    // The system font is kept apart from the named fonts, so neither "system" nor "other" can be
    // looked up.
    EXPECT_TRUE(fonts->fonts.empty());
    // Passing the address of the stored font matters: drawing opens that very object, which
    // isOpen() shows below.
    std::unique_ptr<znSprite> text(fonts->renderTextToSprite("FPS", &fonts->systemFont));
    EXPECT_NE(text->texture, nullptr);
    EXPECT_TRUE(fonts->systemFont.isOpen());

    // A later system font replaces the open one, which is closed.
    write("small.fonts", "[s]\nfilename = fonts/sans.ttf\nsize = 8\nfont color = 0 0 0 255\n");
    FontsFileLoader::loadSystemFont("small.fonts");
    EXPECT_EQ(fonts->systemFont.pointSize, 8);
    EXPECT_FALSE(fonts->systemFont.isOpen());
}

TEST_F(FontsFile, AFontFileNamedTwiceLoadsOnceAndLaterNamesReplace) {
    write("a.fonts", "[f]\nfilename = fonts/sans.ttf\nsize = 10\nfont color = 0 0 0 255\n");
    write("b.fonts", "[f]\nfilename = fonts/sans.ttf\nsize = 20\nfont color = 0 0 0 255\n");
    ASSERT_EQ(FontsFileLoader().processFile("a.fonts"), 0);
    tgtest::LogCapture log;
    // A repeated file is a success that does nothing, without even a warning.
    ASSERT_EQ(FontsFileLoader().processFile("a.fonts"), 0);
    EXPECT_TRUE(linesOf(log).empty());
    ASSERT_EQ(FontsFileLoader().processFile("b.fonts"), 0);
    // For fonts the last definition wins, with a warning. Object prototypes do the opposite and
    // keep the first.
    EXPECT_EQ(log.count("!W! FontManager::addFont: Font already loaded: f"), 1);
    EXPECT_EQ(fonts->getFont("f")->pointSize, 20);
}

TEST_F(FontsFile, SystemFontFileListedLaterStillRegistersItsFonts) {
    write("ui.fonts", "[menu]\nfilename = fonts/sans.ttf\nsize = 16\nfont color = 0 0 0 255\n"
                      "[hint]\nfilename = fonts/sans.ttf\nsize = 9\nfont color = 0 0 0 255\n");
    // Reading the system font must not mark the file as loaded. If it did, processFile() would
    // skip the file and neither "menu" nor "hint" would be registered.
    FontsFileLoader::loadSystemFont("ui.fonts");
    EXPECT_EQ(fonts->systemFont.pointSize, 16);
    ASSERT_EQ(FontsFileLoader().processFile("ui.fonts"), 0);
    ASSERT_NE(fonts->getFont("menu"), nullptr);
    ASSERT_NE(fonts->getFont("hint"), nullptr);
    EXPECT_EQ(fonts->getFont("hint")->pointSize, 9);
}

TEST_F(FontsFile, SizeOutsideItsBoundsIsRefusedNamingFileAndKey) {
    struct Case {
        const char* size;
        int kept;
        // Both bounds are included, so 512 is taken and 513 is the first size refused. A refused
        // font keeps the start value of 10.
        bool refused;
    } cases[] = {{"1", 1, false}, {"512", 512, false}, {"513", 10, true}, {"20000", 10, true},
                 {"0", 10, true},  {"-4", 10, true}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each case needs a file name of its own, since a name already loaded is skipped and the
        // check would see the font of the case before.
        const std::string file = "size" + std::to_string(index++) + ".fonts";
        write(file, std::string("[f]\nfilename = fonts/sans.ttf\nsize = ") + c.size + "\nfont color = 0 0 0 255\n");
        tgtest::LogCapture log;
        // A refused size does not fail the file, and the font is still registered.
        ASSERT_EQ(FontsFileLoader().processFile(file), 0);
        ASSERT_NE(fonts->getFont("f"), nullptr);
        EXPECT_EQ(fonts->getFont("f")->pointSize, c.kept);
        const std::string message = std::string("!E! FontsFileLoader::readFont: Font size out of range (1 to 512): ") + c.size +
                                    ", keeping 10. File: " + file + ", section: f, key: size";
        EXPECT_EQ(log.count(message), c.refused ? 1 : 0) << log.dump();
    }
}

}  // namespace
