/*
 * Fills a tiled scene's tile list, animated tiles, repeat count and maps from one file, writing
 * straight through the pointers in targets. The order is fixed: "Config" loads the media and
 * object files, "Tiles" then creates one object per tile number from those prototypes, and the
 * maps come last because their entries are checked against the size of the tile list. A missing
 * "Config" or "Tiles" section or an unreadable list stops the load with its code, while a bad
 * tile, map entry or map is logged and passed over.
 */
#include "engine/loaders/TiledSceneFileLoader.h"

#include <cerrno>
#include <cstdlib>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"
#include "engine/data/TextHelpers.h"
#include "engine/loaders/ObjectFileLoader.h"
#include "engine/loaders/SoundsFileLoader.h"
#include "engine/loaders/SpritesFileLoader.h"
#include "engine/objects/ObjectManager.h"
#include "engine/objects/TileElement.h"
#include "engine/tiles/StaticTiledScene.h"

namespace {

// A base-10 integer that takes the whole text; the empty text is refused.
bool parseWholeInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must reach the end of the text, which refuses "12a"; errno refuses numbers
    // too large for long long.
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace

// Has to run before a tiled scene asks for its source, as this is what connects the scenes to this
// loader.
void TiledSceneFileLoader::install() { StaticTiledScene::setSourceFactory(&TiledSceneFileLoader::makeSource); }

std::unique_ptr<TiledSceneSource> TiledSceneFileLoader::makeSource(int32_t sceneId, const TiledSceneTargets& targets) {
    return std::make_unique<TiledSceneFileLoader>(sceneId, targets);
}

// The targets are copied, but they are pointers into the scene, so what they point to must live as
// long as this loader fills it.
TiledSceneFileLoader::TiledSceneFileLoader(int32_t sceneId, const TiledSceneTargets& targets)
    : SceneFileLoaderBase(sceneId), targets(targets) {}

TiledSceneFileLoader::~TiledSceneFileLoader() = default;

ReturnCode TiledSceneFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, 0);
    if (status != rc::OK) return status == rc::ALREADY_LOADED ? rc::OK : status;
    // Checked once here, before the first section is read; the later steps use these pointers
    // without asking again.
    if (!targets.tiles || !targets.animatedTiles || !targets.numberOfRepeats || !targets.tileMaps) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::processFile", "No scene to fill: %s", fileName.c_str());
        return rc::FILE_NOT_OPENED;
    }
    // The reader stays open on this path, unlike in the sprite loader, because the scene reads its
    // own keys through getReaderObject afterwards.
    return processSections();
}

ReturnCode TiledSceneFileLoader::processSections() {
    ReturnCode result = processConfigSection();
    if (result != rc::OK) return result;
    result = processTilesSection();
    if (result != rc::OK) return result;
    return processMapSections();
}

ReturnCode TiledSceneFileLoader::processConfigSection() {
    if (!reader->setSection(1, "Config")) return rc::NO_VALID_SECTION;
    // This and the collision step read from the selected section, so they need "Config" selected
    // first.
    processSceneProps();
    processSceneCollisionInfo();
    // Media trouble is logged by the loaders and does not stop the scene.
    SoundsFileLoader soundsLoader;
    loadFileList("soundFiles", soundsLoader);
    SpritesFileLoader spritesLoader;
    loadFileList("spriteFiles", spritesLoader);
    // The object files must be loaded before "Tiles" is processed, since putSpriteToTilesVector
    // instantiates prototypes by name.
    ObjectFileLoader objectLoader;
    loadFileList("objectFiles", objectLoader);
    // The media loaders read their own files; this reader still points here.
    return reader->getStringList("orderOfMaps", mapOrder, 1, ',');
}

bool TiledSceneFileLoader::getSpriteNumber(const std::string& item, uint16_t& number) {
    // Without a space the whole item is taken as the number. An item that starts with a space
    // leaves an empty text, which is refused.
    const std::string text = item.substr(0, item.find(' '));
    long long value = 0;
    if (!parseWholeInteger(text, value)) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::getSpriteNumber", "Invalid sprite number. Whole line: %s", item.c_str());
        return false;
    }
    // Tested before the cast, which would otherwise turn 65536 into tile 0.
    if (value < 0 || value > 65535) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::getSpriteNumber",
                   "Sprite number is too big, 65535 is the maximum. Whole line: %s", item.c_str());
        return false;
    }
    number = static_cast<uint16_t>(value);
    return true;
}

bool TiledSceneFileLoader::getSpriteName(const std::string& item, std::string& name) {
    const size_t space = item.find(' ');
    // "7 big tree" gives "big tree". An item without a space serves as both number and name, so
    // "7" asks for a prototype called "7".
    name = space == std::string::npos ? item : std::string(trimRightView(trimLeftView(std::string_view(item).substr(space + 1))));
    if (name.empty()) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::getSpriteName", "Invalid sprite name. Whole line: %s", item.c_str());
        return false;
    }
    return true;
}

bool TiledSceneFileLoader::addToTileSpritesData(const std::string& name, uint16_t number) {
    // A prototype name can stand for one number only: of "3 grass" and "5 grass" the first is
    // kept, and the second does not add to the tile count.
    if (tileSprites.count(name)) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::addToTileSpritesData", "Item is already in the tileSprites map: %s, %d",
                   name.c_str(), number);
        return false;
    }
    tileSprites.emplace(name, number);
    return true;
}

ReturnCode TiledSceneFileLoader::processTilesSection() {
    if (!reader->setSection(1, "Tiles")) return rc::NO_VALID_SECTION;
    std::vector<std::string> items;
    const ReturnCode result = reader->getStringList("tileSprites", items, 1, ',');
    if (result != rc::OK) return result;
    for (const std::string& item : items) {
        uint16_t number = 0;
        std::string name;
        // A refused item is left out of the table and so makes the tile list one shorter.
        if (!getSpriteNumber(item, number) || !getSpriteName(item, name)) continue;
        addToTileSpritesData(name, number);
    }

    // The list is as long as the number of distinct names, which expects the numbers to run from 0
    // without gaps. With 0, 1 and 3 the size is 3: number 3 is refused as too high, and slot 2 is
    // reported as used 0 times and gets a placeholder.
    const size_t tileCount = tileSprites.size();
    targets.tiles->clear();
    targets.tiles->resize(tileCount);
    std::vector<int> timesPlaced(tileCount, 0);
    // The map is walked in name order, not file order. When two names share a number, the
    // alphabetically first one that yields an object gets the slot.
    for (const auto& [name, number] : tileSprites) putSpriteToTilesVector(name, number, timesPlaced);
    checkIfEveryItemEqualsTo(timesPlaced, 1);
    // Must follow the placing, which treats a filled slot as taken, and must come before the maps,
    // which may refer to any number in the list.
    fillMissingTiles();
    return rc::OK;
}

void TiledSceneFileLoader::putSpriteToTilesVector(const std::string& name, uint16_t number, std::vector<int>& timesPlaced) {
    std::vector<std::unique_ptr<ObjectBase>>& tiles = *targets.tiles;
    // Also guards timesPlaced, which has the same length as the tile list.
    if (number >= tiles.size()) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::putSpriteToTilesVector",
                   "tile sprite number is expected to be smaller. Max expected number is: %d, received: %d",
                   static_cast<int>(tiles.size()) - 1, number);
        return;
    }
    // Counted before the object is made, so a name without a prototype still counts as placed and
    // is reported by its own message instead.
    ++timesPlaced[number];
    // A number given twice keeps its first object; the count check reports it.
    if (tiles[number]) return;
    ObjectManager* manager = ObjectManager::getInstance();
    ObjectBase* object = manager ? manager->instantiate(name) : nullptr;
    if (!object) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::putSpriteToTilesVector",
                   "No object for tile number %d (%s); that tile is not drawn.", number, name.c_str());
        return;
    }
    object->props.sceneId = sceneId;
    // The tile list owns the object. animatedTiles gets a plain pointer to the same object, valid
    // only while the list keeps it.
    tiles[number].reset(object);
    if (!(object->typeName == znCharStr("TileElement"))) targets.animatedTiles->push_back(object);
    // Keeps the largest width and height over the tiles that can collide, each on its own, so they
    // may come from different tiles. A box from x = 4 to x = 36 counts as 32 wide; fractions are
    // cut off.
    if (object->props.isSet(COLLISION_POSSIBLE) && object->collisionProps && object->collisionProps->hitbox) {
        const Hitbox& box = *object->collisionProps->hitbox;
        const int32_t width = static_cast<int32_t>(box.bottomRight.x - box.topLeft.x);
        const int32_t height = static_cast<int32_t>(box.bottomRight.y - box.topLeft.y);
        if (width > widestTileHitbox) widestTileHitbox = width;
        if (height > highestTileHitbox) highestTileHitbox = height;
    }
}

void TiledSceneFileLoader::checkIfEveryItemEqualsTo(const std::vector<int>& timesPlaced, int expected) const {
    for (size_t number = 0; number < timesPlaced.size(); ++number) {
        // With 1 expected, a count of 0 is a number nobody took, and 2 or more is a number given
        // to several names.
        if (timesPlaced[number] == expected) continue;
        logMessage(LOG_ERROR, "TiledSceneFileLoader::checkIfEveryItemEqualsTo",
                   "Something is wrong with the tile sprites. Number: %d is used for %d times.", static_cast<int>(number),
                   timesPlaced[number]);
    }
}

void TiledSceneFileLoader::fillMissingTiles() {
    // Both kinds of gap were reported above; an invisible tile that never
    // collides stands in, so drawing and collision need no null checks.
    for (std::unique_ptr<ObjectBase>& tile : *targets.tiles) {
        if (tile) continue;
        // Made directly rather than through the object manager, and not entered in animatedTiles.
        auto placeholder = std::make_unique<TileElement>();
        placeholder->props.changeProp(VISIBLE, 0);
        placeholder->props.sceneId = sceneId;
        tile = std::move(placeholder);
    }
}

bool TiledSceneFileLoader::putItemToMap(const std::string& mapName, const std::string& piece, RawTileMap::Row& row) const {
    long long value = 0;
    // An empty piece skips the parsing and keeps value 0, so "1,,2" places tile 0 in the middle.
    if (!piece.empty() && !parseWholeInteger(piece, value)) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::putItemToMap", "Error while processing map. Map name: %s, value: %s",
                   mapName.c_str(), piece.c_str());
        return false;
    }
    // Negative numbers end here too. With an empty tile list even 0 is refused.
    if (value < 0 || value >= static_cast<long long>(targets.tiles->size())) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::putItemToMap", "Value is too big. Map name: %s, value: %d", mapName.c_str(),
                   static_cast<int>(value));
        return false;
    }
    row.push_back(static_cast<int32_t>(value));
    return true;
}

// Rows are cut by count alone, so one entry too many or too few in a row
// shifts every later row. A map written one row per line shows which row.
void TiledSceneFileLoader::reportMapLayout(const std::string& mapName, size_t entries) const {
    std::string value;
    // The text is read again as one string, because the list of pieces no longer shows where the
    // lines ended.
    if (expectedColumns == 0 || reader->getString("map", value, 0) != rc::OK) return;
    const DataPlaceScope here(reader->placeOf("map"));
    std::vector<std::string> lines;
    INIReader::splitString(value, lines, '\n');
    // Lines can be matched to rows only when there are as many of them; a map written on one line
    // or wrapped otherwise gets just the total check below.
    if (lines.size() > 1 && lines.size() == expectedRows) {
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> cells;
            INIReader::splitString(lines[i], cells, ',');
            if (cells.size() == expectedColumns) continue;
            logMessage(LOG_ERROR, "TiledSceneFileLoader::reportMapLayout",
                       "Map row %d has %d entries instead of %d; every later row shifts. Map: %s, row: %s",
                       static_cast<int>(i + 1), static_cast<int>(cells.size()), static_cast<int>(expectedColumns),
                       mapName.c_str(), lines[i].c_str());
            // One report is enough, since the rows after it are shifted by the same mistake.
            return;
        }
    }
    const size_t expected = static_cast<size_t>(expectedRows) * expectedColumns;
    // For 3 x 4, 13 entries still give 3 whole rows and pass mapSizeOK, so this message is the
    // only sign of the extra one. Too few entries leave a row unfinished, which mapSizeOK reports.
    if (entries > expected)
        logMessage(LOG_ERROR, "TiledSceneFileLoader::reportMapLayout",
                   "Map has %d entries, %d x %d = %d expected; the entries after the last whole row are dropped. Map: %s",
                   static_cast<int>(entries), static_cast<int>(expectedRows), static_cast<int>(expectedColumns),
                   static_cast<int>(expected), mapName.c_str());
}

bool TiledSceneFileLoader::mapSizeOK() const {
    if (currentMap.rows == expectedRows && currentMap.columns == expectedColumns) return true;
    logMessage(LOG_ERROR, "TiledSceneFileLoader::mapSizeOK",
               "Map don't have the indicated size. Should be (r,c): %d, %d, but size is %d, %d", expectedRows, expectedColumns,
               static_cast<int>(currentMap.rows), static_cast<int>(currentMap.columns));
    return false;
}

ReturnCode TiledSceneFileLoader::processMapSections() {
    if (mapOrder.empty()) return rc::MALFORMED_DATA;
    for (const std::string& mapName : mapOrder) {
        if (!reader->setSection(0, mapName)) {
            // The place is spelled out because the fault is logged against the list that names the
            // map, not against a map section.
            const DataPlaceScope here(DataPlace{reader->getFileName(), "Config", "orderOfMaps"});
            logMessage(LOG_ERROR, "TiledSceneFileLoader::processMapSections", "Map listed in orderOfMaps not found: %s",
                       mapName.c_str());
            continue;
        }
        // Maps are added in "orderOfMaps" order; one that is skipped or left out moves the later
        // ones up.
        readOneMap(mapName);
    }
    return rc::OK;
}

void TiledSceneFileLoader::readOneMap(const std::string& mapName) {
    // currentMap is shared by all maps of the file, so rows of the one before must go first.
    currentMap.clear();
    int rows = 0, columns = 0;
    if (reader->getVectorInt("numberOfRowsColumns", rows, columns, 1) != rc::OK) return;
    const bool sizeInRange = rows > 0 && columns > 0 && rows <= 0xFFFF && columns <= 0xFFFF;
    if (!sizeInRange) {
        const DataPlaceScope here(reader->placeOf("numberOfRowsColumns"));
        logMessage(LOG_ERROR, "TiledSceneFileLoader::readOneMap", "Map size out of range (1 to 65535): %d, %d. Map: %s",
                   rows, columns, mapName.c_str());
    }
    expectedRows = static_cast<uint16_t>(rows);
    expectedColumns = static_cast<uint16_t>(columns);

    std::vector<std::string> pieces;
    reader->getStringList("map", pieces, 1, ',');
    RawTileMap::Row row;
    size_t accepted = 0;
    for (const std::string& piece : pieces) {
        // A refused piece leaves no hole: with 4 columns, "1,x,2,3,4" becomes the row 1, 2, 3, 4.
        if (!putItemToMap(mapName, piece, row)) continue;
        ++accepted;
        // A row is handed over only when full, so leftover entries at the end never reach the map.
        if (row.size() == expectedColumns) {
            currentMap.appendRow(row);
            row.clear();
        }
    }
    // Rows of a size that was not taken say nothing of their own.
    if (sizeInRange) reportMapLayout(mapName, accepted);
    if (!mapSizeOK()) return;
    // A map without tiles would give the drawing nothing to advance over.
    if (currentMap.rows == 0 || currentMap.columns == 0) {
        logMessage(LOG_ERROR, "TiledSceneFileLoader::readOneMap", "Map has no tiles, it is left out: %s", mapName.c_str());
        return;
    }
    targets.tileMaps->addMap(currentMap);
    int repeats = 0;
    // There is one repeat count for the whole scene, so each accepted map overwrites it and the
    // last one stands. Only the low 8 bits are kept, as a signed value: 255 becomes -1 and 300
    // becomes 44.
    reader->getInt("numberOfRepeats", repeats, 0);
    *targets.numberOfRepeats = static_cast<int8_t>(repeats & 0xFF);
}
