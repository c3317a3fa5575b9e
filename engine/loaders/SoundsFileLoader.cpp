/*
 * Builds one sound per section of a file and hands it to the audio manager. processFile opens the
 * reader, walks the sections and drops the reader on both ways out. processSoundSection uses the
 * reader and the manager without checking them, so it may run only inside that walk.
 */
#include "engine/loaders/SoundsFileLoader.h"

#include "engine/core/Log.h"
#include "engine/media/AudioManager.h"

ReturnCode SoundsFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, 1);
    if (status != rc::OK) {
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    if (AudioManager::getInstance()) {
        for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
            processSoundSection(name);
        }
    }
    deleteReader();
    return rc::OK;
}

void SoundsFileLoader::processSoundSection(const std::string& name) {
    std::string path;
    if (reader->getFilePath("filename", path) != rc::OK) return;
    sound = std::make_unique<znSound>(znCharStr(path.c_str()));

    int loops = 0;
    reader->getInt("loops", loops, 0);
    sound->setNumberOfLoops(loops);

    int volume = znSound::MAX_VOLUME;
    if (reader->getInt("volume", volume, 0) == rc::OK && (volume < 0 || volume > znSound::MAX_VOLUME)) {
        // Only the low byte is taken, so 300 plays at 44: say so.
        const DataPlaceScope here(reader->placeOf("volume"));
        logMessage(LOG_ERROR, "SoundsFileLoader::processSoundSection", "Volume out of range (0 to %d): %d",
                   znSound::MAX_VOLUME, volume);
    }
    // A volume of -1 becomes 255 here; a byte above MAX_VOLUME is left to checkAndSetVolume.
    const auto lowBits = static_cast<uint8_t>(volume & 0xFF);
    if (lowBits <= znSound::MAX_VOLUME) {
        sound->volume = lowBits;
    } else {
        sound->checkAndSetVolume();
    }

    int permanent = 0;
    reader->getBoolean("permanent", permanent, 0);
    sound->permanent = permanent;

    int loadNow = 0;
    reader->getBoolean("loadNow", loadNow, 0);
    if (loadNow == 1) {
        const DataPlaceScope here(reader->placeOf("filename"));
        sound->loadSoundToMemory();
    }
    // The mixer keeps a volume for each chunk, so it can be set only once the sample is in memory.
    if (sound->chunk) Mix_VolumeChunk(sound->chunk, sound->volume);

    // The move gives the sound away, so the member must not be used again until the next section
    // makes a new one.
    AudioManager::getInstance()->addSound(znCharStr(name.c_str()), std::move(sound));
}
