/*
 * Checks how sounds are registered, queued by name, played and dropped, using the real SDL_mixer
 * on generated WAV files. The base fixture creates the configuration and the manager but leaves
 * the device closed, so a test calls initialize() itself when it needs sound. Names put into
 * playQueue start playing in processPlayQueue(), and the outcome is read from the mixer's state,
 * from captured log lines or from the raw samples SDL's disk driver writes. Both managers are
 * process-wide, as is the SDL audio driver, so every fixture undoes its set-up; the derived ones
 * choose the driver before the base SetUp runs.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/media/AudioManager.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// Keeps only the text of the captured lines, so that a test can compare the whole log at once and
// fail on an extra, missing or reordered line.
std::vector<std::string> linesOf(const tgtest::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.line);
    return lines;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainConfig::setFileReader(nullptr);
        MainConfig* config = MainConfig::createManager();
        // The same rate wav() writes, so a file's sample count is also its length in the mixed
        // mono output.
        config->audioFrequency = 22050;
        config->audioChannels = 1;
        config->audioChunkSize = 512;
        manager = AudioManager::createManager();
    }
    void TearDown() override {
        // Some tests destroy the manager themselves, and destroying it again would log an error.
        if (AudioManager::getInstance()) AudioManager::destroyManager();
        MainConfig::destroyManager();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the next test may pick another driver
    }

    // Only builds the object: the file is not read here and need not exist. The caller owns the
    // sound until it is moved into addSound().
    std::unique_ptr<znSound> makeSound(const std::string& file, int32_t permanent = 0) {
        auto sound = std::make_unique<znSound>(znCharStr(files.path(file).c_str()));
        sound->permanent = permanent;
        return sound;
    }
    // Returns the bare name, not the path, so that the call can be nested in makeSound(), which
    // adds the folder itself. The length is in samples: 22050 of them last one second.
    std::string wav(const std::string& file, uint32_t samples, int16_t value = 8000) {
        EXPECT_TRUE(mediatest::writeWav(files.path(file), 22050, samples, value));
        return file;
    }

    // Named after the running test and built before any SetUp, so the derived fixtures can already
    // ask it for paths.
    mediatest::ScratchResources files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // Not owned, and dangling once destroyManager() has run.
    AudioManager* manager = nullptr;
};

TEST_F(AudioTest, InitializeOpensTheDeviceWithTheConfiguredFormat) {
    ASSERT_EQ(manager->initialize(), 0);
    EXPECT_TRUE(manager->isInitialized());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(format, AUDIO_S16LSB);
    // A second call must not open the device a second time.
    EXPECT_EQ(manager->initialize(), 0);
    AudioManager::destroyManager();
    // Mix_QuerySpec returns how many opens of the device are still outstanding, so 0 shows that
    // nothing is left over, not even from the second initialize().
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
}

TEST_F(AudioTest, QueuedNamesPlayOnceEachAndUnknownOnesAreReported) {
    ASSERT_EQ(manager->initialize(), 0);
    // One second of sound, long enough for both to be still playing when Mix_Playing is read
    // below.
    auto a = makeSound(wav("a.wav", 22050));
    a->volume = 64;
    a->loadSoundToMemory();
    // Taken before the move, since the manager owns the sound afterwards.
    znSound* rawA = a.get();
    manager->addSound("a", std::move(a));
    manager->addSound("b", makeSound(wav("b.wav", 22050)));
    znSound* rawB = manager->findSound("b");

    // Three requests within a frame must give one play; otherwise Mix_Playing would report more
    // than the two channels expected.
    for (int i = 0; i < 3; ++i) manager->playQueue.insert("a");
    manager->playQueue.insert("missing");
    manager->playQueue.insert("b");
    tgtest::LogCapture log;
    manager->processPlayQueue();
    EXPECT_TRUE(manager->playQueue.empty());
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_GE(rawA->channel, 0);
    EXPECT_GE(rawB->channel, 0);
    EXPECT_NE(rawA->channel, rawB->channel);
    // A volume of -1 only asks for the current value and changes nothing.
    EXPECT_EQ(Mix_VolumeChunk(rawA->chunk, -1), 64);
    EXPECT_EQ(log.count("!E! AudioManager::processPlayQueue: Sound not found: missing"), 1);
    // b was loaded lazily on its first play.
    EXPECT_EQ(log.count("!PW! znSound::play: Sound wasn't loaded to memory: " + files.path("b.wav")), 1);
    // Counts the warning for any sound: the single one belongs to b, so a, loaded beforehand,
    // raised none.
    EXPECT_EQ(log.count("!PW! znSound::play"), 1);
}

TEST_F(AudioTest, AMissingSampleIsReportedOnEveryPlay) {
    ASSERT_EQ(manager->initialize(), 0);
    manager->addSound("gone", makeSound("gone.wav"));
    const std::string path = files.path("gone.wav");
    // A failed load must not be remembered as done. Each frame has its own capture, so the second
    // must produce the full three lines again.
    for (int frame = 0; frame < 2; ++frame) {
        manager->playQueue.insert("gone");
        tgtest::LogCapture log;
        manager->processPlayQueue();
        EXPECT_EQ(linesOf(log), (std::vector<std::string>{"!PW! znSound::play: Sound wasn't loaded to memory: " + path,
                                                          "!T! znSound::loadSoundToMemory: Loading sound: " + path,
                                                          "!E! znSound::loadSoundToMemory: Couldn't find sound sample: " + path}));
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, LoadingTwiceIsRefused) {
    ASSERT_EQ(manager->initialize(), 0);
    auto sound = makeSound(wav("s.wav", 100));
    sound->loadSoundToMemory();
    ASSERT_TRUE(sound->isLoaded());
    // Kept to show that the refused second load neither replaces the chunk nor clears it.
    Mix_Chunk* chunk = sound->chunk;
    tgtest::LogCapture log;
    sound->loadSoundToMemory();
    EXPECT_EQ(sound->chunk, chunk);
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{"!E! znSound::loadSoundToMemory: Sound already loaded: " +
                                                      files.path("s.wav")}));
}

TEST_F(AudioTest, AddSoundKeepsTheFirstOfTwoWithOneName) {
    auto first = makeSound("first.wav");
    znSound* rawFirst = first.get();
    manager->addSound("click", std::move(first));
    tgtest::LogCapture log;
    manager->addSound("click", makeSound("second.wav"));
    EXPECT_EQ(log.count("!W! AudioManager::addSound: Sound already loaded: click"), 1);
    // Comparing addresses proves that the first object itself stayed, which the name alone could
    // not tell.
    EXPECT_EQ(manager->findSound("click"), rawFirst);
    EXPECT_EQ(manager->sounds.size(), 1u);
}

TEST_F(AudioTest, DestroyAllSoundsKeepsExactlyThePermanentOnes) {
    {
        // Before the device is open nothing is dropped.
        manager->addSound("early", makeSound("x.wav"));
        tgtest::LogCapture log;
        // The argument 1 asks for permanent sounds to go as well, yet without an open device even
        // the ordinary "early" stays.
        manager->destroyAllSounds(1);
        EXPECT_EQ(linesOf(log), (std::vector<std::string>{"!E! AudioManager::destroyAllSounds: AudioManager wasn't initialized."}));
        EXPECT_EQ(manager->sounds.size(), 1u);
    }
    ASSERT_EQ(manager->initialize(), 0);
    manager->addSound("keep", makeSound("k.wav", 1));
    manager->addSound("drop", makeSound("d.wav", 0));
    // The queue must be emptied even of a name whose sound survives.
    manager->playQueue.insert("keep");
    // With 0 the permanent flag decides: "early" and "drop" carry 0 and go, "keep" carries 1 and
    // stays.
    manager->destroyAllSounds(0);
    EXPECT_TRUE(manager->playQueue.empty());
    std::vector<std::string> names;
    for (const auto& entry : manager->sounds) names.push_back(entry.first.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"keep"}));
    manager->destroyAllSounds(1);
    EXPECT_TRUE(manager->sounds.empty());
}

TEST(SoundSettings, LoopCountsAndVolumeClamp) {
    struct Case {
        int32_t requested;
        int32_t stored;
        bool warning;
    };
    // SDL_mixer takes -1 as looping for ever, so it is stored without a warning, while anything
    // lower is turned into -1 and reported: -5 is stored as -1.
    for (const Case& c : {Case{0, 0, false}, Case{3, 3, false}, Case{-1, -1, false}, Case{-2, -1, true}, Case{-5, -1, true}}) {
        SCOPED_TRACE(c.requested);
        znSound sound("s.wav");
        tgtest::LogCapture log;
        sound.setNumberOfLoops(c.requested);
        EXPECT_EQ(sound.loops, c.stored);
        EXPECT_EQ(log.count("!W! znSound::setNumberOfLoops: Trying to set invalid loop count: " +
                            std::to_string(c.requested) + ", setting it to infinite!"),
                  c.warning ? 1 : 0);
    }
    znSound sound("loud.wav");
    sound.volume = 5;
    tgtest::LogCapture log;
    // Rewrites the field in place: 5 counts as too big, is logged as an error and becomes 128,
    // SDL_mixer's MIX_MAX_VOLUME.
    sound.checkAndSetVolume();
    EXPECT_EQ(sound.volume, 128);
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{"!E! znSound::checkAndSetVolume: Too big volume for sound: loud.wav"}));
}

TEST(AudioManagerSingleton, LifecycleMessages) {
    tgtest::LogCapture log;
    EXPECT_EQ(AudioManager::getInstance(), nullptr);
    AudioManager::destroyManager();
    AudioManager::createManager();
    AudioManager::createManager();
    AudioManager::destroyManager();
    // The second createManager() complains but still replaces the instance, hence a destroyed line
    // followed by a created one in the middle. The final destroyManager() gives two lines, the
    // destructor's first and then its own.
    EXPECT_EQ(linesOf(log), (std::vector<std::string>{
                                "!E! AudioManager::getInstance: AudioManager not yet created!",
                                "!E! AudioManager::destroyManager: AudioManager instance is NULL, but how?",
                                "!T! AudioManager::AudioManager: AudioManager created.",
                                "!E! AudioManager::createManager: AudioManager was already instantinated!",
                                "!T! AudioManager::~AudioManager: AudioManager destroyed.",
                                "!T! AudioManager::AudioManager: AudioManager created.",
                                "!T! AudioManager::~AudioManager: AudioManager destroyed.",
                                "!T! AudioManager::destroyManager: AudioManager destroyed.",
                            }));
}

// SDL's disk driver writes the mixed output to a file, so the test can see
// what a frame's queue really played.
class DiskAudioTest : public AudioTest {
protected:
    void SetUp() override {
        output = std::filesystem::absolute(files.path("out.raw")).string();
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string, because the pointer from getenv may no longer be valid after the
        // setenv below.
        savedDriver = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // SDL reads the driver's name when the audio subsystem starts, so one that is already
        // running has to be shut down for the new choice to count.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        AudioTest::SetUp();
    }
    void TearDown() override {
        // The base closes the device first; the variables are put back only when nothing uses the
        // disk driver any more.
        AudioTest::TearDown();
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Call it after the device is closed, or the end of the output may still be missing from the
    // file.
    std::vector<int16_t> readOutput() const {
        std::ifstream in(output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Joins two bytes with the low one first: 0x40 and 0x1F give 0x1F40, which is 8000.
            // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended over the
            // other one.
            samples[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
        }
        return samples;
    }
    std::string output;
    std::string savedDriver;
};

TEST_F(DiskAudioTest, ASoundQueuedThreeTimesIsMixedInOnce) {
    ASSERT_EQ(manager->initialize(), 0);
    // 2205 samples are a tenth of a second, at a constant level of 8000.
    auto beep = makeSound(wav("beep.wav", 2205, 8000));
    manager->addSound("beep", std::move(beep));
    for (int i = 0; i < 3; ++i) manager->playQueue.insert("beep");
    manager->processPlayQueue();
    // Waits for the sound to end, but for about three seconds at most, so a stuck channel cannot
    // hang the test.
    for (int waited = 0; Mix_Playing(-1) > 0 && waited < 3000; waited += 10) SDL_Delay(10);
    // A channel counts as finished once it is mixed; the pause leaves time for the last buffers of
    // 512 samples, about 23 ms each, to be written.
    SDL_Delay(100);
    AudioManager::destroyManager();  // closes the device, which flushes the file

    const std::vector<int16_t> samples = readOutput();
    ASSERT_FALSE(samples.empty());
    int peak = 0;
    size_t loud = 0;
    for (int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
        // Half of the sample's level separates the beep from the silence around it.
        if (std::abs(int(s)) > 4000) ++loud;
    }
    // One play at full volume reproduces the sample's level; three
    // overlapping plays would add up to three times as much.
    EXPECT_NEAR(peak, 8000, 200);
    // The count catches plays that follow one another, which the peak would miss: three of them
    // would give about 6615 loud samples instead of 2205.
    EXPECT_GE(loud, 2000u);
    EXPECT_LE(loud, 2205u + 50u);
}

}  // namespace

// A machine without a sound card: the device cannot be opened. Start-up says
// once that sound is off; clicks, sounds loaded at once and shut-down say
// nothing more, although the sample files are there.
class NoSoundCardTest : public AudioTest {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        savedDriver = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        // The disk driver has to create its output file when the device opens, and it cannot do so
        // in a folder that does not exist.
        setenv("SDL_DISKAUDIOFILE", files.path("no-such-folder/out.raw").c_str(), 1);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        AudioTest::SetUp();
    }
    void TearDown() override {
        AudioTest::TearDown();
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    std::string savedDriver;
};

TEST_F(NoSoundCardTest, OneWarningAtStartAndNothingLater) {
    tgtest::LogCapture log;
    // 5 is the status that start-up treats as running on without sound, not as a reason to stop.
    EXPECT_EQ(manager->initialize(), 5);
    EXPECT_FALSE(manager->isInitialized());
    auto now = makeSound(wav("now.wav", 100));
    now->loadSoundToMemory();  // as for a sound marked to load at once
    manager->addSound("now", std::move(now));
    manager->addSound("click", makeSound(wav("click.wav", 100)));
    // Several frames, as a warning could come back with every click. The queue must be emptied
    // even though nothing plays, or names would stay in it.
    for (int frame = 0; frame < 3; ++frame) {
        manager->playQueue.insert("click");
        manager->playQueue.insert("now");
        manager->processPlayQueue();
        EXPECT_TRUE(manager->playQueue.empty());
    }
    AudioManager::destroyManager();
    std::vector<std::string> shown;
    // Trace lines are left out, since creating and destroying the manager writes some of its own.
    for (const auto& line : log.lines())
        if (line.level != LOG_TRACE) shown.push_back(line.line);
    ASSERT_EQ(shown.size(), 1u) << log.dump();
    // rfind with position 0 tests for a prefix; the reason that follows the bracket is left
    // unchecked.
    EXPECT_EQ(shown[0].rfind("!W! AudioManager::initialize: Sound is off: the audio device could not be opened (", 0), 0u)
        << shown[0];
}

