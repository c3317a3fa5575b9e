#pragma once
// One GPU texture decoded from an image file, with the knowledge of whether
// this object must destroy it and whether it survives dropping the
// non-permanent textures.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/core/ReturnCode.h"

class znTexture {
public:
    znTexture() = default;
    virtual ~znTexture();

    // A copy refers to the same SDL texture but never owns it, so one texture
    // is destroyed exactly once whatever is copied around.
    znTexture(const znTexture& other);
    znTexture& operator=(const znTexture& other);
    // Moving hands the ownership over.
    znTexture(znTexture&& other) noexcept;
    znTexture& operator=(znTexture&& other) noexcept;

    // Decodes the image straight into a static texture. On failure the old
    // texture is gone anyway and the object holds none. Returns 0 or 6.
    ReturnCode loadTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence);
    // Decodes into a surface and copies its pixels, unconverted, into a new
    // RGBA8888 streaming texture. An image that cannot be decoded leaves the
    // object untouched. Returns 0 or 6.
    ReturnCode loadStreamingTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence);

    // Destroys the texture when owned; afterwards nothing is owned.
    void releaseTexture();

    SDL_Texture* texture = nullptr;
    int32_t owned = 0;
    int32_t permanence = 0;
};
