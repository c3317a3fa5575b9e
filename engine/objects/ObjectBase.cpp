/*
 * Implements the behaviour shared by game objects: type-checked assignment, property reading, a
 * plain draw, and the choice of the hitbox in force. Assignment compares type names first and then
 * hands over to the virtual assign, so a derived class extends the copy there. Sprites and
 * collision properties are shared pointers between a prototype and its copies, while the current
 * hitbox pointer and the tint belong to each object. Because textures are shared too, drawing sets
 * the tint, copies the texture and resets the tint in that order.
 */
#include "engine/objects/ObjectBase.h"

#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/media/znSprite.h"

ObjectBase& ObjectBase::operator=(const ObjectBase& other) {
    if (!objectTypeIs(other.typeName, typeName)) return *this;
    assign(other);
    return *this;
}

int ObjectBase::objectTypeIs(const znCharStr& otherType, const znCharStr& ownType) {
    if (otherType == ownType) return 1;
    logMessage(LOG_ERROR, "ObjectBase::objectTypeIs",
               "Type: %s can't accept type: %s. Did you forget to define assignment( = ) operator?",
               ownType.c_str() ? ownType.c_str() : "", otherType.c_str() ? otherType.c_str() : "");
    return 0;
}

// A member is written only when the reader returns 0 for its key, so a key that yields nothing
// leaves the present value, such as a default, in force. The result is 0 in every case.
ReturnCode ObjectBase::readProperties(INIReader& reader) {
    int32_t tag = 0;
    if (reader.getInt("idTag", tag, 0) == 0) idTag = static_cast<int16_t>(tag);

    static const struct {
        const char* key;
        uint8_t flag;
    } flagKeys[] = {{"objectEnabled", OBJECT_ENABLED}, {"collisionEnabled", COLLISION_ENABLED}, {"visible", VISIBLE}};
    // A value of 1 sets the flag and 0 clears it; flags whose key gives no value stay as they are.
    for (const auto& entry : flagKeys) {
        int value = 0;
        if (reader.getBoolean(entry.key, value, 0) == 0) props.changeProp(entry.flag, value);
    }

    SDL_Color tint;
    if (reader.getColor("colorTint", tint, 0) == 0) colorTint = tint;

    double angle = 0.0;
    if (reader.getDouble("rotation", angle, 0) == 0) rotation = angle;
    return 0;
}

void ObjectBase::draw(SDL_Renderer* renderer, const int position[2]) {
    if (!props.isSet(VISIBLE)) return;
    // Messages logged from here on belong to the place where the object was defined.
    const DataPlaceScope definedAt(origin.get());
    if (!sprite) {
        logMessage(LOG_ERROR, "ObjectBase::draw", "No sprite to render!");
        return;
    }
    // Only the corner moves; width and height stay as set earlier. This happens before the texture
    // test, so destRect follows the position even when nothing can be drawn.
    destRect.x = position[0];
    destRect.y = position[1];
    if (!sprite->texture) return;  // its image failed to load, reported then
    activateColorModifierChanges();
    const int result = SDL_RenderCopy(renderer, sprite->texture, &sprite->srcRect, &destRect);
    if (result != 0) logMessage(LOG_ERROR, "ObjectBase::draw", "Error while rendering texture. ErrorCode: %d", result);
    resetColorModifiers();
}

ObjectPositionInfo ObjectBase::getPositionInfo() {
    ObjectPositionInfo info;
    info.object = this;
    return info;
}

void ObjectBase::assign(const ObjectBase& other) {
    if (this == &other) return;
    idTag = other.idTag;
    sprite = other.sprite;
    destRect = other.destRect;
    props = other.props;
    collisionProps = other.collisionProps;
    currentHitbox = other.currentHitbox;
    colorTint = other.colorTint;
    collisionIdleTime = other.collisionIdleTime;
    rotation = other.rotation;
    origin = other.origin;
    placedAt = other.placedAt;
    // The centre is held by a unique_ptr, so each copy needs its own point; null stays null and
    // keeps meaning the centre of destRect.
    rotationCenter.reset(other.rotationCenter ? new SDL_Point(*other.rotationCenter) : nullptr);
}

void ObjectBase::scaleHitbox() {
    // A sprite without a hitbox makes this null, and activeHitbox then falls back to the one in
    // the collision properties.
    if (collisionProps && sprite) currentHitbox = sprite->hitbox;
}

namespace {
// Textures rest unmodulated between draws (every draw resets what it set),
// so an object without a tint has nothing to set or reset.
bool untinted(const SDL_Color& tint) { return tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255; }
}  // namespace

void ObjectBase::activateColorModifierChanges() {
    if (!sprite || untinted(colorTint)) return;
    if (SDL_SetTextureColorMod(sprite->texture, colorTint.r, colorTint.g, colorTint.b) != 0)
        logMessage(LOG_ERROR, "ObjectBase::activateColorModifierChanges", "Couldn't set color modifications: r/g/b: %d/%d/%d",
                   colorTint.r, colorTint.g, colorTint.b);
    if (SDL_SetTextureAlphaMod(sprite->texture, colorTint.a) != 0)
        logMessage(LOG_ERROR, "ObjectBase::activateColorModifierChanges", "Couldn't set color alphamodification: %d",
                   colorTint.a);
}

void ObjectBase::resetColorModifiers() {
    if (!sprite || !sprite->texture || untinted(colorTint)) return;
    // Modulation multiplies by value/255, so 255 in each channel restores the neutral state that
    // the next user of the shared texture expects.
    SDL_SetTextureColorMod(sprite->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sprite->texture, 255);
}

Hitbox ObjectBase::getHitBoxWithOffset(const float position[2], const int offset[2]) const {
    const float px = position[0] + static_cast<float>(offset[0]);
    const float py = position[1] + static_cast<float>(offset[1]);
    Hitbox result;
    if (!collisionProps) {
        logMessage(LOG_ERROR, "ObjectBase::getHitBoxWithOffset", "No collisionProps here: type: %s, idTag: %d, pos: %.04f, %.04f",
                   typeText(), idTag, static_cast<double>(px), static_cast<double>(py));
        return result;
    }
    // Collision properties without a hitbox behave as an empty box at p.
    if (const Hitbox* hitbox = activeHitbox()) result = *hitbox;
    // Both corners shift by the same amount, so the size is kept. A box (2,3)-(10,12) at position
    // (100.5,50) with offset (-20,0) becomes (82.5,53)-(90.5,62).
    result.topLeft.x += px;
    result.topLeft.y += py;
    result.bottomRight.x += px;
    result.bottomRight.y += py;
    return result;
}

void ObjectBase::setNewHitbox(Hitbox* hitbox) {
    if (!collisionProps) {
        logMessage(LOG_ERROR, "ObjectBase::setNewHitbox", "CollisionProps is NULL. Object Type: %s", typeText());
        return;
    }
    currentHitbox = hitbox;
}

const Hitbox* ObjectBase::activeHitbox() const {
    if (currentHitbox) return currentHitbox;
    return collisionProps ? collisionProps->hitbox : nullptr;
}

void ObjectBase::setupCollision(int set) {
    props.changeProp(COLLISION_POSSIBLE, set);
    // A clickable object gets collision properties even with set 0, since hit tests need a hitbox;
    // COLLISION_ENABLED is then cleared, not set.
    if (set == 1 || props.isSet(CLICKABLE)) {
        collisionProps = new ObjCollisionProps();
        props.changeProp(COLLISION_ENABLED, set);
        collisionProps->hitbox = sprite ? sprite->hitbox : nullptr;
        // The properties and this pointer must be in place before scaleHitbox runs, because the
        // base version does nothing without collision properties and an override may start from
        // the sprite's box.
        currentHitbox = collisionProps->hitbox;
        // A scaled kind (menu buttons) puts a box of its drawn size in
        // place; that box is the prototype's starting one.
        scaleHitbox();
        collisionProps->hitbox = currentHitbox;
    }
}
