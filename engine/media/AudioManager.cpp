#include "engine/media/AudioManager.h"

#include <SDL_mixer.h>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"

namespace {
AudioManager* instance = nullptr;
constexpr int kSilentChunkSize = 128;
// A null c_str() becomes an empty string, because passing null to %s is undefined.
const char* nameOf(const znCharStr& text) { return text.c_str() ? text.c_str() : ""; }
}  // namespace

AudioManager* AudioManager::createManager() {
    if (instance) {
        logMessage(LOG_ERROR, "AudioManager::createManager", "AudioManager was already instantinated!");
        delete instance;
        instance = nullptr;
    }
    instance = new AudioManager();
    return instance;
}

AudioManager* AudioManager::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "AudioManager::getInstance", "AudioManager not yet created!");
    return instance;
}

void AudioManager::destroyManager() {
    if (!instance) {
        logMessage(LOG_ERROR, "AudioManager::destroyManager", "AudioManager instance is NULL, but how?");
        return;
    }
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "AudioManager::destroyManager", "AudioManager destroyed.");
}

AudioManager::AudioManager() { logMessage(LOG_TRACE, "AudioManager::AudioManager", "AudioManager created."); }

AudioManager::~AudioManager() {
    // destroyAllSounds logs an error without a device, so it is called only when one was opened.
    if (initialized) destroyAllSounds(1);
    // Sounds registered while the device never opened are freed as well
    // (without a word: start-up already said that sound is off).
    playQueue.clear();
    sounds.clear();
    // The sounds are gone by now; SDL_mixer wants its chunks freed before the device closes.
    if (initialized) Mix_CloseAudio();
    logMessage(LOG_TRACE, "AudioManager::~AudioManager", "AudioManager destroyed.");
}

ReturnCode AudioManager::initialize() {
    // Opening twice would leave the device open after shut-down.
    if (initialized) return rc::OK;
    const MainConfig* config = MainConfig::getInstance();
    if (!config) return rc::AUDIO_DEVICE_FAILED;
    // The dummy driver plays nothing, and closing a device waits out two of
    // its buffers: with a short buffer a run without sound (a data check, a
    // test) ends at once instead of waiting up to a third of a second.
    int chunkSize = config->audioChunkSize;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && SDL_strcmp(driver, "dummy") == 0 && chunkSize > kSilentChunkSize) chunkSize = kSilentChunkSize;
    if (Mix_OpenAudio(config->audioFrequency, AUDIO_S16LSB, config->audioChannels, chunkSize) != 0) {
        // The program runs on without sound; this is the one message about it.
        logMessage(LOG_WARNING, "AudioManager::initialize", "Sound is off: the audio device could not be opened (%s)",
                   Mix_GetError());
        return rc::AUDIO_DEVICE_FAILED;
    }
    initialized = true;
    return rc::OK;
}

void AudioManager::addSound(const znCharStr& name, std::unique_ptr<znSound> sound) {
    if (sounds.count(name) != 0) {
        logMessage(LOG_WARNING, "AudioManager::addSound", "Sound already loaded: %s", nameOf(name));
        // The new sound is still owned by the parameter, so returning deletes it.
        return;
    }
    sounds.emplace(name, std::move(sound));
}

znSound* AudioManager::findSound(const znCharStr& name) {
    auto found = sounds.find(name);
    return found == sounds.end() ? nullptr : found->second.get();
}

void AudioManager::processPlayQueue() {
    if (!initialized) {
        // Sound is off: the requests are dropped, as start-up announced.
        playQueue.clear();
        return;
    }
    // The queue is a set, so a name inserted three times in a frame plays once. An unknown name is
    // logged and the rest still play.
    for (const znCharStr& name : playQueue) {
        znSound* sound = findSound(name);
        if (!sound) {
            logMessage(LOG_ERROR, "AudioManager::processPlayQueue", "Sound not found: %s", nameOf(name));
            continue;
        }
        sound->play();
    }
    playQueue.clear();
}

void AudioManager::destroyAllSounds(int all) {
    if (!initialized) {
        logMessage(LOG_ERROR, "AudioManager::destroyAllSounds", "AudioManager wasn't initialized.");
        return;
    }
    // The queue is emptied even when all is 0, so pending requests for permanent sounds are lost
    // too.
    playQueue.clear();
    // Entries holding a null pointer are removed in both modes; testing for them first keeps the
    // permanent check from dereferencing null.
    std::erase_if(sounds, [all](const auto& entry) { return all != 0 || !entry.second || entry.second->permanent == 0; });
}
