#pragma once
// Reads a tiled scene file: the media and object files it needs, which
// object prototype stands for each tile number ("Tiles"), and the tile maps
// in "orderOfMaps" order. It fills the scene's tile list, animated tile
// list, repeat count and maps directly and keeps its reader open so the
// scene can read its own keys afterwards.
//
// A tile number that ends up without an object (no name for it, or a name
// without object prototype) is reported once here and gets an invisible
// placeholder tile that never collides, so the scene draws nothing there
// and nobody meets a null tile.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/loaders/SceneFileLoaderBase.h"
#include "engine/tiles/RawTileMap.h"
#include "engine/tiles/TiledSceneSource.h"

class TiledSceneFileLoader : public SceneFileLoaderBase, public TiledSceneSource {
public:
    // Makes the tiled scenes read their files with this loader.
    static void install();
    // The tiled scenes' source factory.
    static std::unique_ptr<TiledSceneSource> makeSource(int32_t sceneId, const TiledSceneTargets& targets);

    TiledSceneFileLoader(int32_t sceneId, const TiledSceneTargets& targets);
    ~TiledSceneFileLoader() override;

    // Opens the file (every time; scene files are not load-once) and reads
    // "Config", "Tiles" and the map sections; the first failure is returned.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "tiled scene"; }

    INIReader* getReaderObject() override { return SceneFileLoaderBase::getReaderObject(); }
    uint8_t getSceneFlags() const override { return sceneFlags; }
    const std::string& getCollisionId() const override { return collisionId; }
    int32_t getWidestTileHitbox() const override { return widestTileHitbox; }
    int32_t getHighestTileHitbox() const override { return highestTileHitbox; }

    // The tile number of a "tileSprites" item: the text before its first
    // space; false (logged) when it is not a number in 0..65535.
    static bool getSpriteNumber(const std::string& item, uint16_t& number);
    // The object prototype name of an item: the text after its first space,
    // trimmed; false (logged) when empty.
    static bool getSpriteName(const std::string& item, std::string& name);

    // The "tileSprites" table read so far: prototype name -> tile number.
    const std::map<std::string, uint16_t>& getTileSpritesData() const { return tileSprites; }

private:
    ReturnCode processSections();
    ReturnCode processConfigSection();
    ReturnCode processTilesSection();
    ReturnCode processMapSections();
    void readOneMap(const std::string& mapName);
    bool addToTileSpritesData(const std::string& name, uint16_t number);
    void putSpriteToTilesVector(const std::string& name, uint16_t number, std::vector<int>& timesPlaced);
    void checkIfEveryItemEqualsTo(const std::vector<int>& timesPlaced, int expected) const;
    void fillMissingTiles();
    // Adds a map piece to the row being built; false (logged) when the piece
    // is not a tile number below N.
    bool putItemToMap(const std::string& mapName, const std::string& piece, RawTileMap::Row& row) const;
    bool mapSizeOK() const;
    void reportMapLayout(const std::string& mapName, size_t entries) const;

    TiledSceneTargets targets;
    std::vector<std::string> mapOrder;
    std::map<std::string, uint16_t> tileSprites;
    int32_t widestTileHitbox = 0;
    int32_t highestTileHitbox = 0;
    RawTileMap currentMap;
    uint16_t expectedRows = 0;
    uint16_t expectedColumns = 0;
};
