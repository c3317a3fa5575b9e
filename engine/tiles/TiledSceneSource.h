#pragma once
// What a tiled scene needs from the reader of its scene file. The reader
// itself (TiledSceneFileLoader) sits with the other file loaders, above this
// layer, and is installed with StaticTiledScene::setSourceFactory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ReturnCode.h"
#include "engine/objects/ObjectBase.h"
#include "engine/tiles/TileMapVector.h"

class INIReader;

// The parts of a tiled scene that its file fills directly.
struct TiledSceneTargets {
    std::vector<std::unique_ptr<ObjectBase>>* tiles = nullptr;  // index = tile number
    std::vector<ObjectBase*>* animatedTiles = nullptr;          // tiles that need update calls
    int8_t* numberOfRepeats = nullptr;
    TileMapVector* tileMaps = nullptr;
};

class TiledSceneSource {
public:
    virtual ~TiledSceneSource() = default;
    virtual ReturnCode processFile(const std::string& fileName) = 0;
    // The reader of the scene file, kept open after processFile so the scene
    // can read its own "Config" keys; may be null.
    virtual INIReader* getReaderObject() = 0;
    // Scene flag bits (enabled 1, visible 2, catchAllInput 4).
    virtual uint8_t getSceneFlags() const = 0;
    // The "collisionID" of the file; empty when it names none.
    virtual const std::string& getCollisionId() const = 0;
    // Largest hitbox width and height among the tiles that can collide.
    virtual int32_t getWidestTileHitbox() const = 0;
    virtual int32_t getHighestTileHitbox() const = 0;
};
