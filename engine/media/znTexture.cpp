#include "engine/media/znTexture.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/core/FilesRead.h"
#include "engine/core/Log.h"

znTexture::~znTexture() { releaseTexture(); }

znTexture::znTexture(const znTexture& other) : texture(other.texture), owned(0), permanence(other.permanence) {}

znTexture& znTexture::operator=(const znTexture& other) {
    if (this != &other) {
        // Keeps its ownership only when it is handed its own texture again.
        if (texture != other.texture) releaseTexture();
        texture = other.texture;
        permanence = other.permanence;
    }
    return *this;
}

znTexture::znTexture(znTexture&& other) noexcept
    : texture(other.texture), owned(other.owned), permanence(other.permanence) {
    other.owned = 0;
}

znTexture& znTexture::operator=(znTexture&& other) noexcept {
    if (this != &other) {
        if (texture != other.texture) releaseTexture();
        texture = other.texture;
        owned = (owned == 1 || other.owned == 1) ? 1 : 0;
        permanence = other.permanence;
        other.owned = 0;
    }
    return *this;
}

void znTexture::releaseTexture() {
    if (owned == 1 && texture) SDL_DestroyTexture(texture);
    if (owned == 1) texture = nullptr;
    owned = 0;
}

ReturnCode znTexture::loadTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence_) {
    releaseTexture();
    texture = nullptr;
    filesread::note(path);
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Texture* loaded = stream ? IMG_LoadTexture_RW(renderer, stream, 1) : nullptr;
    if (!loaded) {
        logMessage(LOG_ERROR, "znTexture::loadTexture", "Couldn't find texture: %s", path.c_str());
        return rc::FILE_NOT_OPENED;
    }
    texture = loaded;
    owned = 1;
    permanence = permanence_;
    return rc::OK;
}

ReturnCode znTexture::loadStreamingTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence_) {
    filesread::note(path);
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface) {
        logMessage(LOG_ERROR, "znTexture::loadStreamingTexture", "Couldn't load texture: %s", path.c_str());
        return rc::FILE_NOT_OPENED;
    }
    releaseTexture();
    texture = nullptr;
    SDL_Texture* created =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (!created) {
        logMessage(LOG_ERROR, "znTexture::loadStreamingTexture", "Couldn't find texture: %s", path.c_str());
        SDL_FreeSurface(surface);
        return rc::FILE_NOT_OPENED;
    }
    // The pixels are meant to be rewritten as RGBA8888 later, so an image
    // decoded in another layout is converted first; copying its bytes as they
    // are would swap the channels.
    SDL_Surface* source = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA8888) {
        source = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
        if (!source) source = surface;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(created, nullptr, &pixels, &pitch) == 0) {
        // Row by row: the two pitches may differ.
        const int rowBytes = pitch < source->pitch ? pitch : source->pitch;
        SDL_LockSurface(source);
        for (int row = 0; row < source->h; ++row) {
            std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(row) * pitch,
                        static_cast<const uint8_t*>(source->pixels) + static_cast<size_t>(row) * source->pitch,
                        static_cast<size_t>(rowBytes));
        }
        SDL_UnlockSurface(source);
        SDL_UnlockTexture(created);
    }
    if (source != surface) SDL_FreeSurface(source);
    texture = created;
    owned = 1;
    permanence = permanence_;
    SDL_FreeSurface(surface);
    return rc::OK;
}
