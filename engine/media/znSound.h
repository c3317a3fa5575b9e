#pragma once
// One sound sample with its playing parameters. The sample is decoded fully
// into memory, either at once or on its first play.
#include <SDL_mixer.h>

#include <cstdint>

#include "engine/core/znCharStr.h"

class znSound {
public:
    static constexpr uint8_t MAX_VOLUME = MIX_MAX_VOLUME;

    znSound() = default;
    explicit znSound(const znCharStr& fileName_) : fileName(fileName_) {}
    ~znSound();
    znSound(const znSound&) = delete;
    znSound& operator=(const znSound&) = delete;

    void loadSoundToMemory();
    // Used instead of storing a volume above the mixer's maximum: clamps to
    // it and logs.
    void checkAndSetVolume();
    // Below -1 is invalid and becomes -1 (forever), with a warning.
    void setNumberOfLoops(int32_t loops);
    // Loads on demand, then starts on the first free channel.
    void play();
    bool isLoaded() const { return chunk != nullptr; }

    Mix_Chunk* chunk = nullptr;
    znCharStr fileName;
    // 0 plays once, n plays n + 1 times, -1 repeats forever.
    int32_t loops = 0;
    uint8_t volume = MAX_VOLUME;
    int32_t permanent = 0;
    int32_t channel = -1;
};
