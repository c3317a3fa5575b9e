#include "engine/media/znAnimSprite.h"

#include "engine/core/Log.h"

int znAnimSprite::addFrame(std::unique_ptr<znAnimFrame>& frame) {
    if (!frame) return 7;
    if (frame->spriteNumber >= sprites.size()) {
        logMessage(LOG_ERROR, "znAnimSprite::addFrame", "Sprite Number is invalid: %d", frame->spriteNumber);
        return 7;
    }
    frames.push_back(std::move(frame));
    return 0;
}
