#pragma once
// Root of the game object classes: identity, flags, collision properties,
// sprite, destination rectangle, colour tint and rotation.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/core/DataPlace.h"
#include "engine/core/ReturnCode.h"
#include "engine/core/znCharStr.h"
#include "engine/media/Hitbox.h"
#include "engine/objects/CollisionProps.h"
#include "engine/objects/ObjectProps.h"

class INIReader;
class ObjectBase;
class znSprite;

// An object as a scene reports it to collision detection and hit tests.
struct ObjectPositionInfo {
    int32_t index = 0;  // filled in by the scene
    ObjectBase* object = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

class ObjectBase {
public:
    ObjectBase() = default;
    ObjectBase(const ObjectBase&) = delete;
    virtual ~ObjectBase() = default;

    // Copies `other` through assign when both carry the same type name;
    // otherwise logs and leaves this object as it was.
    virtual ObjectBase& operator=(const ObjectBase& other);
    // Reads the object's keys from the reader's selected section.
    virtual ReturnCode readProperties(INIReader& reader);
    virtual void onClick(const SDL_Event&) {}
    virtual void reservedInputHook(const SDL_Event&) {}
    virtual void onHover(const SDL_Event&) {}
    // Moves the object to `position` and draws it there (tile elements).
    virtual void draw(SDL_Renderer* renderer, const int position[2]);
    virtual ObjectPositionInfo getPositionInfo();
    // Member copy; never copies typeName. Sprite and collision properties
    // are shared, not duplicated.
    virtual void assign(const ObjectBase& other);
    // Makes the current sprite's hitbox this object's own current hitbox
    // (when it has collision properties). The shared collision properties
    // are left alone, so siblings keep theirs.
    virtual void scaleHitbox();

    // 1 when the two type names are equal.
    static int objectTypeIs(const znCharStr& otherType, const znCharStr& ownType);

    // Applies colorTint to the sprite's texture. Textures are shared, so
    // every draw resets the modulation right after (resetColorModifiers);
    // neither touches the texture for an untinted object.
    void activateColorModifierChanges();
    void resetColorModifiers();
    // The current hitbox in screen coordinates; zeros (logged) without
    // collision properties.
    Hitbox getHitBoxWithOffset(const float position[2], const int offset[2]) const;
    // Sets this object's current hitbox (needs collision properties).
    void setNewHitbox(Hitbox* hitbox);
    // Only for prototypes being built: replaces (never deletes) the
    // collision properties; their hitbox and the object's current one start
    // as the sprite's.
    void setupCollision(int set);
    // The hitbox in force: this object's own, else the collision properties'.
    const Hitbox* activeHitbox() const;

    znCharStr typeName;
    int16_t idTag = 0;
    ObjectProps props;
    ObjCollisionProps* collisionProps = nullptr;  // the prototype's, never owned here
    // Follows this object's own sprite (an animation's frame), so it is kept
    // per object and not in the shared collision properties.
    Hitbox* currentHitbox = nullptr;
    znSprite* sprite = nullptr;
    SDL_Rect destRect{0, 0, 0, 0};
    SDL_Color colorTint{255, 255, 255, 255};
    // Milliseconds since the last collision. An object that never collided
    // is not resting, so its first overlap is reported at once.
    uint32_t collisionIdleTime = NEVER_COLLIDED;
    std::unique_ptr<SDL_Point> rotationCenter;  // null: centre of destRect
    double rotation = 0.0;
    // Where the object's definition was written (shared by its copies):
    // problems found while it is built, set up or drawn belong there.
    std::shared_ptr<const DataPlace> origin;
    // Where a scene placed this instance (its "position" key); null for a
    // prototype. Copies share it.
    std::shared_ptr<const DataPlace> placedAt;

protected:
    const char* typeText() const { return typeName.c_str() ? typeName.c_str() : ""; }
};
