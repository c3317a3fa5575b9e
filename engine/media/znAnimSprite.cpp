/*
 * Adds timed frames to an animation, checking each against the sprite list, so the sprites must be
 * added first.
 */
#include "engine/media/znAnimSprite.h"

#include "engine/core/Log.h"

ReturnCode znAnimSprite::addFrame(std::unique_ptr<znAnimFrame>& frame) {
    if (!frame) return rc::MALFORMED_DATA;
    // With 3 sprites, numbers 0 to 2 pass; the default 255 is refused.
    if (frame->spriteNumber >= sprites.size()) {
        logMessage(LOG_ERROR, "znAnimSprite::addFrame", "Sprite Number is invalid: %d", frame->spriteNumber);
        return rc::MALFORMED_DATA;
    }
    frames.push_back(std::move(frame));
    return rc::OK;
}
