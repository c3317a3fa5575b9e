#pragma once
// Reads a sprite file: the "TextureMapData" section names one image (loaded
// once into the sprite manager's texture maps) and the hitbox files to load
// first; every other section cuts a named sprite out of the image, and
// "command:Slice <base>" sections cut a grid of numbered sprites.
#include <string>

#include "engine/data/FileLoaderBase.h"
#include "engine/media/znSprite.h"

class SpriteManager;

class SpritesFileLoader : public FileLoaderBase {
public:
    // The most sprites one Slice command cuts.
    static constexpr int kMostSlices = 65536;

    // Loads each file once per run; 0 whenever the file could be opened.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "sprites"; }

    // Copies the ancestor sprite named in the section name, when it is
    // already registered, into the work sprite.
    void loadAncestorsDataIfAvailable();
    // Logs a source rectangle that reaches outside the texture, against the
    // key that put it there.
    void reportRectangleOutsideImage() const;
    void processCommand(const std::string& name);
    void processSliceCommand(const std::string& baseName);

private:
    void loadTextureMap();
    void processSpriteSection(const std::string& name);
    // Fills the work sprite from the selected section; a generated hitbox is
    // stored under hitboxName.
    void readSpriteData(const std::string& hitboxName);

    SpriteManager* manager = nullptr;
    std::string texturePath;
    znSprite workSprite;
};
