/*
 * Checks how .sounds files turn into registered sounds. Each test writes small files in sections,
 * runs a fresh SoundsFileLoader over them, then compares the sounds held by the AudioManager and
 * the captured log with what is expected. The fixture sets up the configuration and the audio
 * manager and leaves click.wav on disk for the sections to name. Sounds stay registered from one
 * processFile call to the next within a test, so names have to differ unless the clash is what is
 * being tested.
 */
#include "engine/loaders/SoundsFileLoader.h"

#include <gtest/gtest.h>

#include "engine/core/MainConfig.h"
#include "engine/media/AudioManager.h"
#include "tests/engine/loaders/MediaLoaderFixture.h"

namespace {

class SoundsFile : public MediaLoaderTest {
protected:
    void SetUp() override {
        MediaLoaderTest::SetUp();
        MainConfig::setFileReader(nullptr);
        MainConfig::createManager()->audioChunkSize = 512;
        audio = AudioManager::createManager();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // uninitialized manager. TearDown still runs.
        ASSERT_EQ(audio->initialize(), 0);
        std::filesystem::create_directories(dir.path() / "resources/sfx");
        ASSERT_TRUE(mediatest::writeWav((dir.path() / "resources/sfx/click.wav").string(), 22050, 100, 1000));
    }
    void TearDown() override {
        // Torn down in the reverse of the order in SetUp, so the configuration outlives the audio
        // manager.
        AudioManager::destroyManager();
        MainConfig::destroyManager();
        MediaLoaderTest::TearDown();
    }
    // Gives null for a name that was never registered; tests dereference the result only for names
    // that must exist.
    const znSound* sound(const char* name) { return audio->findSound(name); }
    AudioManager* audio = nullptr;
};

TEST_F(SoundsFile, VolumesAndLoops) {
    struct Case {
        const char* name;
        const char* keys;
        int volume;
        int loops;
        const char* message;
        const char* rangeMessage = nullptr;
    };
    // A volume of 300 keeps only its low eight bits, 300 - 256 = 44, which the sound accepts, so
    // only the loader complains. 200 and -1 are refused by the sound as well, and the default of
    // 128 stays.
    const Case cases[] = {
        {"plain", "", 128, 0, nullptr},
        {"quiet", "volume = 64\n", 64, 0, nullptr},
        // Out of range is reported by the loader, and handled as it always was.
        {"loud", "volume = 200\n", 128, 0, "!E! znSound::checkAndSetVolume: Too big volume for sound: resources/sfx/click.wav",
         "!E! SoundsFileLoader::processSoundSection: Volume out of range (0 to 128): 200"},
        {"wrapped", "volume = 300\n", 44, 0, nullptr, "!E! SoundsFileLoader::processSoundSection: Volume out of range (0 to 128): 300"},
        {"negative", "volume = -1\n", 128, 0, "!E! znSound::checkAndSetVolume: Too big volume for sound: resources/sfx/click.wav",
         "!E! SoundsFileLoader::processSoundSection: Volume out of range (0 to 128): -1"},
        {"forever", "loops = -1\n", 128, -1, nullptr},
        {"twice", "loops = 1\n", 128, 1, nullptr},
        {"invalid", "loops = -5\n", 128, -1,
         "!W! znSound::setNumberOfLoops: Trying to set invalid loop count: -5, setting it to infinite!"},
    };
    // Gives each case a file name of its own. A file is read once per run, so a reused name would
    // leave the later cases without their sound.
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "s" + std::to_string(file++) + ".sounds";
        write(name, std::string("[") + c.name + "]\nfilename = sfx/click.wav\n" + c.keys);
        tgtest::LogCapture log;
        ASSERT_EQ(SoundsFileLoader().processFile(name), 0);
        const znSound* s = sound(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->volume, c.volume);
        EXPECT_EQ(s->loops, c.loops);
        EXPECT_STREQ(s->fileName.c_str(), "resources/sfx/click.wav");
        std::vector<std::string> expected;
        // The loader reports before it hands the value to the sound, so its line comes first. The
        // comparison covers order and fails on extra lines too.
        if (c.rangeMessage) expected.push_back(c.rangeMessage);
        if (c.message) expected.push_back(c.message);
        EXPECT_EQ(linesOf(log, LOG_WARNING), expected);
    }
}

TEST_F(SoundsFile, LoadNowPermanenceAndMissingSamples) {
    write("fx.sounds",
          "[now]\nfilename = sfx/click.wav\nloadNow = yes\npermanent = true\nvolume = 32\n"
          "[later]\nfilename = sfx/click.wav\n"
          "[ghost]\nfilename = sfx/ghost.wav\nloadNow = true\n"
          "[nofile]\nloops = 2\n");
    tgtest::LogCapture log;
    ASSERT_EQ(SoundsFileLoader().processFile("fx.sounds"), 0);
    ASSERT_NE(sound("now"), nullptr);
    EXPECT_TRUE(sound("now")->isLoaded());
    // A volume of -1 makes SDL_mixer return the current value without changing it, so this shows
    // that 32 reached the loaded chunk itself.
    EXPECT_EQ(Mix_VolumeChunk(sound("now")->chunk, -1), 32);
    EXPECT_EQ(sound("now")->permanent, 1);
    EXPECT_FALSE(sound("later")->isLoaded());
    EXPECT_EQ(sound("later")->permanent, 0);
    // A missing sample is reported and the sound stays registered.
    ASSERT_NE(sound("ghost"), nullptr);
    EXPECT_FALSE(sound("ghost")->isLoaded());
    // Without a filename no sound is registered, although the section has another valid key.
    EXPECT_EQ(sound("nofile"), nullptr);
    EXPECT_EQ(linesOf(log, LOG_WARNING), (std::vector<std::string>{
                                             "!E! znSound::loadSoundToMemory: Couldn't find sound sample: resources/sfx/ghost.wav",
                                             "!E! INIReader::fieldValid: Requested field not exists: nofile / filename",
                                         }));

    // With 0, permanent sounds are spared: of now, later and ghost, only now is left.
    audio->destroyAllSounds(0);
    EXPECT_EQ(audio->sounds.size(), 1u);
    EXPECT_NE(sound("now"), nullptr);
}

TEST_F(SoundsFile, ASoundNameDefinedTwiceKeepsTheFirst) {
    ASSERT_TRUE(mediatest::writeWav((dir.path() / "resources/sfx/other.wav").string(), 22050, 10, 1));
    write("a.sounds", "[click]\nfilename = sfx/click.wav\nvolume = 10\n");
    write("b.sounds", "[click]\nfilename = sfx/other.wav\nloadNow = yes\n");
    ASSERT_EQ(SoundsFileLoader().processFile("a.sounds"), 0);
    tgtest::LogCapture log;
    ASSERT_EQ(SoundsFileLoader().processFile("b.sounds"), 0);
    EXPECT_EQ(log.count("!W! AudioManager::addSound: Sound already loaded: click"), 1);
    EXPECT_STREQ(sound("click")->fileName.c_str(), "resources/sfx/click.wav");
    EXPECT_EQ(sound("click")->volume, 10);
    // The file itself is read once per run.
    audio->destroyAllSounds(1);
    // The registry has just been emptied, so a second reading would bring click back. A skipped
    // file still returns 0.
    ASSERT_EQ(SoundsFileLoader().processFile("a.sounds"), 0);
    EXPECT_TRUE(audio->sounds.empty());
}

}  // namespace
