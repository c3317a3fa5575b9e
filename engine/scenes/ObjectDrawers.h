#pragma once
// Object drawers: the strategy an object scene draws its objects with. A
// drawer keeps the scene's object list (the scene deletes the objects) and
// the position offset that sliding moves. Normal draws in list order; the
// position-offset drawer shifts every object; the ordered drawer hands its
// objects to the OrderedDrawer queues. The render-to-texture drawer is in
// ObjectDrawerRenderToTexture.h.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/EnumBasedType.h"
#include "engine/scenes/ScreenDamage.h"

class ObjectBase;

enum class ObjectDrawerDrawMethodEnum : int8_t {
    NORMAL = 0,
    POS_OFFSET = 1,
    RENDER_TO_TEXTURE = 2,
    ORDERED = 3,
    UNSET = 4,
    LAST = 2,  // the checked assignment stops here; constructors store 3 and 4
};
inline const char* enumClassName(ObjectDrawerDrawMethodEnum) { return "ObjectDrawerDrawMethodEnum"; }

// Draws one object where it stands, or shifted by `offset`. Objects that are
// not movable Objects (tile elements) are drawn at their rectangle.
void drawObject(ObjectBase& object, SDL_Renderer* renderer);
void drawObjectWithOffset(ObjectBase& object, SDL_Renderer* renderer, const int offset[2]);
// The screen area a draw of the object shifted by `offset` can touch (its
// label and rotation included, a pixel to spare for rounding); empty when
// it is not visible.
SDL_Rect drawnAreaOf(const ObjectBase& object, const int offset[2]);

class ObjectDrawerBase {
public:
    ObjectDrawerBase() = default;
    ObjectDrawerBase(const ObjectDrawerBase&) = delete;
    ObjectDrawerBase& operator=(const ObjectDrawerBase&) = delete;
    // Frees the list only; the owning scene deletes the objects first.
    virtual ~ObjectDrawerBase() = default;

    // An object's y position changed.
    virtual void objectMoved(ObjectBase* object);
    virtual void reservedDrawerHook() {}
    // Brings cached pictures up to date before the frame's target is
    // chosen; drawAll then draws without switching targets. Nothing here.
    virtual void prepareDraw(SDL_Renderer* renderer);
    virtual void drawAll(SDL_Renderer* renderer) = 0;
    virtual void drawOne(uint32_t index, SDL_Renderer* renderer) = 0;
    // The object is about to be deleted: drop every reference kept outside
    // the list (the ordered queue).
    virtual void objectDeleted(ObjectBase* object);
    // Time passing for drawers that change by themselves (fades).
    virtual void advance(uint32_t milliseconds);
    // Deletes every listed object (telling the drawer first) and empties
    // the list: what an owner does before it lets the drawer go.
    void deleteObjects();
    // Adds where the objects will look different from the last draw: every
    // object flagged `changed`, moved (the offset included) or shown or
    // hidden, at its old and its new place.
    virtual void collectDamage(ScreenDamage& damage);
    // Cached pictures are made anew at the next draw.
    virtual void renderTargetsReset(bool deviceLost);

    ObjectDrawerDrawMethodEnum kind() const { return static_cast<ObjectDrawerDrawMethodEnum>(kind_); }

    int offset[2]{0, 0};
    std::vector<ObjectBase*> objects;

protected:
    // The offset the objects are drawn with.
    virtual const int* drawOffset() const { return offset; }
    // After a draw: remembers where each object was drawn and clears the
    // objects' `changed` flags.
    void noteDrawn();

    // Constructors store their kind directly (3 and 4 pass no check).
    int8_t kind_ = static_cast<int8_t>(ObjectDrawerDrawMethodEnum::UNSET);
    // Where each object was drawn last, parallel to `objects`.
    std::vector<SDL_Rect> drawnAreas_;
};

class ObjectDrawerNormal : public ObjectDrawerBase {
public:
    ObjectDrawerNormal();
    void drawAll(SDL_Renderer* renderer) override;
    void drawOne(uint32_t index, SDL_Renderer* renderer) override;

protected:
    const int* drawOffset() const override;
};

class ObjectDrawerPosOffset : public ObjectDrawerBase {
public:
    ObjectDrawerPosOffset(int x, int y);
    void drawAll(SDL_Renderer* renderer) override;
    void drawOne(uint32_t index, SDL_Renderer* renderer) override;
};

class ObjectDrawerOrdered : public ObjectDrawerBase {
public:
    ObjectDrawerOrdered();
    ~ObjectDrawerOrdered() override;

    void objectMoved(ObjectBase* object) override;
    // Draws every queue not yet drawn this frame, other scenes' objects too.
    void drawAll(SDL_Renderer* renderer) override;
    void drawOne(uint32_t, SDL_Renderer*) override {}
    void objectDeleted(ObjectBase* object) override;

    // Puts every listed object into queue drawQueueId, growing the queues.
    void registerObjects();

    int32_t drawQueueId = 0;
};
