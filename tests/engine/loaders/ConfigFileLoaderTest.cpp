/*
 * Checks how the main configuration file is turned into a MainConfig, and what is kept when parts
 * of it are missing or wrong. Each test writes a variant of one complete fixture file into a
 * temporary resources folder and creates the configuration, which calls back into the loader
 * through the registered file reader. The registry of loaded files lets a file be read only once,
 * so a test that reads it again must first renew the registry. Errors do not stop the program:
 * they are logged, and the values and the log are checked together.
 */
#include "engine/loaders/ConfigFileLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/LoadedFiles.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// TG_TEST_DATA must be set, as a std::string cannot be built from a null pointer. It must also be
// an absolute path, because the test's temporary folder is the current directory by the time this
// runs.
std::string fixture() {
    return tgtest::ScopedWorkDir::readFile(std::string(std::getenv("TG_TEST_DATA")) + "/data/main.config");
}

// The fixture with one line replaced (or removed, with an empty replacement).
std::string fixtureWith(const std::string& line, const std::string& replacement) {
    std::string text = fixture();
    // The text must match the fixture exactly, and the first match is the one replaced. If it is
    // not found, the test is marked as failed here; otherwise a changed fixture would let a case
    // run on unmodified text.
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) text.replace(at, line.size(), replacement);
    return text;
}

class MainConfigFile : public ::testing::Test {
protected:
    // Both steps come before any createManager call: the loader looks the file up in the registry,
    // and without a reader the configuration would not read a file at all.
    void SetUp() override {
        LoadedFiles::init();
        MainConfig::setFileReader(&ConfigFileLoader::readInto);
    }
    // The reader and the font handler outlive a single test, so they are reset here. The registry
    // goes last, after the configuration that was read with it.
    void TearDown() override {
        MainConfig::destroyManager();
        MainConfig::setFileReader(nullptr);
        ConfigFileLoader::setSystemFontHandler(nullptr);
        LoadedFiles::destroy();
    }
    // The file has to be in place before createManager, which does the reading. Tests may call
    // this repeatedly without destroying the manager and expect newly read values each time,
    // provided the registry was renewed.
    MainConfig& load(const std::string& text) {
        dir_.writeResource("config/main.config", text);
        return *MainConfig::createManager();
    }
    static void expectDefaults(const MainConfig& c) {
        EXPECT_EQ(c.backgroundColor.packed(), 0xff808080u);
        EXPECT_EQ(c.logicalSize.width, 1280);
        EXPECT_EQ(c.screenSize.height, 480);
        EXPECT_EQ(c.desiredFps, 60);
        // This is 1000 / 60 rounded to float precision; as a double it would be
        // 16.666666666666668. The comparison is exact, so a change in how the frame time is
        // calculated shows up here.
        EXPECT_EQ(c.frameTime, 16.666666030883789);
        EXPECT_EQ(c.letterbox, 1);
        EXPECT_EQ(c.getWindowName(), "VI'z 2E Vurevu Rere");
        EXPECT_EQ(c.getSpriteScaling(), "nearest");
        EXPECT_EQ(c.audioFrequency, 22050);
        EXPECT_EQ(c.audioChannels, 2);
        EXPECT_EQ(c.audioChunkSize, 4096);
        EXPECT_EQ(c.getStartingAct(), "");
        EXPECT_EQ(c.windowIcon, "");
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the temporary
    // folder is current for the whole test.
    tgtest::ScopedWorkDir dir_;
};

// Kept outside the tests so that handlers can write to it without capturing anything. Each test
// first stores a marker word, which tells a handler that was not called from one that was called
// with an empty name.
std::string receivedFont;

TEST_F(MainConfigFile, CompleteFileSetsEveryValueAndNamesTheSystemFont) {
    receivedFont = "none";
    ConfigFileLoader::setSystemFontHandler([](const std::string& name) { receivedFont = name; });
    tgtest::LogCapture log;
    const MainConfig& c = load(fixture());
    // The complete file must load without a single error, so that an error in the cases below can
    // only come from the line they change.
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
    EXPECT_EQ(receivedFont, "fonts/system.font");
    EXPECT_EQ(ConfigFileLoader::getSystemFontFileName(), "fonts/system.font");
    EXPECT_EQ((std::vector<int>{c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b, c.backgroundColor.a}),
              (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(c.logicalSize.width, 800);
    EXPECT_EQ(c.logicalSize.height, 600);
    EXPECT_EQ(c.screenSize.width, 1024);
    EXPECT_EQ(c.screenSize.height, 768);
    EXPECT_EQ(c.desiredFps, 50);
    // 1000 / 50 is exactly 20, so no rounding shows here.
    EXPECT_EQ(c.frameTime, 20.0);
    EXPECT_EQ(c.fullscreen, 1);
    EXPECT_EQ(c.letterbox, 0);
    EXPECT_EQ(c.getWindowName(), "Test Window");
    EXPECT_EQ(c.windowIcon, "images/icon.png");
    EXPECT_EQ(c.getSpriteScaling(), "linear");
    EXPECT_EQ(c.audioFrequency, 44100);
    EXPECT_EQ(c.audioChannels, 1);
    EXPECT_EQ(c.audioChunkSize, 2048);
    EXPECT_EQ(c.getStartingAct(), "Acts/Menu.act");
}

TEST_F(MainConfigFile, SingleValueCases) {
    // Each case changes one line of the complete file. Out-of-range numbers are reported but
    // stored in the field's own width: 70000 keeps its low 16 bits, 70000 - 65536 = 4464, and 258
    // channels keep their low 8 bits, 2. Sizes, colours and scaling names that are refused leave
    // the default in place instead. A null message means that no error at all is allowed.
    const struct {
        const char* line;
        const char* replacement;
        std::function<void(const MainConfig&)> check;
        const char* message;  // expected error text, if any
    } cases[] = {
        {"Desired FPS = 50", "Desired FPS = 30",
         [](const MainConfig& c) { EXPECT_EQ(c.frameTime, 33.33333206176758); }, nullptr},
        {"Desired FPS = 50", "Desired FPS = 70000", [](const MainConfig& c) { EXPECT_EQ(c.desiredFps, 4464); },
         "Frame rate out of range (1 to 200): 70000; 30 is used"},
        // What is used is the rate of the low 16 bits the configuration keeps.
        {"Desired FPS = 50", "Desired FPS = 65596",
         [](const MainConfig& c) {
             // 65596 - 65536 = 60, which is a valid rate, so it is used for the frame time
             // although the number in the file is reported. With 70000 the kept 4464 is itself out
             // of range, so the frame time falls back to that of 30.
             EXPECT_EQ(c.desiredFps, 60);
             EXPECT_EQ(c.frameTime, MainConfig::frameTimeFor(60));
         },
         "Frame rate out of range (1 to 200): 65596; 60 is used"},
        {"Desired FPS = 50", "Desired FPS = -65476", [](const MainConfig& c) { EXPECT_EQ(c.desiredFps, 60); },
         "Frame rate out of range (1 to 200): -65476; 60 is used"},
        {"Desired FPS = 50", "Desired FPS = 0",
         [](const MainConfig& c) { EXPECT_EQ(c.frameTime, MainConfig::frameTimeFor(30)); },
         "Frame rate out of range (1 to 200): 0; 30 is used"},
        {"Desired FPS = 50", "Desired FPS = 200", [](const MainConfig& c) { EXPECT_EQ(c.frameTime, 5.0); }, nullptr},
        {"Desired FPS = 50", "Desired FPS = fast",
         [](const MainConfig& c) {
             // The text is not a number, so the default of 60 stays, not the 50 of the fixture
             // line it replaced.
             EXPECT_EQ(c.desiredFps, 60);
             EXPECT_EQ(c.frameTime, 16.666666030883789);  // recomputed from the kept default
         },
         "conversion to Int failed: fast"},
        {"Channels = 1", "Channels = 258", [](const MainConfig& c) { EXPECT_EQ(c.audioChannels, 2); },
         "Channels out of range (1 to 8): 258"},
        {"Frequency = 44100", "Frequency = 70000", [](const MainConfig& c) { EXPECT_EQ(c.audioFrequency, 4464); },
         "Frequency out of range (1 to 65535): 70000"},
        // Below each audio range as above it.
        {"Channels = 1", "Channels = 0", [](const MainConfig& c) { EXPECT_EQ(c.audioChannels, 0); },
         "Channels out of range (1 to 8): 0"},
        {"Chunksize = 2048", "Chunksize = 0", [](const MainConfig& c) { EXPECT_EQ(c.audioChunkSize, 0); },
         "Chunksize out of range (1 to 65535): 0"},
        {"Sprite Scaling = linear", "Sprite Scaling = Nearest",
         [](const MainConfig& c) { EXPECT_EQ(c.getSpriteScaling(), "nearest"); },
         "Unknown sprite scaling (nearest, linear or best): Nearest; keeping nearest"},
        {"Sprite Scaling = linear", "Sprite Scaling = best",
         [](const MainConfig& c) { EXPECT_EQ(c.getSpriteScaling(), "best"); }, nullptr},
        {"Sprite Scaling = linear", "Sprite Scaling =",
         [](const MainConfig& c) { EXPECT_EQ(c.getSpriteScaling(), "nearest"); },
         "Unknown sprite scaling (nearest, linear or best): ; keeping nearest"},
        // Sizes of 0 or less are refused by name and the default stays.
        {"Logical Size = 800, 600", "Logical Size = 0, 0",
         [](const MainConfig& c) { EXPECT_EQ(c.logicalSize.width, 1280); EXPECT_EQ(c.logicalSize.height, 720); },
         "Logical Size must be above 0: 0, 0; keeping 1280, 720"},
        {"Logical Size = 800, 600", "Logical Size = 800, -600",
         [](const MainConfig& c) { EXPECT_EQ(c.logicalSize.width, 1280); EXPECT_EQ(c.logicalSize.height, 720); },
         "Logical Size must be above 0: 800, -600; keeping 1280, 720"},
        {"Screen Size = 1024, 768", "Screen Size = -1024, 768",
         [](const MainConfig& c) { EXPECT_EQ(c.screenSize.width, 640); EXPECT_EQ(c.screenSize.height, 480); },
         "Screen Size must be above 0: -1024, 768; keeping 640, 480"},
        {"Screen Size = 1024, 768", "Screen Size = 1, 1",
         [](const MainConfig& c) { EXPECT_EQ(c.screenSize.width, 1); EXPECT_EQ(c.screenSize.height, 1); }, nullptr},
        {"Background Color = 10 20 30 40", "Background Color = 10 20 30",
         [](const MainConfig& c) { EXPECT_EQ(c.backgroundColor.packed(), 0xff808080u); },
         "Needed 4 colors, found: 3 for: BaseConfig / Background Color."},
        {"Logical Size = 800, 600", "Logical Size = 800",
         [](const MainConfig& c) { EXPECT_EQ(c.logicalSize.width, 1280); },
         "Needed 2 coords, found: 1 for field named: Logical Size"},
        {"Fullscreen = Yes", "Fullscreen = sometimes", [](const MainConfig& c) { EXPECT_EQ(c.fullscreen, 0); },
         "Wrong value for bool: BaseConfig / Fullscreen: sometimes"},
        {"Window Name = Test Window\n", "",
         [](const MainConfig& c) { EXPECT_EQ(c.getWindowName(), "VI'z 2E Vurevu Rere"); },
         "Requested field not exists: BaseConfig / Window Name"},
        // The icon is optional: without it the window keeps the system's.
        {"Window Icon = images/icon.png\n", "", [](const MainConfig& c) { EXPECT_EQ(c.windowIcon, ""); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        LoadedFiles::destroy();  // the file is read once per registry
        LoadedFiles::init();
        // The capture is new for each case, so the error count below covers one load only.
        tgtest::LogCapture log;
        const MainConfig& config = load(fixtureWith(c.line, c.replacement));
        c.check(config);
        // Exactly one error is expected where a message is given: a bad value must not set off
        // further complaints about other fields.
        EXPECT_EQ(log.countLevel(LOG_ERROR), c.message ? 1 : 0) << log.dump();
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.dump();
        }
        // The starting act stands in the Startup section, apart from the changed values, so
        // finding it shows that reading went on after the error.
        EXPECT_EQ(config.getStartingAct(), "Acts/Menu.act");  // the rest is still read
    }
}

TEST_F(MainConfigFile, MissingStartupSectionKeepsTheDefaultAct) {
    tgtest::LogCapture log;
    // The heading and its only key are removed together. What was read from the other sections
    // must stay, as the chunk size shows.
    const MainConfig& c = load(fixtureWith("[Startup]\nStarting Act = Acts/Menu.act\n", ""));
    EXPECT_EQ(c.getStartingAct(), "");
    EXPECT_EQ(c.audioChunkSize, 2048);
    // Two errors come from one cause: selecting the section fails, and reading the act then finds
    // no section selected.
    EXPECT_EQ(log.count("!E! "), 2) << log.dump();
    EXPECT_EQ(log.count("!E! INIReader::setSection: section not found: Startup, file: config/main.config"), 1);
    EXPECT_EQ(log.count("!E! INIReader::selectedSectionValid: Selected section is empty/not exists: ''"), 1);
}

TEST_F(MainConfigFile, MissingBaseConfigKeepsEveryDefault) {
    tgtest::LogCapture log;
    receivedFont = "untouched";
    ConfigFileLoader::setSystemFontHandler([](const std::string& name) { receivedFont = name; });
    // The two sections given here are valid, yet nothing of them is used: without BaseConfig the
    // loader stops early. The frequency therefore stays 22050 instead of 44100, the starting act
    // stays empty, and the font handler is not called.
    expectDefaults(load("[AudioConfig]\nFrequency = 44100\n[Startup]\nStarting Act = Acts/Menu.act\n"));
    EXPECT_EQ(receivedFont, "untouched");
    EXPECT_EQ(log.count("!E! "), 2) << log.dump();
    EXPECT_EQ(log.count("!E! INIReader::setSection: section not found: BaseConfig, file: config/main.config"), 1);
    EXPECT_EQ(log.count("!E! ConfigFileLoader::parseConfigFile: Defaults will be loaded. Error code: 0"), 1);
}

TEST_F(MainConfigFile, MissingFileOrFontKeyOrSecondRead) {
    {
        tgtest::LogCapture log;
        // No file has been written yet, so creating the configuration must report that and still
        // yield a usable one with default values.
        expectDefaults(*MainConfig::createManager());
        EXPECT_EQ(log.count("!E! ConfigFileLoader::processFile: Couldn't load Main Config file: config/main.config"),
                  1)
            << log.dump();
    }
    // A fresh registry makes the next read count as the first one.
    LoadedFiles::destroy();
    LoadedFiles::init();
    {
        receivedFont = "untouched";
        ConfigFileLoader::setSystemFontHandler([](const std::string& name) { receivedFont = name; });
        tgtest::LogCapture log;
        const MainConfig& c = load(fixtureWith("System Font = fonts/system.font\n", ""));
        // The marker has been replaced by an empty name, so the handler did run; the missing key
        // is reported once and the other values are still read.
        EXPECT_EQ(receivedFont, "");  // handed on even when missing
        EXPECT_EQ(log.count("Requested field not exists: BaseConfig / System Font"), 1) << log.dump();
        EXPECT_EQ(c.desiredFps, 50);
    }
    {
        // The file is registered as loaded: a second read in the same run
        // keeps the defaults.
        tgtest::LogCapture log;
        // The registry is deliberately not renewed here. The complete file is on disk, but the
        // read is refused with the same message as for a missing file, and the values are the
        // defaults, not those of the block before.
        expectDefaults(load(fixture()));
        EXPECT_EQ(log.count("Couldn't load Main Config file: config/main.config"), 1) << log.dump();
    }
}

}  // namespace
