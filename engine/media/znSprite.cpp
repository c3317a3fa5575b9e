/*
 * Sizes a sprite's source rectangle from its texture; when the texture query fails, the rectangle
 * keeps its old size.
 */
#include "engine/media/znSprite.h"

#include "engine/core/Log.h"

void znSprite::setMaxWidthHeight() {
    if (!texture) {
        logMessage(LOG_ERROR, "znSprite::setMaxWidthHeight", "Texture is NULL!");
        return;
    }
    int w = 0;
    int h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return;
    srcRect.w = w;
    srcRect.h = h;
}
