#pragma once
// A rectangle of a texture plus an optional hitbox. Sprites in the sprite
// manager's registry only refer to the texture of their texture map.
#include <SDL.h>

#include "engine/media/Hitbox.h"
#include "engine/media/znTexture.h"

class znSprite : public znTexture {
public:
    znSprite() = default;

    // Source rectangle becomes the whole texture; x and y stay. Logs and
    // changes nothing without a texture.
    void setMaxWidthHeight();

    SDL_Rect srcRect{0, 0, 0, 0};
    // Texture pixels per logical pixel: 1 for images, the output scale for
    // text rendered at the window's pixel size.
    float density = 1.0f;
    Hitbox* hitbox = nullptr;
};
