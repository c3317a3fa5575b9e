/*
 * Reads a tile definition: the base keys first, then an optional sprite looked up by name, whose
 * source size becomes the tile's drawing size.
 */
#include "engine/objects/TileElement.h"

#include <string>

#include "engine/data/INIReader.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znSprite.h"

TileElement::TileElement() { typeName = "TileElement"; }

ReturnCode TileElement::readProperties(INIReader& reader) {
    const ReturnCode result = ObjectBase::readProperties(reader);
    if (result != 0 || !reader.fieldExists("sprite")) return result;
    std::string spriteName;
    reader.getString("sprite", spriteName, 1);
    const DataPlaceScope here(reader.placeOf("sprite"));
    SpriteManager* manager = SpriteManager::getInstance();
    // A missing sprite manager counts as an unknown sprite and also ends in 17.
    znSprite* found = manager ? manager->getSprite(spriteName) : nullptr;
    if (!found) return 17;
    sprite = found;
    destRect.w = found->srcRect.w;
    destRect.h = found->srcRect.h;
    return 0;
}
