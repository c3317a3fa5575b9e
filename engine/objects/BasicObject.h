#pragma once
// An Object that draws one still sprite. A text label owns its sprite;
// every other sprite belongs to the sprite manager.
#include "engine/objects/Object.h"

class BasicObject : public Object {
public:
    BasicObject() = default;
    ~BasicObject() override;

    using Object::operator=;
    BasicObject& operator=(const BasicObject& other) {
        ObjectBase::operator=(other);
        return *this;
    }

    // Without a sprite yet (a prototype), also reads "sprite"; 17 when the
    // sprite manager does not know it.
    ReturnCode readProperties(INIReader& reader) override;
    // An assigned object never owns the sprite it shares.
    void assign(const ObjectBase& other) override;
    void callDrawMethodAndModifiers(SDL_Renderer* renderer) override;

    // Stores the sprite, deleting a previously owned one, and sizes destRect
    // from it.
    void setSprite(znSprite* newSprite, int owns);

    int32_t ownsSprite = 0;

private:
    void releaseOwnedSprite();
};
