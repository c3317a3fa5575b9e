#pragma once
// Opens the audio device, owns every sound by name and plays the sounds
// asked for during a frame once, at the end of that frame.
#include <map>
#include <memory>
#include <set>

#include "engine/core/ReturnCode.h"

#include "engine/core/znCharStr.h"
#include "engine/media/znSound.h"

class AudioManager {
public:
    // Replaces an existing instance (which is destroyed), logging an error.
    static AudioManager* createManager();
    static AudioManager* getInstance();
    static void destroyManager();

    // Opens the device with the main configuration's frequency, channels and
    // chunk size. 0, or 5 when it cannot be opened: one warning says that
    // sound is off, and the manager then stays quiet (no loading, playing or
    // shut-down messages).
    ReturnCode initialize();
    bool isInitialized() const { return initialized; }

    // Takes the sound. A name already present keeps its sound and the new
    // one is deleted.
    void addSound(const znCharStr& name, std::unique_ptr<znSound> sound);
    // Null when unknown (no message).
    znSound* findSound(const znCharStr& name);

    // Plays every queued name once, in name order, then empties the queue
    // (without a device it only empties it).
    void processPlayQueue();
    // Drops every sound (all = 1) or the non-permanent ones (all = 0).
    void destroyAllSounds(int all);

    std::map<znCharStr, std::unique_ptr<znSound>> sounds;
    // Callers insert the names of the sounds to play in this frame.
    std::set<znCharStr> playQueue;

private:
    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    bool initialized = false;
};
