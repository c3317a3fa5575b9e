/*
 * Loads a sound sample on demand and plays it with its own volume and loop count. Playing tries
 * the load first if no chunk is held, and gives up quietly if there is still none, so a missing
 * file or a closed device costs only log entries.
 */
#include "engine/media/znSound.h"

#include "engine/core/FilesRead.h"
#include "engine/core/Log.h"

namespace {
// Turns a null text into a valid pointer for the %s arguments and the file call.
const char* nameOf(const znCharStr& text) { return text.c_str() ? text.c_str() : ""; }
}  // namespace

znSound::~znSound() {
    if (chunk) Mix_FreeChunk(chunk);
}

void znSound::loadSoundToMemory() {
    if (chunk) {
        logMessage(LOG_ERROR, "znSound::loadSoundToMemory", "Sound already loaded: %s", nameOf(fileName));
        return;
    }
    // Without an open device no sample can be decoded; start-up has said
    // that sound is off, so a file that is there is not reported missing.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        logMessage(LOG_TRACE, "znSound::loadSoundToMemory", "Sound is off, not loading: %s", nameOf(fileName));
        return;
    }
    logMessage(LOG_TRACE, "znSound::loadSoundToMemory", "Loading sound: %s", nameOf(fileName));
    filesread::note(nameOf(fileName));
    SDL_RWops* stream = SDL_RWFromFile(nameOf(fileName), "rb");
    // The 1 makes the mixer close the stream, even when decoding fails.
    if (stream) chunk = Mix_LoadWAV_RW(stream, 1);
    if (!chunk) {
        logMessage(LOG_ERROR, "znSound::loadSoundToMemory", "Couldn't find sound sample: %s", nameOf(fileName));
    }
}

void znSound::checkAndSetVolume() {
    volume = MAX_VOLUME;
    logMessage(LOG_ERROR, "znSound::checkAndSetVolume", "Too big volume for sound: %s", nameOf(fileName));
}

void znSound::setNumberOfLoops(int32_t loops_) {
    if (loops_ < -1) {
        logMessage(LOG_WARNING, "znSound::setNumberOfLoops",
                   "Trying to set invalid loop count: %d, setting it to infinite!", loops_);
        loops = -1;
        return;
    }
    loops = loops_;
}

void znSound::play() {
    if (!chunk) {
        logMessage(LOG_MINOR_WARNING, "znSound::play", "Sound wasn't loaded to memory: %s", nameOf(fileName));
        loadSoundToMemory();
    }
    if (!chunk) return;
    Mix_VolumeChunk(chunk, volume);
    // Picks the first free channel, with no time limit. Loops count repeats: 0 plays once, 2 plays
    // three times.
    channel = Mix_PlayChannelTimed(-1, chunk, loops, -1);
}
