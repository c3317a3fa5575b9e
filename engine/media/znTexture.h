#pragma once
// One GPU texture decoded from an image file, with the knowledge of whether
// this object must destroy it and whether it survives dropping the
// non-permanent textures.
//
// A render device can lose every texture it holds (a lock screen, a driver
// update, a GPU switch). Each texture that this object owns therefore keeps
// what it was made from (its source: the image file's bytes, a rendered
// text), and remakeAll makes every such texture again and points every
// copy that shares it at the new one.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/ReturnCode.h"

class TextureSource {
public:
    virtual ~TextureSource() = default;
    // A new texture of the same picture, or null (logged).
    virtual SDL_Texture* make(SDL_Renderer* renderer) const = 0;
    // The picture is made at the output scale (rendered text): a new scale
    // asks for it again.
    virtual bool followsOutputScale() const { return false; }
};

class znTexture {
public:
    znTexture();
    virtual ~znTexture();

    // A copy refers to the same SDL texture but never owns it, so one texture
    // is destroyed exactly once whatever is copied around.
    znTexture(const znTexture& other);
    znTexture& operator=(const znTexture& other);
    // Moving hands the ownership over.
    znTexture(znTexture&& other) noexcept;
    znTexture& operator=(znTexture&& other) noexcept;

    // Decodes the image straight into a static texture. On failure the old
    // texture is gone anyway and the object holds none. A picture larger
    // than the renderer's largest texture is refused from its header,
    // before it is decoded. Returns 0 or 6.
    ReturnCode loadTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence);
    // Decodes into a surface and copies its pixels, unconverted, into a new
    // RGBA8888 streaming texture. An image that cannot be decoded (or is
    // too large) leaves the object untouched. Returns 0 or 6.
    ReturnCode loadStreamingTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence);

    // Takes a texture this object then owns, with what makes it again.
    void adoptTexture(SDL_Texture* made, std::shared_ptr<const TextureSource> madeFrom);

    // Destroys the texture when owned; afterwards nothing is owned.
    void releaseTexture();

    // Every owned texture with a source is made again for the renderer and
    // the old one destroyed (a lost device leaves it unusable); every copy
    // that shared an old texture gets the new one. Returns how many were
    // made; a texture whose source fails is left empty (and logged).
    static size_t remakeAll(SDL_Renderer* renderer);
    // The same for the textures whose source follows the output scale,
    // after the scale changed: a sprite that shows one takes the new
    // texture's pixels as the same logical size (its density becomes the
    // output scale).
    static size_t remakeForOutputScale(SDL_Renderer* renderer);

    SDL_Texture* texture = nullptr;
    int32_t owned = 0;
    int32_t permanence = 0;
    // What the owned texture is made from; null for a copy.
    std::shared_ptr<const TextureSource> source;

private:
    // Makes again every owned texture `wanted` picks; returns old -> new.
    static std::unordered_map<SDL_Texture*, SDL_Texture*> remake(SDL_Renderer* renderer, bool (*wanted)(const znTexture&));
    // Every texture object alive, so that remakeAll reaches them all.
    void link();
    void unlink();
    znTexture* previousLive_ = nullptr;
    znTexture* nextLive_ = nullptr;
};
