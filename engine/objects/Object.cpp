/*
 * Keeps an object's exact float position and mirrors it into the whole-pixel destRect that SDL
 * draws to. Setting, moving and updating all end in syncDestPosition, and sprite scaling ends in
 * applyScaledSpriteSize; both raise CHANGED only when the rectangle really differs. Drawing goes
 * from draw to the subclass's callDrawMethodAndModifiers, for which renderSprite offers the tint,
 * render, reset sequence.
 */
#include "engine/objects/Object.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/profiler/Profiler.h"
#include "engine/data/INIReader.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znSprite.h"
#include "engine/core/ClampedInt.h"

// The base operator tests the type names and then calls the virtual assign, so a button label
// assigned through an Object reference still copies its subclass members.
Object& Object::operator=(const Object& other) {
    ObjectBase::operator=(other);
    return *this;
}

ReturnCode Object::readProperties(INIReader& reader) {
    ObjectBase::readProperties(reader);

    float pair[2] = {0.0f, 0.0f};
    if (reader.getVectorReal("velocity", pair[0], pair[1], 0) == 0) velocity = {pair[0], pair[1]};

    // The key takes two forms: a pair of factors, tried first, or a single number used for both
    // axes, so 2 means {2, 2}. An object with no sprite yet has no size to check or apply and just
    // remembers the factors.
    if (reader.getVectorReal("spriteScale", pair[0], pair[1], 0) == 0) {
        if (sprite && !scaleFromFileFits(reader, sprite, pair[0], pair[1])) {
            // refused, logged
        } else if (sprite) {
            // Must come before scaleHitbox, since an override such as MenuButton's builds its box
            // from the new destRect size.
            setSpriteScale(pair[0], pair[1]);
            scaleHitbox();
        } else {
            spriteScale = {pair[0], pair[1]};
        }
    } else {
        float scale = 0.0f;
        if (reader.getReal("spriteScale", scale, 0) == 0) {
            if (!sprite) {
                spriteScale = {scale, scale};
            } else if (scale > 0.0f && !scaleFromFileFits(reader, sprite, scale, scale)) {
                // refused, logged
            } else if (scale > 0.0f) {
                spriteScale = {scale, scale};
                applyScaledSpriteSize(scale, scale);
            }
        }
    }

    // A flip key that is absent keeps that axis as it is, so a placement
    // without flip keys keeps its prototype's flip.
    int32_t newFlip = flip;
    int value = 0;
    // Each key touches only its own bit: with both flips set (3), a false horizontal key gives 3 &
    // ~1 = 2, leaving the vertical flip.
    if (reader.getBoolean("spriteFlipHorizontal", value, 0) == 0)
        newFlip = value ? (newFlip | SDL_FLIP_HORIZONTAL) : (newFlip & ~SDL_FLIP_HORIZONTAL);
    if (reader.getBoolean("spriteFlipVertical", value, 0) == 0)
        newFlip = value ? (newFlip | SDL_FLIP_VERTICAL) : (newFlip & ~SDL_FLIP_VERTICAL);
    // Both keys work on a local copy, so CHANGED is raised once, and not at all when the keys
    // restate the present flip.
    if (newFlip != flip) {
        props.raise(CHANGED);
        flip = newFlip;
    }
    return 0;
}

ObjectPositionInfo Object::getPositionInfo() {
    ObjectPositionInfo info;
    info.object = this;
    info.x = position.x;
    info.y = position.y;
    return info;
}

void Object::assign(const ObjectBase& other) {
    ObjectBase::assign(other);
    assignObjectMembers(other);
}

// destRect has already come over with ObjectBase::assign, so copying position here keeps the two
// in step without another sync. A source that is not an Object leaves these members alone.
void Object::assignObjectMembers(const ObjectBase& other) {
    const auto* source = dynamic_cast<const Object*>(&other);
    if (!source || source == this) return;
    velocity = source->velocity;
    position = source->position;
    lastDeltaSeconds = source->lastDeltaSeconds;
    flip = source->flip;
    spriteScale = source->spriteScale;
}

// Compares source pixels times scale, by absolute value: with a limit of 4096, a 1000 pixel wide
// sprite passes at 4 (4000) and is refused at 5 (5000). The bound also keeps the later conversion
// to int within range. With no sprite there is nothing to refuse.
bool Object::scaledSizeFits(const znSprite* target, float scaleX, float scaleY) {
    if (!target) return true;
    const double limit = SpriteManager::currentMaxTextureSide();
    const double w = static_cast<double>(static_cast<float>(target->srcRect.w) * scaleX);
    const double h = static_cast<double>(static_cast<float>(target->srcRect.h) * scaleY);
    // Also false for NaN.
    return std::fabs(w) <= limit && std::fabs(h) <= limit;
}

bool Object::scaleFromFileFits(const INIReader& reader, const znSprite* target, float scaleX, float scaleY) {
    if (scaledSizeFits(target, scaleX, scaleY)) return true;
    logMessage(LOG_ERROR, "Object::readProperties",
               "Scaled sprite above the largest texture (%d): %.02f, %.02f. File: %s, section: %s, key: spriteScale",
               SpriteManager::currentMaxTextureSide(), static_cast<double>(scaleX), static_cast<double>(scaleY),
               reader.getFileName().c_str(), reader.getSelectedSection().c_str());
    return false;
}

void Object::applyScaledSpriteSize(float scaleX, float scaleY) {
    if (!sprite) return;
    if (!scaledSizeFits(sprite, scaleX, scaleY)) {
        logMessage(LOG_ERROR, "Object::applyScaledSpriteSize", "Scaled sprite above the largest texture (%d): %.02f, %.02f",
                   SpriteManager::currentMaxTextureSide(), static_cast<double>(scaleX), static_cast<double>(scaleY));
        return;
    }
    // Logical size: text rendered at the output scale has more pixels.
    const float density = sprite->density > 0.0f ? sprite->density : 1.0f;
    // The cast drops the fraction: 301 pixels at scale 0.5 and density 2 are 75.25, so 75.
    const int w = static_cast<int>(static_cast<float>(sprite->srcRect.w) * scaleX / density);
    const int h = static_cast<int>(static_cast<float>(sprite->srcRect.h) * scaleY / density);
    if (w != destRect.w || h != destRect.h) {
        props.raise(CHANGED);
        destRect.w = w;
        destRect.h = h;
    }
}

void Object::setSpriteScale(float scaleX, float scaleY) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(scaleX > 0.0f && scaleY > 0.0f)) return;
    spriteScale = {scaleX, scaleY};
    applyScaledSpriteSize(scaleX, scaleY);
}

// Fractions gather in position without touching destRect: going from 10.2 to 10.7 keeps x at 10
// and raises nothing, and reaching 11.1 moves it to 11 and raises CHANGED.
void Object::syncDestPosition() {
    const int x = clampedInt(position.x);
    const int y = clampedInt(position.y);
    if (x != destRect.x || y != destRect.y) props.raise(CHANGED);
    destRect.x = x;
    destRect.y = y;
}

void Object::setPosition(float x, float y) {
    position = {x, y};
    syncDestPosition();
}

void Object::move(float dx, float dy) {
    position.x += dx;
    position.y += dy;
    syncDestPosition();
}

void Object::draw(SDL_Renderer* renderer) {
    const DataPlaceScope definedAt(origin.get());
    if (!sprite) {
        logMessage(LOG_ERROR, "Object::draw", "No current sprite to render!");
        return;
    }
    if (props.isSet(VISIBLE)) callDrawMethodAndModifiers(renderer);
    // Stands outside the visibility test, so a hidden object still shows its hitbox outline while
    // the profiler display is on.
    Profiler* profiler = Profiler::instanceIfCreated();
    if (profiler && profiler->displayOn == 1 && collisionProps && collisionProps->hitbox)
        profiler->addHitboxOutline(destRect.x, destRect.y, *collisionProps->hitbox);
}

// Goes through the virtual setPosition so that attached parts, such as a button's label, shift
// too. The saved floats are put back as they were, because subtracting the offset again could
// leave a rounding error.
void Object::drawWithOffset(SDL_Renderer* renderer, const int offset[2]) {
    const SDL_FPoint saved = position;
    setPosition(saved.x + static_cast<float>(offset[0]), saved.y + static_cast<float>(offset[1]));
    draw(renderer);
    setPosition(saved.x, saved.y);
}

void Object::update(uint32_t milliseconds) {
    if (!props.isSet(OBJECT_ENABLED)) return;
    // Dividing by 1000.0 keeps the fraction; an integer division would give 0 for any step below a
    // second. At 16 ms and a velocity of 100, the object moves 1.6 pixels.
    const auto dt = static_cast<float>(milliseconds / 1000.0);
    lastDeltaSeconds = dt;
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    syncDestPosition();
}

// The parameter `origin` hides the member of that name: here it is the caller's name for the log
// line, not the place of the definition.
void Object::renderSprite(SDL_Renderer* renderer, const char* origin) {
    // A sprite without a texture lost its image while loading, which was
    // reported then; every frame would only repeat it.
    if (!sprite || !sprite->texture) return;
    activateColorModifierChanges();
    const int result = SDL_RenderCopyEx(renderer, sprite->texture, &sprite->srcRect, &destRect, rotation,
                                        rotationCenter.get(), static_cast<SDL_RendererFlip>(flip));
    if (result != 0)
        logMessage(LOG_ERROR, origin, "Error while rendering texture. ErrorCode: %d, Position: %d:%d", result, destRect.x,
                   destRect.y);
    // Runs after a failed render as well, since other objects may draw with the same texture.
    resetColorModifiers();
}
