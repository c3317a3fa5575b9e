#pragma once
// An animation: its own list of sprites (owned by the sprite manager), a
// chain of timed frames pointing into that list, and an optional colour tint
// the drawn colour fades towards. Players do the timing; this only stores
// and validates.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ReturnCode.h"

class znSprite;

struct znAnimFrame {
    uint8_t spriteNumber = 255;
    int32_t time = 0;
    // Index of the following frame; one past the last frame ends the
    // animation on the current one.
    uint8_t nextFrame = 0;
};

class znAnimSprite {
public:
    // A red tint duration of exactly this value means "no tint".
    static constexpr int32_t NO_TINT = 60000000;

    znAnimSprite() = default;
    znAnimSprite(const znAnimSprite&) = delete;
    znAnimSprite& operator=(const znAnimSprite&) = delete;

    void addSprite(znSprite* sprite) { sprites.push_back(sprite); }

    // Takes the frame when its sprite number lies inside the sprite list and
    // returns 0; otherwise logs, leaves the frame with the caller and
    // returns 7.
    ReturnCode addFrame(std::unique_ptr<znAnimFrame>& frame);

    bool hasTint() const { return tintTimes[0] != NO_TINT; }
    size_t numberOfFrames() const { return frames.size(); }
    const znAnimFrame* getFrame(size_t index) const { return index < frames.size() ? frames[index].get() : nullptr; }
    // Null when the number is outside the sprite list.
    znSprite* getSprite(size_t number) const { return number < sprites.size() ? sprites[number] : nullptr; }

    SDL_Color tintColor{0, 0, 0, 0};
    // Milliseconds per channel r, g, b, a; 0 leaves the channel alone.
    int32_t tintTimes[4] = {NO_TINT, 0, 0, 0};
    std::vector<znSprite*> sprites;
    std::vector<std::unique_ptr<znAnimFrame>> frames;
};
