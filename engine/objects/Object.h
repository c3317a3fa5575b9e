#pragma once
// An object with an exact floating-point position, a velocity, a sprite
// scale and flipping. destRect follows the position on every change.
#include <SDL.h>

#include <cstdint>

#include "engine/objects/ObjectBase.h"

class Object : public ObjectBase {
public:
    Object() = default;

    using ObjectBase::operator=;
    // The same type-tested assignment as for ObjectBase.
    virtual Object& operator=(const Object& other);

    ReturnCode readProperties(INIReader& reader) override;
    ObjectPositionInfo getPositionInfo() override;
    void assign(const ObjectBase& other) override;

    virtual void setPosition(float x, float y);
    virtual void move(float dx, float dy);
    using ObjectBase::draw;
    // Draws the object where it stands, when visible.
    virtual void draw(SDL_Renderer* renderer);
    // Draws shifted by `offset`; position and destRect are restored after.
    virtual void drawWithOffset(SDL_Renderer* renderer, const int offset[2]);
    // Moves by velocity over `milliseconds` when the object is enabled.
    virtual void update(uint32_t milliseconds);
    // Renders one frame of the object.
    virtual void callDrawMethodAndModifiers(SDL_Renderer* renderer) = 0;

    // Ignored unless both factors are above 0; needs a sprite.
    void setSpriteScale(float scaleX, float scaleY);

    SDL_FPoint spriteScale{1.0f, 1.0f};
    SDL_FPoint velocity{0.0f, 0.0f};  // pixels per second
    SDL_FPoint position{0.0f, 0.0f};
    float lastDeltaSeconds = 0.0f;
    int32_t flip = SDL_FLIP_NONE;

protected:
    // destRect x and y take the truncated position; raises `changed` when
    // they move.
    void syncDestPosition();
    // destRect size from the sprite's source size and the scale; a size
    // beyond the largest texture is refused (logged) and destRect kept.
    void applyScaledSpriteSize(float scaleX, float scaleY);
    // Whether the sprite scaled so stays within the largest texture.
    static bool scaledSizeFits(const znSprite* target, float scaleX, float scaleY);
    // The same, logging a refusal with the reader's file and section.
    static bool scaleFromFileFits(const INIReader& reader, const znSprite* target, float scaleX, float scaleY);
    // Copies the Object members when `other` is an Object.
    void assignObjectMembers(const ObjectBase& other);
    // Renders the sprite with tint, rotation and flip, then resets the tint.
    void renderSprite(SDL_Renderer* renderer, const char* origin);
};
