#pragma once
// Reads a hitbox file: one section per named hitbox with its "topLeft" and
// "bottomRight" corners, stored in the sprite manager's hitbox registry.
#include <string>

#include "engine/data/FileLoaderBase.h"
#include "engine/media/Hitbox.h"

class HitboxesFileLoader : public FileLoaderBase {
public:
    // Loads each file once per run; 0 whenever the file could be opened.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "hitboxes"; }

private:
    Hitbox workHitbox;
};
