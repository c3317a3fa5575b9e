#pragma once
// Reads a sound file: one section per named sound (sample file, loops,
// volume, permanence, whether to decode it at once), handed to the audio
// manager.
#include <memory>
#include <string>

#include "engine/data/FileLoaderBase.h"
#include "engine/media/znSound.h"

class SoundsFileLoader : public FileLoaderBase {
public:
    // Loads each file once per run; 0 whenever the file could be opened.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "sounds"; }

private:
    void processSoundSection(const std::string& name);

    std::unique_ptr<znSound> sound;
};
