#include "engine/objects/BasicObject.h"

#include <string>

#include "engine/data/INIReader.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znSprite.h"

BasicObject::~BasicObject() { releaseOwnedSprite(); }

void BasicObject::releaseOwnedSprite() {
    if (ownsSprite == 1) delete sprite;
    ownsSprite = 0;
}

ReturnCode BasicObject::readProperties(INIReader& reader) {
    Object::readProperties(reader);
    if (sprite) return 0;
    std::string spriteName;
    if (reader.getString("sprite", spriteName, 1) != 0) return 17;
    const DataPlaceScope here(reader.placeOf("sprite"));
    SpriteManager* manager = SpriteManager::getInstance();
    znSprite* found = manager ? manager->getSprite(spriteName) : nullptr;
    if (!found) return 17;
    // The scale was read before the sprite was known.
    if (!scaleFromFileFits(reader, found, spriteScale.x, spriteScale.y)) spriteScale = {1.0f, 1.0f};
    setSprite(found, 0);
    return 0;
}

void BasicObject::assign(const ObjectBase& other) {
    if (this == &other) return;
    // A sprite this object owned would be lost once the shared one replaces
    // it; one the other object merely shares with us stays ours.
    const int keepsOwnSprite = ownsSprite == 1 && sprite == other.sprite;
    if (!keepsOwnSprite) releaseOwnedSprite();
    Object::assign(other);
    ownsSprite = keepsOwnSprite;
}

void BasicObject::callDrawMethodAndModifiers(SDL_Renderer* renderer) {
    renderSprite(renderer, "BasicObject::callDrawMethodAndModifiers");
}

void BasicObject::setSprite(znSprite* newSprite, int owns) {
    if (ownsSprite == 1 && sprite && sprite != newSprite) delete sprite;
    ownsSprite = 0;
    sprite = newSprite;
    if (sprite && spriteScale.x > 0.0f && spriteScale.y > 0.0f) applyScaledSpriteSize(spriteScale.x, spriteScale.y);
    ownsSprite = owns;
}
